// Sizes a canvas for the screen it is shown on: the layout is made for a reference resolution
// (640 x 1137.7778, a tall phone) and scaled to fit the screen's width, its height, or a blend
// of both taken in log space, so a blend of 0.5 between a 2x wider and a 2x taller screen
// scales by 1. Sits on the canvas's object. Depends on engine/core.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class CanvasScaler : public Component {
public:
    static constexpr Vec2 kReferenceResolution{640.0f, 1137.7778f};

    Vec2 referenceResolution = kReferenceResolution;
    // 0 matches the width, 1 the height, in between blends them.
    float matchWidthOrHeight = 0.0f;

    // Screen pixels per canvas unit; 1 (with one warning) for a screen or reference size that
    // is not positive.
    float scaleFactor(Vec2 screenSize) const;

    // The rule itself, for sizes already known to be positive.
    static float scaleFor(Vec2 screenSize, Vec2 reference, float match);

private:
    mutable bool warned_ = false;
};

}  // namespace engine
