// The menus' social-network buttons: the game has no social network, so the ones that would
// sign in or invite through one take themselves away when their button starts, and the others
// (such as "ExitButton") keep their place and do nothing when pressed.
// Depends on the engine's Button.
#pragma once

#include <array>
#include <string_view>

#include "engine/core/component.h"

namespace tonkerel {

class SocialButton : public engine::Component {
public:
    // Objects of these names hide.
    static constexpr std::array<std::string_view, 3> kHiddenNames{
        "FacebookButton", "InviteFacebookButton", "FacebookInfo"};

    void loginFacebook() {}
    void facebookPage() {}

protected:
    void start() override;
};

}  // namespace tonkerel
