#include "app/rating_prompt_panel.h"

#include "app/main_menu_layout.h"
#include "app/sheet_backdrop.h"
#include "engagement/rating_prompt.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_image.h"
#include "screens/menu_palette.h"

namespace tonkerel {
namespace {

using namespace menu_palette;
using engine::GameObject;
using engine::UiBuilder;
using engine::Vec2;

constexpr Vec2 kBottom{0.5f, 0.0f};
constexpr float kWidth = 600.0f;

// An empty rectangle whose height the sheet slides to.
engine::RectTransform& anchor(GameObject& canvas, const char* name, float y) {
    GameObject& object =
        UiBuilder::place(canvas, name, kBottom, {0.0f, y}, {kWidth, RatingPromptPanel::kHeight});
    return engine::RectTransform::ensure(object);
}

}  // namespace

RatingPromptPanel RatingPromptPanel::build(engine::GameObject& canvas, float bottomRoom) {
    RatingPromptPanel built;
    // Centres: below the screen's bottom edge, and resting just above `bottomRoom`.
    const float hiddenY = -kHeight;
    const float shownY = bottomRoom + 16.0f + kHeight / 2.0f;
    engine::RectTransform& hidden = anchor(canvas, "RatingHidden", hiddenY);
    engine::RectTransform& shown = anchor(canvas, "RatingShown", shownY);
    // Under the sheet while it is up: the result's controls it half covers wait for an answer.
    GameObject& backdrop = UiBuilder::fill(canvas, "RatingBackdrop");
    backdrop.addComponent<engine::UiImage>()->color = engine::rgb(0, 2, 10, 0.5f);
    backdrop.setActive(false);

    GameObject& sheet =
        UiBuilder::place(canvas, "RatingPrompt", kBottom, {0.0f, hiddenY}, {kWidth, kHeight});
    engine::UiImage& face =
        UiBuilder::gradient(sheet, engine::rgb(64, 74, 160), engine::rgb(30, 34, 92), 34.0f);
    face.outlineColor = engine::rgb(140, 248, 255, 0.55f);
    face.outlineThickness = 3.0f;
    UiBuilder::text(sheet, "Stars", {0.5f, 1.0f}, {0.0f, -38.0f}, {300.0f, 44.0f}, 34.0f, kGold,
                    "\u2605 \u2605 \u2605 \u2605 \u2605");

    RatingPrompt::Parts parts;
    parts.message = &UiBuilder::text(sheet, "Message", {0.5f, 1.0f}, {0.0f, -112.0f},
                                     {540.0f, 84.0f}, 30.0f, engine::rgb(255, 255, 255));
    parts.message->wrap = true;
    parts.firstButton = &MainMenuLayout::pill(sheet, "ButtonRatingFirst", kBottom, {-136.0f, 60.0f},
                                              {250.0f, 76.0f}, "", true, &parts.firstLabel);
    parts.secondButton =
        &MainMenuLayout::pill(sheet, "ButtonRatingSecond", kBottom, {136.0f, 60.0f},
                              {250.0f, 76.0f}, "", false, &parts.secondLabel);

    built.prompt = sheet.addComponent<RatingPrompt>();
    built.prompt->hiddenAnchor = &hidden;
    built.prompt->shownAnchor = &shown;
    built.prompt->setParts(parts);
    SheetBackdrop* dim = sheet.addComponent<SheetBackdrop>();
    dim->sheet = built.prompt;
    dim->backdrop = &backdrop;
    built.root = &sheet;
    return built;
}

}  // namespace tonkerel
