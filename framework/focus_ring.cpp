#include "framework/focus_ring.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_image.h"

namespace tonkerel {
namespace {

engine::UiImage& outline(engine::GameObject& object) {
    engine::UiImage* image = object.addComponent<engine::UiImage>();
    image->color = {0.0f, 0.0f, 0.0f, 0.0f};
    image->raycastTarget = false;
    return *image;
}

// The corner radius the control is drawn with, or -1 when it has none of its own.
float cornerRadiusOf(const engine::GameObject& target) {
    const auto* image = target.getComponent<engine::UiImage>();
    if (!image) {
        const auto* control = target.getComponent<engine::Selectable>();
        image = control ? dynamic_cast<const engine::UiImage*>(control->targetGraphic()) : nullptr;
    }
    return image && image->cornerRadius > 0.0f ? image->cornerRadius : -1.0f;
}

}  // namespace

FocusRing& FocusRing::build(engine::GameObject& parent, const Look& look) {
    engine::GameObject& object = parent.scene().createObject("FocusRing", &parent);
    engine::RectTransform::ensure(object);
    FocusRing& ring = *object.addComponent<FocusRing>();
    ring.line_ = &outline(object);
    engine::GameObject& halo = parent.scene().createObject("Halo", &object);
    engine::RectTransform::ensure(halo);
    ring.halo_ = &outline(halo);
    ring.setLook(look);
    object.setActive(false);
    return ring;
}

void FocusRing::setLook(const Look& look) {
    look_ = look;
    if (line_) line_->outlineThickness = look_.thickness;
    if (halo_) {
        halo_->outlineThickness = look_.halo;
        halo_->gameObject().setActive(look_.halo > 0.0f);
        if (engine::RectTransform* rect = engine::RectTransform::of(halo_->gameObject()))
            rect->stretchToFill(-look_.halo);
    }
    shine(1.0f);
    if (target_) fitTo(*target_, 0.0f);
}

void FocusRing::follow(engine::GameObject* target) {
    engine::GameObject& ring = gameObject();
    if (!target) {
        target_ = nullptr;
        ring.setActive(false);
        return;
    }
    if (target_.get() != target) {
        target_ = target;
        ring.setParent(target, false);
        arrivedAt_ = engine().time().realtimeSinceStartup();
        fitTo(*target, kArriveDistance);
    }
    // Whatever the control gained since, the ring stays on top of it.
    if (target->children().back() != &ring) ring.setAsLastSibling();
    ring.setActive(true);
}

void FocusRing::flash() {
    flashUntil_ = engine().time().realtimeSinceStartup() + kFlashSeconds;
}

void FocusRing::fitTo(engine::GameObject& target, float extra) {
    const float outset = look_.outset + extra;
    if (engine::RectTransform* rect = engine::RectTransform::of(gameObject())) {
        rect->stretchToFill(-outset);
        rect->setLocalScale({1.0f, 1.0f, 1.0f});
    }
    const float own = cornerRadiusOf(target);
    const float radius = (own >= 0.0f ? own : look_.radius) + outset;
    if (line_) line_->cornerRadius = radius;
    if (halo_) halo_->cornerRadius = radius + look_.halo;
}

void FocusRing::lateUpdate() {
    const double now = engine().time().realtimeSinceStartup();
    const float arriving =
        static_cast<float>(1.0 - (now - arrivedAt_) / static_cast<double>(kArriveSeconds));
    const bool flashing = now < flashUntil_;
    if (!flashing && arriving <= 0.0f && !moving_) return;
    moving_ = flashing || arriving > 0.0f;
    // Eased out: quick at first, settling onto the control.
    const float left = std::max(0.0f, arriving);
    if (target_) fitTo(*target_, kArriveDistance * left * left);
    shine(flashing ? 1.25f : 1.0f - 0.5f * left);
}

void FocusRing::shine(float brightness) {
    engine::Color color = look_.color;
    color.a = std::min(1.0f, color.a * brightness);
    if (line_) {
        line_->outlineColor = color;
        // A flash also thickens the line a little.
        line_->outlineThickness = look_.thickness * (brightness > 1.0f ? 1.5f : 1.0f);
    }
    if (halo_) {
        engine::Color haze = look_.color;
        haze.a = look_.haloAlpha * std::min(1.0f, brightness);
        halo_->outlineColor = haze;
    }
}

}  // namespace tonkerel
