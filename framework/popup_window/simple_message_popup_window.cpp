/*
 * Lays out and runs a message window whose three buttons all lead to OnOkClicked, which hides it.
 * The builder in Template creates the parts, Initialize wires the buttons, and each Show overload
 * sets the texts before the base class opens the window.
 */
#include "framework/popup_window/simple_message_popup_window.h"

#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "framework/popup_window/common_popup_window.h"
#include "framework/popup_window/popup_window_layout.h"

namespace Dorvane::GameComponent::Common::UI::PopupWindow {
namespace {

constexpr float kPanelHeight = 480.0f;
constexpr float kMessageBottom = 150.0f;

}  // namespace

PopupWindowTemplate SimpleMessagePopupWindow::Template(const PopupLook& look) {
    // The look is captured by value because the builder is kept in the template and can run after
    // the caller's reference has ended.
    return {
        "SimpleMessagePopupWindow", [look](engine::Scene& scene) -> BasePopupWindow& {
            PopupWindowFrame frame = PopupWindowLayout::frame(
                scene, "SimpleMessagePopupWindow", kMaskName, kPanelHeight, kMessageBottom, look);
            auto* window = &PopupWindowLayout::attach<SimpleMessagePopupWindow>(frame);
            window->messageText = frame.message;
            window->okButton =
                &PopupWindowLayout::okRow(*frame.panel, kOkName, CommonPopupWindow::OK_TEXT, look);
            window->xCloseButton = &PopupWindowLayout::closeMark(*frame.panel, kCloseName, look);
            return *window;
        }};
}

void SimpleMessagePopupWindow::Initialize() {
    for (engine::Button* button : {okButton, mask, xCloseButton})
        listenOnly(*button, [this] { OnOkClicked(); });
    BasePopupWindow::Initialize();
}

void SimpleMessagePopupWindow::Show(std::string_view _title, std::string_view _msg,
                                    bool pushBackKey) {
    setTexts(_title, _msg);
    BasePopupWindow::Show(pushBackKey);
}

void SimpleMessagePopupWindow::Show(std::string_view _title, std::string_view _msg,
                                    std::function<void()> onOk, bool pushBackKey) {
    // Clearing first keeps actions from earlier calls from piling up on the button. That also
    // removes the closing listener, so it is added again, ahead of onOk, to hide the window before
    // the action runs. The mask and the close mark are left alone and never run onOk.
    okButton->onClick.removeAllListeners();
    okButton->onClick.addListener([this] { OnOkClicked(); });
    okButton->onClick.addListener(std::move(onOk));
    setTexts(_title, _msg);
    BasePopupWindow::Show(pushBackKey);
}

void SimpleMessagePopupWindow::OnOkClicked() {
    Hide(false);
}

void SimpleMessagePopupWindow::setTexts(std::string_view title, std::string_view message) {
    titleText->setText(title);
    messageText->setText(message);
}

}  // namespace Dorvane::GameComponent::Common::UI::PopupWindow
