#include "app/menu_scale.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "progress/game_data_manager.h"

namespace tonkerel {

float MenuScale::largestFor(engine::Vec2 screen, float match) {
    if (screen.x <= 0.0f || screen.y <= 0.0f) return 1.0f;
    const float factor =
        engine::CanvasScaler::scaleFor(screen, engine::CanvasScaler::kReferenceResolution, match);
    return std::max(
        1.0f, std::min(screen.x / factor / kMinimumRoom.x, screen.y / factor / kMinimumRoom.y));
}

void MenuScale::lateUpdate() {
    auto* scaler = gameObject().getComponent<engine::CanvasScaler>();
    if (!scaler) return;
    const bool menus = !hub_ || hub_->currentScreen == ScreenType::MAIN_MENU_SCREEN;
    const engine::Vec2 screen = engine().input().screenSize;
    float wanted = menus ? scale_ : 1.0f;
    if (wanted > 1.0f) wanted = std::min(wanted, largestFor(screen, scaler->matchWidthOrHeight));
    if (wanted == applied_) return;
    applied_ = wanted;
    scaler->referenceResolution = engine::CanvasScaler::kReferenceResolution * (1.0f / wanted);
    if (auto* canvas = gameObject().getComponent<engine::Canvas>()) canvas->refreshLayout();
}

}  // namespace tonkerel
