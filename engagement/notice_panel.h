// What the update and banned notices share: a panel with a message, and a target address that
// the panel's one button opens. The panel cannot be dismissed: its close action does nothing
// and nothing in the game hides it. Depends on the engine's scene objects and Text.
#pragma once

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/component.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace tonkerel {

class NoticePanel : public engine::Component {
public:
    // Laid out by the scene.
    engine::GameObject* panel = nullptr;
    engine::Text* message = nullptr;
    // Where the button sends the player.
    std::string targetAddress;
    // Opens a web address; false when it could not. Unset, nothing opens.
    std::function<bool(const std::string&)> openUrl;
    // "shown", or "open" with the address, for reports.
    std::function<void(const char* what, const std::string& address)> onEvent;

    void showPopup();
    void hidePopup();
    bool isShown() const;
    // The button: opens the target address; the panel stays up.
    void onClick();
    // Kept so a close control can be wired to it: it leaves the panel up.
    void onClickClose() {}

protected:
    // Shows the panel with this message, the button opening `address`.
    void present(const std::string& text, const std::string& address);
    // The text under `key` of `object`, or `fallback` when it has none (or is no object).
    static std::string textOr(const nlohmann::json& object, const char* key,
                              const std::string& fallback);

private:
    void tell(const char* what, const std::string& address) const;
};

}  // namespace tonkerel
