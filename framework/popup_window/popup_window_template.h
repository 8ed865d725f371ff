// A popup window as content: the name its manager knows it by (the window class's own name,
// "YesNoPopupWindow") and the code that lays one out, which makes the window's object, with its
// window component, at the scene's root.
#pragma once

#include <functional>
#include <string>

namespace engine {
class Scene;
}

namespace Dorvane::GameComponent::Common::UI::PopupWindow {

class BasePopupWindow;

struct PopupWindowTemplate {
    std::string name;
    std::function<BasePopupWindow&(engine::Scene&)> build;

    explicit operator bool() const { return static_cast<bool>(build); }
};

}  // namespace Dorvane::GameComponent::Common::UI::PopupWindow
