// Keeps a canvas made for a 640 x 1137.8 (16:9) layout readable on any screen: its scaler
// matches the screen's width, unless the screen is shorter than 16:9 for its width (a tablet,
// a wide window), where it matches the height so nothing falls off the bottom. It fits when
// made and again whenever the screen changes size, as a desktop window can at any time.
// Sits on the canvas's object, beside its CanvasScaler. Depends on the engine's UI canvas.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace tonkerel {

class CanvasScaleFitter : public engine::Component {
public:
    static constexpr engine::Vec2 kReferenceSize{640.0f, 640.0f * 16.0f / 9.0f};

    // In pixels.
    engine::Vec2 GetScreenSize() const;
    void Fit();

    // The screen size the scaler was last fitted to; zero before the first fit.
    engine::Vec2 fittedSize() const { return fittedSize_; }

protected:
    void awake() override { Fit(); }
    void update() override { Fit(); }

private:
    engine::Vec2 fittedSize_{0.0f, 0.0f};
    bool warnedNoScaler_ = false;
};

}  // namespace tonkerel
