#include "app/dialog_look.h"

#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_image.h"
#include "gameplay/game_constants.h"

namespace tonkerel {
namespace {

using engine::Color;
using engine::Vec2;

constexpr Color kCardTop{0.17f, 0.21f, 0.44f, 1.0f};
constexpr Color kCardBottom{0.07f, 0.08f, 0.22f, 1.0f};

}  // namespace

Color DialogLook::faded(Color color, float alpha) {
    color.a = alpha;
    return color;
}

engine::GameObject& DialogLook::panel(engine::GameObject& root, const char* name) {
    engine::GameObject& object = engine::UiBuilder::fill(root, name);
    // The whole screen dims and takes every touch, so nothing under the dialog reacts.
    engine::GameObject& backdrop = engine::UiBuilder::fill(object, "Backdrop");
    engine::UiImage* shade = backdrop.addComponent<engine::UiImage>();
    shade->color = {0.0f, 0.01f, 0.04f, 0.66f};
    object.setActive(false);
    return object;
}

engine::GameObject& DialogLook::card(engine::GameObject& panelObject, Vec2 size) {
    engine::GameObject& object =
        engine::UiBuilder::place(panelObject, "Card", kMiddle, {0.0f, 10.0f}, size);
    engine::UiImage* face = object.addComponent<engine::UiImage>();
    face->gradient = true;
    face->color = kCardTop;
    face->gradientBottom = kCardBottom;
    face->cornerRadius = 40.0f;
    face->outlineColor = faded(GameConstants::kColorBase, 0.7f);
    face->outlineThickness = 3.0f;
    return object;
}

void DialogLook::divider(engine::GameObject& parent, float y) {
    engine::UiImage* line =
        engine::UiBuilder::place(parent, "Divider", kTop, {0.0f, y}, {420.0f, 2.0f})
            .addComponent<engine::UiImage>();
    line->color = faded(kWhite, 0.14f);
}

engine::Button& DialogLook::pillButton(engine::GameObject& parent, const char* name, float y,
                                       bool primary, const char* text) {
    const Vec2 size = primary ? Vec2{440.0f, 104.0f} : Vec2{290.0f, 72.0f};
    engine::GameObject& object = engine::UiBuilder::place(parent, name, kBottom, {0.0f, y}, size);
    engine::UiImage* pill = object.addComponent<engine::UiImage>();
    pill->cornerRadius = size.y * 0.5f;
    if (primary) {
        pill->gradient = true;
        pill->color = GameConstants::kColorBase;
        pill->gradientBottom = faded(GameConstants::kColorBase * 0.62f, 1.0f);
        pill->outlineColor = faded(kWhite, 0.85f);
        pill->outlineThickness = 4.0f;
    } else {
        pill->color = faded(kWhite, 0.07f);
        pill->outlineColor = faded(kWhite, 0.38f);
        pill->outlineThickness = 3.0f;
    }
    engine::Button* button = object.addComponent<engine::Button>();
    button->setTargetGraphic(pill);
    engine::UiBuilder::text(object, "Label", kMiddle, {0.0f, 0.0f}, size, primary ? 36.0f : 30.0f,
                            primary ? kInk : faded(kWhite, 0.85f), text);
    return *button;
}

engine::Button& DialogLook::smallButton(engine::GameObject& parent, const char* name, Vec2 at,
                                        Vec2 size, const char* text) {
    engine::GameObject& object = engine::UiBuilder::place(parent, name, kTop, at, size);
    engine::UiImage* face = object.addComponent<engine::UiImage>();
    face->cornerRadius = size.y * 0.5f;
    engine::Button* button = object.addComponent<engine::Button>();
    button->setTargetGraphic(face);
    engine::UiBuilder::text(object, "Label", kMiddle, {0.0f, 0.0f}, size, 28.0f,
                            faded(kWhite, 0.85f), text);
    highlight(*button, false);
    return *button;
}

void DialogLook::highlight(engine::Button& button, bool chosen) {
    auto* face = button.gameObject().getComponent<engine::UiImage>();
    if (face) {
        face->color = chosen ? GameConstants::kColorBase : faded(kWhite, 0.07f);
        face->outlineColor = chosen ? faded(kWhite, 0.85f) : faded(kWhite, 0.38f);
        face->outlineThickness = 3.0f;
    }
    if (engine::GameObject* label = button.gameObject().findChild("Label"))
        if (auto* text = label->getComponent<engine::Text>())
            text->color = chosen ? kInk : faded(kWhite, 0.85f);
}

void DialogLook::dim(engine::Button& button, bool dimmed) {
    if (engine::GameObject* label = button.gameObject().findChild("Label"))
        if (auto* text = label->getComponent<engine::Text>()) text->color.a = dimmed ? 0.3f : 0.85f;
}

}  // namespace tonkerel
