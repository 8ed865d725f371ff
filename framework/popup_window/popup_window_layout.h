// The pieces every popup window template is laid out from: a full-screen root with the dimming
// backdrop and the tappable mask behind a centred panel with its title and message, pill
// buttons (the main action bright, the others quiet), the round close mark in the panel's
// corner, and a row that spreads the shown buttons evenly. Sizes are canvas units of the
// game's 640-wide canvas.
// Depends on PopupLook and the engine's UI builder.
#pragma once

#include <string_view>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "framework/popup_window/popup_look.h"

namespace engine {
class Button;
class GameObject;
class RectTransform;
class Scene;
class Text;
class UiImage;
}  // namespace engine

namespace Dorvane::GameComponent::Common::UI::PopupWindow {

struct PopupWindowFrame {
    engine::GameObject* root = nullptr;
    engine::UiImage* backdrop = nullptr;
    // A full-screen cover over the backdrop and under the panel, inactive; only when asked.
    engine::GameObject* overlay = nullptr;
    engine::Button* mask = nullptr;
    engine::RectTransform* window = nullptr;
    engine::GameObject* panel = nullptr;
    engine::Text* title = nullptr;
    engine::Text* message = nullptr;
};

class PopupWindowLayout {
public:
    static constexpr float kPanelWidth = 560.0f;
    static constexpr float kTitleY = -72.0f;
    static constexpr float kMessageTop = -138.0f;
    static constexpr float kButtonRowY = 88.0f;
    static constexpr engine::Vec2 kButtonSize{230.0f, 88.0f};
    static constexpr engine::Vec2 kWideButtonSize{320.0f, 92.0f};
    static constexpr float kButtonGap = 36.0f;

    // The root named `name` at the scene's root, covering its parent; the mask carries
    // `maskName`. The message fills the panel between the title and `messageBottom` above the
    // panel's bottom edge.
    static PopupWindowFrame frame(engine::Scene& scene, const char* name, const char* maskName,
                                  float panelHeight, float messageBottom, const PopupLook& look,
                                  bool withOverlay = false);
    // The window component on the frame's root, holding the frame's parts that every window
    // keeps under the same names; the message and the buttons are each window's own.
    template <class Window>
    static Window& attach(const PopupWindowFrame& frame) {
        Window& window = *frame.root->addComponent<Window>();
        window.windowTransform = frame.window;
        window.windowBackImage = frame.backdrop;
        window.mask = frame.mask;
        window.titleText = frame.title;
        return window;
    }
    // An empty object that shows or hides one button, on the panel's button row.
    static engine::GameObject& container(engine::GameObject& panel, const char* name,
                                         engine::Vec2 size);
    // A pill button in its parent's middle with a text "Label".
    static engine::Button& pill(engine::GameObject& parent, const char* name, engine::Vec2 size,
                                bool primary, std::string_view label, const PopupLook& look);
    // A message's one button: wide and bright, alone on the button row.
    static engine::Button& okRow(engine::GameObject& panel, const char* name,
                                 std::string_view label, const PopupLook& look);
    // The round close mark in the panel's top right corner.
    static engine::Button& closeMark(engine::GameObject& panel, const char* name,
                                     const PopupLook& look);
    // Spreads the active objects along the button row, centred, in the order given.
    static void spreadRow(const std::vector<engine::GameObject*>& row);
};

}  // namespace Dorvane::GameComponent::Common::UI::PopupWindow
