#include "screens/canvas_scale_fitter.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"

namespace tonkerel {

engine::Vec2 CanvasScaleFitter::GetScreenSize() const {
    return engine().input().screenSize;
}

void CanvasScaleFitter::Fit() {
    const engine::Vec2 screen = GetScreenSize();
    // The whole size, not the width alone: a window can be made taller and nothing else.
    if (screen.x == fittedSize_.x && screen.y == fittedSize_.y) return;
    auto* scaler = gameObject().getComponent<engine::CanvasScaler>();
    if (!scaler) {
        if (!warnedNoScaler_) {
            engine::Log::warning("CanvasScaleFitter on '" + gameObject().name() +
                                 "' has no CanvasScaler beside it; nothing to fit");
            warnedNoScaler_ = true;
        }
        return;
    }
    if (screen.x <= 0.0f || screen.y <= 0.0f) return;
    fittedSize_ = screen;
    scaler->matchWidthOrHeight = 0.0f;
    if (kReferenceSize.y > screen.y * kReferenceSize.x / screen.x)
        scaler->matchWidthOrHeight = 1.0f;
    if (auto* canvas = gameObject().getComponent<engine::Canvas>()) canvas->refreshLayout();
}

}  // namespace tonkerel
