/*
 * On a screen marked as having a notch, moves its object down once at start by the height the safe
 * area leaves free at the top, converted to canvas units, and can fill that strip with a coloured
 * bar. The margin is measured first, since both the move and the bar's height use it.
 */
#include "screens/safe_area_header.h"

#include <sstream>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "framework/ui_factory.h"

namespace tonkerel {
namespace {

std::string describe(const engine::RectF& rect) {
    std::ostringstream text;
    text << "(x:" << rect.x << ", y:" << rect.y << ", width:" << rect.w << ", height:" << rect.h
         << ")";
    return text.str();
}

std::string describe(engine::Vec2 size) {
    std::ostringstream text;
    text << "(" << size.x << ", " << size.y << ")";
    return text.str();
}

std::string describe(float value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

}  // namespace

void SafeAreaHeader::start() {
    if (!screenHasNotch) return;
    // A null canvas ends up as a null area, so the one check below covers both and the canvas can
    // be used freely after it.
    engine::RectTransform* area = canvas ? engine::RectTransform::of(*canvas) : nullptr;
    if (!area) {
        engine::Log::error("SafeAreaHeader on '" + gameObject().name() +
                           "' has no canvas area to measure; left where it is");
        return;
    }
    const engine::Vec2 screen = engine().input().screenSize;
    // The height is the divisor below, so a screen without one leaves everything in place.
    if (screen.y <= 0.0f) return;
    // A canvas sizes its area as it draws; measure the one for this screen, not the last drawn.
    if (auto* root = canvas->getComponent<engine::Canvas>()) root->refreshLayout();
    // The share of the screen above the safe area, whose y counts from the bottom. With y 100 and
    // height 1800 on a screen 2000 high it is 1 - 1900 / 2000 = 0.05, or 64 units on a canvas 1280
    // high.
    const float percent = 1.0f - (safeArea.y + safeArea.h) / screen.y;
    margin_ = percent * area->size().y;
    engine::Log::info("Iphone X detect : margin top " + describe(margin_) + " safe area " +
                      describe(safeArea) + " screen " + describe(screen) + " percent " +
                      describe(percent));

    engine::Transform& own = gameObject().transform();
    engine::Vec3 position = own.localPosition();
    // The shift is relative to the current position, so running this twice would move the object
    // twice.
    position.y -= margin_;
    own.setLocalPosition(position);
    // The bar goes under the canvas rather than this object, so it stays at the top edge instead
    // of moving down too.
    if (addHeader) buildHeader(*canvas, margin_);
}

// The header resource of a phone layout, made in code: a bar as wide as the canvas (its width
// delta 0), `height` tall, hanging from the top edge.
void SafeAreaHeader::buildHeader(engine::GameObject& under, float height) {
    const engine::Color color = headerColor;
    // The colour is captured by value, so the template does not depend on this component.
    const UITemplate headerTemplate = [color](engine::Scene& scene) -> engine::GameObject& {
        engine::GameObject& bar = scene.createObject(kHeaderName);
        engine::RectTransform::ensure(bar);
        bar.addComponent<engine::UiImage>()->color = color;
        return bar;
    };
    engine::GameObject& bar = UIFactory::InstantiateUnder(headerTemplate, under);
    engine::RectTransform::of(bar)->stretchAcrossTop(height);
    header_ = &bar;
}

}  // namespace tonkerel
