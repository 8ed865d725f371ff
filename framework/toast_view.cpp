#include "framework/toast_view.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/text_metrics.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_image.h"
#include "framework/i_toast_cache.h"
#include "framework/motion.h"

namespace tonkerel {
namespace {

using engine::rgb;

constexpr float kMaxRadius = 36.0f;
constexpr float kShadowDrop = 5.0f;
// The label's rectangle is a little wider than the text it was measured for, so rounding in
// the real font never wraps a line that fitted.
constexpr float kLabelSlack = 6.0f;

const engine::ApproxTextMetrics kEstimate;

engine::UiImage& roundedLayer(engine::GameObject& parent, const char* name, engine::Vec2 offset) {
    engine::GameObject& object = parent.scene().createObject(name, &parent);
    engine::RectTransform& rect = engine::RectTransform::ensure(object);
    rect.stretchToFill();
    rect.setAnchoredPosition(offset);
    engine::UiImage* image = object.addComponent<engine::UiImage>();
    // Toasts never catch a tap meant for the screen below.
    image->raycastTarget = false;
    return *image;
}

}  // namespace

ToastView& ToastView::build(engine::Scene& scene, engine::GameObject* parent) {
    engine::GameObject& root = scene.createObject("Toast", parent);
    engine::RectTransform& rect = engine::RectTransform::ensure(root);
    rect.setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect.pivot = {0.5f, 0.5f};
    rect.sizeDelta = {kMinWidth, kFontSize * 1.2f + 2.0f * kPaddingY};

    engine::UiImage& shadow = roundedLayer(root, "Shadow", {0.0f, -kShadowDrop});
    shadow.color = rgb(0, 0, 0, 0.3f);
    engine::UiImage& pill = roundedLayer(root, "Pill", {0.0f, 0.0f});
    pill.gradient = true;
    pill.color = rgb(52, 56, 80);
    pill.gradientBottom = rgb(24, 26, 40);
    pill.outlineColor = rgb(255, 255, 255, 0.16f);
    pill.outlineThickness = 2.0f;

    engine::GameObject& labelObject = engine::UiBuilder::fill(root, "Label");
    engine::Text* label = labelObject.addComponent<engine::Text>();
    label->fontSize = kFontSize;
    label->color = rgb(255, 255, 255);
    label->wrap = true;
    return *root.addComponent<ToastView>();
}

float ToastView::opacityAt(float seconds) {
    const float in = std::clamp(seconds / kFadeInSeconds, 0.0f, 1.0f);
    const float out = std::clamp((kSeconds - seconds) / kFadeOutSeconds, 0.0f, 1.0f);
    return in * out;
}

void ToastView::showToast(IToastCache* cache, std::string_view text) {
    text_.assign(text.data(), text.size());
    cache_ = cache;
    engine::Text* label = gameObject().getComponentInChildren<engine::Text>(true);
    if (label) {
        label->setText(text_);
        fitTo(*label);
    }
    moveTo(Motion::startOf(kStartY, kStartY + kRise));
    collectGraphics(gameObject());
    setOpacity(opacityAt(0.0f));

    engine::TweenManager& tweens = engine().tweens();
    const void* target = &gameObject();
    tweens.stopAll(target);
    Motion::move<float>(tweens, target, kStartY, kStartY + kRise, kSeconds)
        .ease(engine::Ease::OutQuad)
        .onUpdate([this](float y) { moveTo(y); })
        .onComplete([this] { OnComplete(); });
    tweens.value<float>(target, 0.0f, kSeconds, kSeconds)
        .ease(engine::Ease::Linear)
        .onUpdate([this](float seconds) { setOpacity(opacityAt(seconds)); });
}

void ToastView::OnComplete() {
    gameObject().setActive(false);
    if (cache_) cache_->backToCache(gameObject());
}

void ToastView::forgetCache(const IToastCache* cache) {
    if (cache_ == cache) cache_ = nullptr;
}

void ToastView::onDestroy() {
    // The tweens' callbacks point at this view.
    engine().tweens().stopAll(&gameObject());
}

void ToastView::moveTo(float y) {
    if (engine::RectTransform* rect = engine::RectTransform::of(gameObject()))
        rect->setAnchoredPosition({0.0f, y});
}

// The pill as wide as the text and its padding, within its bounds; past the widest, the text
// wraps and the pill grows taller instead.
void ToastView::fitTo(engine::Text& label) {
    engine::RectTransform* rect = engine::RectTransform::of(gameObject());
    engine::RectTransform* labelRect = engine::RectTransform::of(label.gameObject());
    if (!rect || !labelRect) return;
    const engine::TextMetrics& metrics = metrics_ ? *metrics_ : kEstimate;
    const engine::Vec2 measured =
        metrics.measure(text_, label.fontSize, kMaxWidth - 2.0f * kPaddingX);
    const float lineHeight = label.fontSize * 1.2f;
    const float width = std::clamp(measured.x + 2.0f * kPaddingX, kMinWidth, kMaxWidth);
    const float height = std::max(measured.y, lineHeight) + 2.0f * kPaddingY;
    rect->sizeDelta = {width, height};
    labelRect->sizeDelta = {-2.0f * kPaddingX + kLabelSlack, -2.0f * kPaddingY};
    const float radius = std::min(height * 0.5f, kMaxRadius);
    for (engine::GameObject* child : gameObject().children()) {
        if (auto* layer = child->getComponent<engine::UiImage>()) layer->cornerRadius = radius;
    }
}

void ToastView::collectGraphics(engine::GameObject& object) {
    if (&object == &gameObject()) graphics_.clear();
    for (const auto& component : object.components()) {
        if (auto* graphic = dynamic_cast<engine::UiGraphic*>(component.get()))
            graphics_.emplace_back(graphic);
    }
    for (engine::GameObject* child : object.children())
        collectGraphics(*child);
}

// Through the tint, so the template's own colours stay as they were made.
void ToastView::setOpacity(float opacity) {
    for (const auto& graphic : graphics_) {
        if (graphic) graphic->tint.a = opacity;
    }
}

}  // namespace tonkerel
