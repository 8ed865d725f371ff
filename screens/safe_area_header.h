// Room for a phone's notch: on a screen the platform reports as notched, this object (the top
// bar of a screen) moves down by the part of the screen above the safe area, and a plain bar
// of that height fills the strip it left at the top of the canvas. The safe area is the one of
// the notched phone the layout was made for, in its pixels; the desktop reports no notch, so by
// default nothing moves. Depends on the engine's scene and UI.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/draw_list.h"

namespace engine {
class GameObject;
}

namespace tonkerel {

class SafeAreaHeader : public engine::Component {
public:
    static constexpr engine::RectF kNotchedSafeArea{0.0f, 102.0f, 1125.0f, 2244.0f};
    static constexpr const char* kHeaderName = "CanvasHeaderIphoneX";

    // The root canvas area the header bar goes under.
    engine::GameObject* canvas = nullptr;
    bool addHeader = true;
    // What the platform says about the screen; a setting on the desktop, off by default.
    bool screenHasNotch = false;
    engine::RectF safeArea = kNotchedSafeArea;
    engine::Color headerColor{0.02f, 0.03f, 0.08f, 1.0f};

    // Canvas units moved down at start; 0 without a notch.
    float margin() const { return margin_; }
    // The bar made at start, or null.
    engine::GameObject* header() const { return header_; }

protected:
    void start() override;

private:
    void buildHeader(engine::GameObject& under, float height);

    float margin_ = 0.0f;
    engine::GameObject* header_ = nullptr;
};

}  // namespace tonkerel
