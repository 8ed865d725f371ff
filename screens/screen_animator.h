// The open and close animation of a menu screen, driven by one boolean parameter the way the
// menu navigator sets it: true pops the screen in (it grows to full size from a little
// smaller), false shrinks it a little and then deactivates it, which is how a closed screen
// hides. Opening again while it closes cancels the hiding. The engine's own animator has named
// states and triggers only, hence this small one for screens.
// What moves is `content`, the screen's own object when unset; a screen that is the root of a
// canvas of its own (which the canvas always lays out from its corner) names its panel here.
// Depends on the engine's tweens.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/component.h"

namespace engine {
class GameObject;
}

namespace tonkerel {

class ScreenAnimator : public engine::Component {
public:
    static constexpr float kOpenSeconds = 0.2f;
    static constexpr float kCloseSeconds = 0.12f;
    static constexpr float kSmallScale = 0.94f;

    // The boolean parameter's name.
    std::string parameterName = "isOpen";
    engine::GameObject* content = nullptr;

    // An unknown parameter name is logged and ignored.
    void setBool(std::string_view name, bool value);
    bool getBool(std::string_view name) const;

protected:
    void onDestroy() override;

private:
    engine::GameObject& moving() const;
    void setScale(float scale) const;

    bool open_ = false;
};

}  // namespace tonkerel
