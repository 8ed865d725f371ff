// The hub of the main scene: it publishes its instance as it is created, tracks the screen the
// player is on, and (with the progress store) owns every key of the player's progress.
#pragma once

#include "engine/core/component.h"
#include "progress/screen_type.h"

namespace tonkerel {

class GameDataManager : public engine::Component {
public:
    // The live hub, or nullptr before the main scene has made one.
    static GameDataManager* instance() { return instance_; }

    ScreenType currentScreen = ScreenType::MAIN_MENU_SCREEN;
    // Revivals used in the current play; a play allows two.
    int revivalCount = 0;

protected:
    void awake() override;
    void onDestroy() override;

private:
    static GameDataManager* instance_;
};

}  // namespace tonkerel
