#include "app/cross_promo_panel.h"

#include "app/main_menu_layout.h"
#include "engagement/cross_promo_ads.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_image.h"
#include "screens/menu_palette.h"

namespace tonkerel {
namespace {

using namespace menu_palette;

using engine::GameObject;
using engine::rgb;
using engine::UiBuilder;
using engine::Vec2;

constexpr Vec2 kTop{0.5f, 1.0f};
constexpr Vec2 kMiddle{0.5f, 0.5f};
constexpr Vec2 kCardSize{580.0f, 800.0f};
constexpr Vec2 kFrameSize{524.0f, 340.0f};
constexpr engine::Color kSoftText = rgb(214, 224, 255);

// The picture in a dark frame near the card's top; a tap on it opens the entry too.
engine::Button& pictureFrame(GameObject& card, engine::UiImage*& picture) {
    GameObject& frame = UiBuilder::place(card, "PromoPicture", kTop, {0.0f, -272.0f}, kFrameSize);
    engine::UiImage& back =
        UiBuilder::gradient(frame, rgb(8, 10, 32, 0.8f), rgb(8, 10, 32, 0.8f), 22.0f);
    back.outlineColor = kGlassEdge;
    back.outlineThickness = 2.0f;
    GameObject& shown = UiBuilder::place(frame, "Picture", kMiddle, {0.0f, 0.0f},
                                         {kFrameSize.x - 16.0f, kFrameSize.y - 16.0f});
    picture = shown.addComponent<engine::UiImage>();
    picture->preserveAspect = true;
    picture->raycastTarget = false;
    engine::Button* button = frame.addComponent<engine::Button>();
    button->setTargetGraphic(&back);
    return *button;
}

// A round glass mark with a cross, in the card's top right corner.
engine::Button& closeMark(GameObject& card) {
    const Vec2 size{56.0f, 56.0f};
    GameObject& object =
        UiBuilder::place(card, "ButtonClosePromo", {1.0f, 1.0f}, {-44.0f, -44.0f}, size);
    engine::UiImage& face =
        UiBuilder::gradient(object, rgb(10, 12, 40, 0.55f), rgb(10, 12, 40, 0.55f), size.y / 2.0f);
    face.outlineColor = kGlassEdge;
    face.outlineThickness = 2.0f;
    UiBuilder::text(object, "Label", kMiddle, {0.0f, 1.0f}, size, 28.0f, rgb(255, 255, 255, 0.9f),
                    "\u2715");
    engine::Button* button = object.addComponent<engine::Button>();
    button->setTargetGraphic(&face);
    return *button;
}

}  // namespace

CrossPromoPanel CrossPromoPanel::build(GameObject& canvas) {
    CrossPromoPanel built;
    engine::Scene& scene = canvas.scene();
    built.layer = &UiBuilder::fill(canvas, "CrossPromoLayer");
    GameObject& root = UiBuilder::fill(*built.layer, "CrossPromo");
    // The backdrop takes every touch that misses the card's controls.
    root.addComponent<engine::UiImage>()->color = rgb(0, 2, 10, 0.72f);

    GameObject& card = UiBuilder::place(root, "Card", kMiddle, {0.0f, 16.0f}, kCardSize);
    engine::UiImage& face = UiBuilder::gradient(card, rgb(64, 74, 160), rgb(30, 34, 92), 36.0f);
    face.outlineColor = rgb(140, 248, 255, 0.55f);
    face.outlineThickness = 3.0f;
    UiBuilder::text(card, "Tag", kTop, {0.0f, -52.0f}, {400.0f, 36.0f}, 24.0f, kGold,
                    "\u2726 Our other game \u2726");

    CrossPromoAds::Parts parts;
    built.picture = &pictureFrame(card, parts.image);
    parts.title = &UiBuilder::text(card, "Title", kTop, {0.0f, -490.0f}, {510.0f, 56.0f}, 38.0f,
                                   {1.0f, 1.0f, 1.0f, 1.0f});
    parts.description = &UiBuilder::text(card, "Description", kTop, {0.0f, -598.0f},
                                         {500.0f, 122.0f}, 24.0f, kSoftText);
    parts.description->wrap = true;
    built.open = &MainMenuLayout::pill(card, "ButtonPromo", {0.5f, 0.0f}, {0.0f, 78.0f},
                                       {340.0f, 88.0f}, "Get it  \u25b6", true);
    built.close = &closeMark(card);
    root.setActive(false);
    parts.panel = &root;

    built.ads = scene.createObject("CrossPromoAds").addComponent<CrossPromoAds>();
    built.ads->setParts(parts);
    return built;
}

}  // namespace tonkerel
