#include "framework/popup_window/popup_window_layout.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_image.h"
#include "framework/button_click_sound.h"
#include "framework/focus_default.h"

namespace Dorvane::GameComponent::Common::UI::PopupWindow {
namespace {

using engine::Vec2;

constexpr Vec2 kTop{0.5f, 1.0f};
constexpr Vec2 kMiddle{0.5f, 0.5f};
constexpr Vec2 kBottom{0.5f, 0.0f};
constexpr float kPanelRadius = 40.0f;
constexpr float kCloseSize = 60.0f;
constexpr float kShadowDrop = 8.0f;

}  // namespace

PopupWindowFrame PopupWindowLayout::frame(engine::Scene& scene, const char* name,
                                          const char* maskName, float panelHeight,
                                          float messageBottom, const PopupLook& look,
                                          bool withOverlay) {
    PopupWindowFrame frame;
    frame.root = &scene.createObject(name);
    engine::RectTransform::ensure(*frame.root).stretchToFill();

    frame.backdrop =
        engine::UiBuilder::fill(*frame.root, "Backdrop").addComponent<engine::UiImage>();
    frame.backdrop->color = look.backdrop;
    frame.backdrop->raycastTarget = false;
    if (withOverlay) {
        frame.overlay = &engine::UiBuilder::fill(*frame.root, "OverlayBg");
        engine::UiBuilder::gradient(*frame.overlay, look.overlayTop, look.overlayBottom)
            .raycastTarget = false;
        frame.overlay->setActive(false);
    }

    // The whole screen behind the panel takes the taps that miss it.
    engine::GameObject& mask = engine::UiBuilder::fill(*frame.root, maskName);
    engine::UiImage* catcher = mask.addComponent<engine::UiImage>();
    catcher->color = {0.0f, 0.0f, 0.0f, 0.0f};
    frame.mask = mask.addComponent<engine::Button>();
    tonkerel::ButtonClickSound::attach(*frame.mask, tonkerel::ButtonClickSound::Kind::Tap);
    frame.mask->pressedColor = frame.mask->normalColor;

    engine::GameObject& panel = engine::UiBuilder::place(*frame.root, "Window", kMiddle,
                                                         {0.0f, 0.0f}, {kPanelWidth, panelHeight});
    // The panel's own object carries no picture, so its shadow can sit under its face.
    engine::GameObject& shadow = engine::UiBuilder::fill(panel, "Shadow");
    engine::RectTransform::of(shadow)->setAnchoredPosition({0.0f, -kShadowDrop});
    engine::UiImage* shade = shadow.addComponent<engine::UiImage>();
    shade->color = {0.0f, 0.0f, 0.0f, 0.35f};
    shade->cornerRadius = kPanelRadius;
    engine::UiImage& face = engine::UiBuilder::gradient(
        engine::UiBuilder::fill(panel, "Face"), look.panelTop, look.panelBottom, kPanelRadius);
    face.outlineColor = look.panelEdge;
    face.outlineThickness = 3.0f;
    frame.panel = &panel;
    frame.window = engine::RectTransform::of(panel);

    frame.title = &engine::UiBuilder::text(panel, "Title", kTop, {0.0f, kTitleY},
                                           {kPanelWidth - 150.0f, 64.0f}, 46.0f, look.title);
    engine::UiImage* rule = engine::UiBuilder::place(panel, "Divider", kTop, {0.0f, -118.0f},
                                                     {kPanelWidth - 140.0f, 2.0f})
                                .addComponent<engine::UiImage>();
    rule->color = look.quietEdge;
    rule->color.a *= 0.4f;

    const float messageHeight = panelHeight + kMessageTop - messageBottom;
    frame.message =
        &engine::UiBuilder::text(panel, "Message", kTop, {0.0f, kMessageTop - messageHeight * 0.5f},
                                 {kPanelWidth - 80.0f, messageHeight}, 32.0f, look.body);
    frame.message->wrap = true;
    return frame;
}

engine::GameObject& PopupWindowLayout::container(engine::GameObject& panel, const char* name,
                                                 Vec2 size) {
    return engine::UiBuilder::place(panel, name, kBottom, {0.0f, kButtonRowY}, size);
}

engine::Button& PopupWindowLayout::pill(engine::GameObject& parent, const char* name, Vec2 size,
                                        bool primary, std::string_view label,
                                        const PopupLook& look) {
    engine::GameObject& object =
        engine::UiBuilder::place(parent, name, kMiddle, {0.0f, 0.0f}, size);
    engine::UiImage* face = object.addComponent<engine::UiImage>();
    face->cornerRadius = size.y * 0.5f;
    if (primary) {
        face->gradient = true;
        face->color = look.primaryTop;
        face->gradientBottom = look.primaryBottom;
    } else {
        face->color = look.quiet;
        face->outlineColor = look.quietEdge;
        face->outlineThickness = 3.0f;
    }
    engine::Button* button = object.addComponent<engine::Button>();
    button->setTargetGraphic(face);
    // A window's buttons say yes and no in their own voice, not with the melody's next chord.
    using Sound = tonkerel::ButtonClickSound::Kind;
    tonkerel::ButtonClickSound::attach(*button, primary ? Sound::Ok : Sound::Cancel);
    // Return answers a window with its bright button.
    if (primary) object.addComponent<tonkerel::FocusDefault>();
    engine::UiBuilder::text(object, "Label", kMiddle, {0.0f, 0.0f}, size, primary ? 36.0f : 32.0f,
                            primary ? look.primaryText : look.quietText, label);
    return *button;
}

engine::Button& PopupWindowLayout::okRow(engine::GameObject& panel, const char* name,
                                         std::string_view label, const PopupLook& look) {
    engine::GameObject& row = container(panel, "OkRow", kWideButtonSize);
    return pill(row, name, kWideButtonSize, true, label, look);
}

engine::Button& PopupWindowLayout::closeMark(engine::GameObject& panel, const char* name,
                                             const PopupLook& look) {
    engine::GameObject& object = engine::UiBuilder::place(
        panel, name, {1.0f, 1.0f}, {-48.0f, -48.0f}, {kCloseSize, kCloseSize});
    engine::UiImage* face = object.addComponent<engine::UiImage>();
    face->cornerRadius = kCloseSize * 0.5f;
    face->color = look.quiet;
    face->outlineColor = look.quietEdge;
    face->outlineThickness = 2.0f;
    engine::Button* button = object.addComponent<engine::Button>();
    button->setTargetGraphic(face);
    tonkerel::ButtonClickSound::attach(*button, tonkerel::ButtonClickSound::Kind::Cancel);
    engine::UiBuilder::text(object, "Label", kMiddle, {0.0f, 2.0f}, {kCloseSize, kCloseSize}, 30.0f,
                            look.quietText, "\u2715");
    return *button;
}

void PopupWindowLayout::spreadRow(const std::vector<engine::GameObject*>& row) {
    float width = 0.0f;
    int shown = 0;
    for (engine::GameObject* item : row) {
        if (!item || !item->activeSelf()) continue;
        width += engine::RectTransform::of(*item)->sizeDelta.x;
        ++shown;
    }
    if (shown == 0) return;
    float x = -(width + kButtonGap * static_cast<float>(shown - 1)) * 0.5f;
    for (engine::GameObject* item : row) {
        if (!item || !item->activeSelf()) continue;
        engine::RectTransform* rect = engine::RectTransform::of(*item);
        const float itemWidth = rect->sizeDelta.x;
        rect->setAnchoredPosition({x + itemWidth * 0.5f, rect->anchoredPosition().y});
        x += itemWidth + kButtonGap;
    }
}

}  // namespace Dorvane::GameComponent::Common::UI::PopupWindow
