#include "engagement/social_button.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/ui/button.h"

namespace tonkerel {

void SocialButton::start() {
    if (auto* button = gameObject().getComponent<engine::Button>())
        button->onClick.addListener([] {});
    const std::string& name = gameObject().name();
    if (std::find(kHiddenNames.begin(), kHiddenNames.end(), name) != kHiddenNames.end())
        gameObject().setActive(false);
}

}  // namespace tonkerel
