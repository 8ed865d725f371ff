// Every canvas of the scene scales by the game canvas's own rule (width on a phone, height on
// anything wider than 16:9), so the banner keeps to the room the menu leaves it and the
// loading screens, the toasts, the popup windows and the ads' panels keep inside the window at
// every shape. The libraries make their canvases when they first need them (the banner on its
// first load and again after a reload), so this looks once a frame for a canvas without a
// CanvasScaleFitter and gives it one. Depends on CanvasScaleFitter and the engine's canvas.
#pragma once

#include "engine/core/component.h"

namespace tonkerel {

class CanvasShapeFit : public engine::Component {
protected:
    void lateUpdate() override;
};

}  // namespace tonkerel
