// A message with one OK button: OK, the close mark and a tap beside the panel all close it. The
// form with an action runs it after the window has closed, on every OK from then on until the
// next call of that form.
// Depends on BasePopupWindow and PopupWindowLayout.
#pragma once

#include <functional>
#include <string_view>

#include "framework/popup_window/base_popup_window.h"
#include "framework/popup_window/popup_look.h"
#include "framework/popup_window/popup_window_template.h"

namespace engine {
class Button;
}

namespace Dorvane::GameComponent::Common::UI::PopupWindow {

class SimpleMessagePopupWindow : public BasePopupWindow {
public:
    static constexpr const char* kOkName = "ButtonMessageOk";
    static constexpr const char* kCloseName = "ButtonMessageClose";
    static constexpr const char* kMaskName = "MessageMask";

    static PopupWindowTemplate Template(const PopupLook& look);

    engine::Button* okButton = nullptr;
    engine::Button* xCloseButton = nullptr;
    engine::Button* mask = nullptr;
    engine::Text* titleText = nullptr;
    engine::Text* messageText = nullptr;

    const engine::Text* titleLabel() const override { return titleText; }

    void Initialize() override;
    using BasePopupWindow::Show;
    void Show(std::string_view _title, std::string_view _msg, bool pushBackKey = true);
    void Show(std::string_view _title, std::string_view _msg, std::function<void()> onOk,
              bool pushBackKey = true);

    void OnOkClicked();

private:
    void setTexts(std::string_view title, std::string_view message);
};

}  // namespace Dorvane::GameComponent::Common::UI::PopupWindow
