// The colours and sizes the popup window templates are drawn with. The framework's own defaults
// are plain; a game hands in its palette so its windows read as part of its screens.
#pragma once

#include "engine/core/math.h"
#include "engine/ui/ui_builder.h"

namespace Dorvane::GameComponent::Common::UI::PopupWindow {

struct PopupLook {
    // The screen behind a window dims to this colour (its alpha comes from the window).
    engine::Color backdrop = engine::rgb(0, 2, 10);
    // The opaque cover some windows ask for, top to bottom.
    engine::Color overlayTop = engine::rgb(30, 34, 48);
    engine::Color overlayBottom = engine::rgb(10, 12, 18);
    // The panel, top to bottom, and its rim.
    engine::Color panelTop = engine::rgb(64, 68, 84);
    engine::Color panelBottom = engine::rgb(34, 36, 46);
    engine::Color panelEdge = engine::rgb(255, 255, 255, 0.35f);
    engine::Color title = engine::rgb(255, 255, 255);
    engine::Color body = engine::rgb(255, 255, 255, 0.8f);
    // The main action, top to bottom, and its label.
    engine::Color primaryTop = engine::rgb(230, 230, 236);
    engine::Color primaryBottom = engine::rgb(170, 170, 182);
    engine::Color primaryText = engine::rgb(20, 20, 28);
    // Quiet actions and the close mark: glass with a light rim.
    engine::Color quiet = engine::rgb(255, 255, 255, 0.10f);
    engine::Color quietEdge = engine::rgb(255, 255, 255, 0.35f);
    engine::Color quietText = engine::rgb(255, 255, 255, 0.85f);
    // A small badge ("NEW") over a picture.
    engine::Color badge = engine::rgb(255, 200, 80);
    engine::Color badgeText = engine::rgb(20, 20, 28);
};

}  // namespace Dorvane::GameComponent::Common::UI::PopupWindow
