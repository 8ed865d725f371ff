// The game's popup windows: the framework's windows in the menu's colours, on a canvas of their
// own over the screens, with the back-key stack they take the back key through and the touch
// guard over the game's event system. The scene controller's error message shows in one of them.
// Built with the main scene, after the play field (whose canvas carries the event system).
#pragma once

#include "framework/popup_window/popup_look.h"

namespace engine {
class Scene;
}

namespace Dorvane::GameComponent::Common::UI::PopupWindow {
class PopupWindowManager;
}

namespace tonkerel {

class GamePopups {
public:
    static Dorvane::GameComponent::Common::UI::PopupWindow::PopupWindowManager& build(
        engine::Scene& scene);
    static Dorvane::GameComponent::Common::UI::PopupWindow::PopupLook look();
};

}  // namespace tonkerel
