#include "framework/popup_window/common_popup_window.h"

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "framework/popup_window/popup_window_layout.h"

namespace Dorvane::GameComponent::Common::UI::PopupWindow {
namespace {

constexpr float kPanelHeight = 520.0f;
constexpr float kMessageBottom = 150.0f;

}  // namespace

PopupWindowTemplate CommonPopupWindow::Template(const PopupLook& look) {
    return {
        "CommonPopupWindow", [look](engine::Scene& scene) -> BasePopupWindow& {
            PopupWindowFrame frame = PopupWindowLayout::frame(
                scene, "CommonPopupWindow", kMaskName, kPanelHeight, kMessageBottom, look, true);
            auto* window = &PopupWindowLayout::attach<CommonPopupWindow>(frame);
            window->overlayBg = frame.overlay;
            window->titleText->setText(NOTICE_TITLE);
            window->bodyText = frame.message;

            engine::GameObject& panel = *frame.panel;
            const engine::Vec2 size = PopupWindowLayout::kButtonSize;
            window->cancelButtonContainerGameObject =
                &PopupWindowLayout::container(panel, "CancelButtonContainer", size);
            window->cancelButton = &PopupWindowLayout::pill(
                *window->cancelButtonContainerGameObject, kCancelName, size, false, "Cancel", look);
            window->okButtonContainerGameObject =
                &PopupWindowLayout::container(panel, "OkButtonContainer", size);
            window->okButton = &PopupWindowLayout::pill(*window->okButtonContainerGameObject,
                                                        kOkName, size, true, OK_TEXT, look);
            window->xCloseButtonContainerGameObject = &engine::UiBuilder::place(
                panel, "XCloseButtonContainer", {1.0f, 1.0f}, {0.0f, 0.0f}, {0.0f, 0.0f});
            engine::RectTransform::of(*window->xCloseButtonContainerGameObject)->stretchToFill();
            window->xCloseButton = &PopupWindowLayout::closeMark(
                *window->xCloseButtonContainerGameObject, kCloseName, look);
            return *window;
        }};
}

void CommonPopupWindow::Initialize() {
    listenOnly(*okButton, [this] { OnOkClicked(); });
    listenOnly(*cancelButton, [this] { OnCancelClicked(); });
    listenOnly(*mask, [this] { OnMaskClicked(); });
    listenOnly(*xCloseButton, [this] { OnXCloseClicked(); });
    if (overlayBg) overlayBg->setActive(false);
    BasePopupWindow::Initialize();
}

void CommonPopupWindow::Show(std::string_view title, std::string_view body, Action onOK,
                             Action onCancel, Action onMask, Action onXClose,
                             std::optional<std::string> okTextKey,
                             std::optional<std::string> cancelTextKey, bool pushBackKey,
                             bool showOverlayBg) {
    if (titleText) titleText->setText(title);
    bodyText->setText(body);
    if (overlayBg) overlayBg->setActive(showOverlayBg);

    okButtonContainerGameObject->setActive(static_cast<bool>(onOK));
    onOkClicked = std::move(onOK);
    setButtonLabel(okButton, okTextKey);
    cancelButtonContainerGameObject->setActive(static_cast<bool>(onCancel));
    onCancelClicked = std::move(onCancel);
    setButtonLabel(cancelButton, cancelTextKey);
    PopupWindowLayout::spreadRow({cancelButtonContainerGameObject, okButtonContainerGameObject});

    xCloseButtonContainerGameObject->setActive(static_cast<bool>(onXClose));
    onXCloseClicked = std::move(onXClose);
    onMaskClicked = std::move(onMask);
    BasePopupWindow::Show(pushBackKey);
}

void CommonPopupWindow::setButtonLabel(engine::Button* button,
                                       const std::optional<std::string>& text) {
    if (!text) return;
    if (auto* label = button->gameObject().getComponentInChildren<engine::Text>(true))
        label->setText(*text);
}

void CommonPopupWindow::OnOkClicked() {
    runAction(onOkClicked);
}

void CommonPopupWindow::OnCancelClicked() {
    runAction(onCancelClicked);
}

void CommonPopupWindow::OnMaskClicked() {
    runAction(onMaskClicked);
}

void CommonPopupWindow::OnXCloseClicked() {
    runAction(onXCloseClicked);
}

}  // namespace Dorvane::GameComponent::Common::UI::PopupWindow
