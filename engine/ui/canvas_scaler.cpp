/*
 * Turns a screen size and a reference resolution into one scale: scaleFactor() lets only finite,
 * positive sizes through to the divisions and logarithms of scaleFor(), and otherwise falls back
 * to 1.
 */
#include "engine/ui/canvas_scaler.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"

namespace engine {
namespace {

bool isPositive(Vec2 size) {
    return std::isfinite(size.x) && std::isfinite(size.y) && size.x > 0.0f && size.y > 0.0f;
}

}  // namespace

float CanvasScaler::scaleFor(Vec2 screenSize, Vec2 reference, float match) {
    // std::clamp would pass a NaN on, so a non-finite match counts as 0, the width.
    const float blend = std::isfinite(match) ? std::clamp(match, 0.0f, 1.0f) : 0.0f;
    const float widthLog = std::log2(screenSize.x / reference.x);
    const float heightLog = std::log2(screenSize.y / reference.y);
    // Ratios of 2 and 8 blended by 0.5 give logs 1 and 3, mean 2, scale 4.
    return std::exp2(lerp(widthLog, heightLog, blend));
}

float CanvasScaler::scaleFactor(Vec2 screenSize) const {
    if (isPositive(screenSize) && isPositive(referenceResolution)) {
        return scaleFor(screenSize, referenceResolution, matchWidthOrHeight);
    }
    if (!warned_) {
        warned_ = true;
        Log::warning("Canvas scaler: screen " + std::to_string(screenSize.x) + " x " +
                     std::to_string(screenSize.y) + " or reference " +
                     std::to_string(referenceResolution.x) + " x " +
                     std::to_string(referenceResolution.y) + " is not positive; scaling by 1");
    }
    return 1.0f;
}

}  // namespace engine
