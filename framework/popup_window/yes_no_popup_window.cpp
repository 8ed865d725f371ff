/*
 * Lays out and runs a question window that keeps one action for each answer. The builder in
 * Template creates the parts, Initialize wires the buttons to three handlers, and Show replaces
 * the texts and both actions before the base class opens the window. The mask and the close mark
 * share a handler that runs neither action.
 */
#include "framework/popup_window/yes_no_popup_window.h"

#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "framework/popup_window/common_popup_window.h"
#include "framework/popup_window/popup_window_layout.h"

namespace Dorvane::GameComponent::Common::UI::PopupWindow {
namespace {

constexpr float kPanelHeight = 480.0f;
constexpr float kMessageBottom = 150.0f;

}  // namespace

PopupWindowTemplate YesNoPopupWindow::Template(const PopupLook& look) {
    return {
        "YesNoPopupWindow", [look](engine::Scene& scene) -> BasePopupWindow& {
            PopupWindowFrame frame = PopupWindowLayout::frame(scene, "YesNoPopupWindow", kMaskName,
                                                              kPanelHeight, kMessageBottom, look);
            auto* window = &PopupWindowLayout::attach<YesNoPopupWindow>(frame);
            window->messageText = frame.message;
            const engine::Vec2 size = PopupWindowLayout::kButtonSize;
            // Each pill sits in the middle of its own slot, so the row is arranged by moving the
            // slots and the buttons follow.
            engine::GameObject& noSlot = PopupWindowLayout::container(*frame.panel, "NoSlot", size);
            window->noButton = &PopupWindowLayout::pill(noSlot, kNoName, size, false,
                                                        CommonPopupWindow::NO_TEXT, look);
            engine::GameObject& yesSlot =
                PopupWindowLayout::container(*frame.panel, "YesSlot", size);
            window->yesButton = &PopupWindowLayout::pill(yesSlot, kYesName, size, true,
                                                         CommonPopupWindow::YES_TEXT, look);
            // No comes first in the row and Yes second. Two buttons 230 wide with a gap of 36 take
            // 496 of the panel's 560 units.
            PopupWindowLayout::spreadRow({&noSlot, &yesSlot});
            window->xCloseButton = &PopupWindowLayout::closeMark(*frame.panel, kCloseName, look);
            return *window;
        }};
}

void YesNoPopupWindow::Initialize() {
    listenOnly(*yesButton, [this] { OnYesClicked(); });
    listenOnly(*noButton, [this] { OnNoClicked(); });
    listenOnly(*mask, [this] { OnCloseClicked(); });
    listenOnly(*xCloseButton, [this] { OnCloseClicked(); });
    BasePopupWindow::Initialize();
}

void YesNoPopupWindow::Show(std::string_view _title, std::string_view _msg, Action _yesAction,
                            Action _noAction, bool pushBackKey) {
    titleText->setText(_title);
    messageText->setText(_msg);
    // Both actions are overwritten on every call, so an empty one clears what the previous
    // question left behind.
    onYesClicked = std::move(_yesAction);
    onNoClicked = std::move(_noAction);
    BasePopupWindow::Show(pushBackKey);
}

void YesNoPopupWindow::OnYesClicked() {
    runAction(onYesClicked);
}

void YesNoPopupWindow::OnNoClicked() {
    // An empty std::function tests false, so a caller that passes no action gets a No that simply
    // closes.
    if (!onNoClicked) {
        Hide(false);
        return;
    }
    runAction(onNoClicked);
}

void YesNoPopupWindow::OnCloseClicked() {
    // The stored actions stay in place, unused, until the next Show replaces them.
    Hide(false);
}

}  // namespace Dorvane::GameComponent::Common::UI::PopupWindow
