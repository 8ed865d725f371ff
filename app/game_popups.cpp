#include "app/game_popups.h"

#include "framework/back_key_manager.h"
#include "framework/popup_window/popup_window_manager.h"
#include "framework/touch_guard.h"
#include "screens/menu_palette.h"

namespace tonkerel {

using Dorvane::GameComponent::Common::UI::PopupWindow::PopupLook;
using Dorvane::GameComponent::Common::UI::PopupWindow::PopupWindowManager;

PopupWindowManager& GamePopups::build(engine::Scene& scene) {
    // Both are class-wide; every scene starts them afresh.
    BackKeyManager::resetClassState();
    TouchGuard::resetClassState();
    BackKeyManager::Instance();
    TouchGuard::Instance()->InitEventSystem();
    PopupWindowManager& popups = PopupWindowManager::build(scene, look());
    popups.Initialize();
    return popups;
}

PopupLook GamePopups::look() {
    using namespace menu_palette;
    PopupLook look;
    look.backdrop = kBackBottom;
    look.overlayTop = kBackTop;
    look.overlayBottom = kBackBottom;
    look.panelTop = kBackTop;
    look.panelBottom = kBackMiddle;
    look.panelEdge = kCyan;
    look.panelEdge.a = 0.7f;
    look.title = engine::rgb(255, 255, 255);
    look.body = engine::rgb(255, 255, 255, 0.82f);
    look.primaryTop = kCyan;
    look.primaryBottom = kCyanDeep;
    look.primaryText = kInk;
    look.quiet = kGlass;
    look.quietEdge = kGlassEdge;
    look.quietText = engine::rgb(255, 255, 255, 0.88f);
    look.badge = kGold;
    look.badgeText = kInk;
    return look;
}

}  // namespace tonkerel
