// The general window: a title, a message and up to three buttons (OK, cancel, the close mark),
// each shown only when the caller gives it an action; a tap beside the panel runs the mask's
// action when there is one. A button runs its action and nothing else: the action decides
// whether the window closes. The shown buttons share the row evenly. The scene controller's
// error message is one of these.
// Depends on BasePopupWindow and PopupWindowLayout.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "framework/popup_window/base_popup_window.h"
#include "framework/popup_window/popup_look.h"
#include "framework/popup_window/popup_window_template.h"

namespace engine {
class Button;
}

namespace Dorvane::GameComponent::Common::UI::PopupWindow {

class CommonPopupWindow : public BasePopupWindow {
public:
    using Action = std::function<void()>;

    static constexpr const char* NOTICE_TITLE = "Notice";
    static constexpr const char* ERROR_TITLE = "Error";
    static constexpr const char* OK_TEXT = "OK";
    static constexpr const char* YES_TEXT = "Yes";
    static constexpr const char* NO_TEXT = "No";

    // Tap names of its controls.
    static constexpr const char* kOkName = "ButtonPopupOk";
    static constexpr const char* kCancelName = "ButtonPopupCancel";
    static constexpr const char* kCloseName = "ButtonPopupClose";
    static constexpr const char* kMaskName = "PopupMask";

    // The window's template in `look`; also what the manager makes when it has none.
    static PopupWindowTemplate Template(const PopupLook& look);

    engine::Text* titleText = nullptr;
    engine::Text* bodyText = nullptr;
    engine::GameObject* overlayBg = nullptr;
    engine::GameObject* okButtonContainerGameObject = nullptr;
    engine::GameObject* cancelButtonContainerGameObject = nullptr;
    engine::GameObject* xCloseButtonContainerGameObject = nullptr;
    engine::Button* okButton = nullptr;
    engine::Button* cancelButton = nullptr;
    engine::Button* mask = nullptr;
    engine::Button* xCloseButton = nullptr;

    engine::Text* BodyText() const { return bodyText; }
    const engine::Text* titleLabel() const override { return titleText; }

    void Initialize() override;
    using BasePopupWindow::Show;
    // A label given replaces the button's own text as it is; none keeps it.
    void Show(std::string_view title, std::string_view body, Action onOK = {}, Action onCancel = {},
              Action onMask = {}, Action onXClose = {},
              std::optional<std::string> okTextKey = std::nullopt,
              std::optional<std::string> cancelTextKey = std::nullopt, bool pushBackKey = true,
              bool showOverlayBg = false);

    void OnOkClicked();
    void OnCancelClicked();
    void OnMaskClicked();
    void OnXCloseClicked();

private:
    static void setButtonLabel(engine::Button* button, const std::optional<std::string>& text);

    Action onOkClicked;
    Action onCancelClicked;
    Action onMaskClicked;
    Action onXCloseClicked;
};

}  // namespace Dorvane::GameComponent::Common::UI::PopupWindow
