// A question with Yes and No. Yes runs its action and leaves the window open for the action to
// close; No runs its action when there is one, and closes the window when there is none; the
// close mark and a tap beside the panel close it.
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

class YesNoPopupWindow : public BasePopupWindow {
public:
    using Action = std::function<void()>;

    static constexpr const char* kYesName = "ButtonYes";
    static constexpr const char* kNoName = "ButtonNo";
    static constexpr const char* kCloseName = "ButtonQuestionClose";
    static constexpr const char* kMaskName = "QuestionMask";

    static PopupWindowTemplate Template(const PopupLook& look);

    engine::Button* yesButton = nullptr;
    engine::Button* noButton = nullptr;
    engine::Button* xCloseButton = nullptr;
    engine::Button* mask = nullptr;
    engine::Text* titleText = nullptr;
    engine::Text* messageText = nullptr;

    const engine::Text* titleLabel() const override { return titleText; }

    void Initialize() override;
    using BasePopupWindow::Show;
    void Show(std::string_view _title, std::string_view _msg, Action _yesAction, Action _noAction,
              bool pushBackKey = true);

    void OnYesClicked();
    void OnNoClicked();
    void OnCloseClicked();

private:
    Action onYesClicked;
    Action onNoClicked;
};

}  // namespace Dorvane::GameComponent::Common::UI::PopupWindow
