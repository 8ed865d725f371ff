// What a popup window tells its scene's controller as it opens and closes: the controller keeps
// the window shown last, and its back key closes that one. Hiding any window empties the slot,
// whichever window it held.
#pragma once

namespace Dorvane::GameComponent::Common::UI::PopupWindow {

class BasePopupWindow;

class IBackPopupHolder {
public:
    virtual void RegisterBackPopup(BasePopupWindow& window) = 0;
    virtual void UnRegisterBackPopup() = 0;

protected:
    ~IBackPopupHolder() = default;
};

}  // namespace Dorvane::GameComponent::Common::UI::PopupWindow
