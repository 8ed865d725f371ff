// The player's settings file, "settings.json" in the data folder: the keys of the four lanes,
// what the built-in ad networks do ("ads": "fill", "nofill", "skip" or "fail"), and the web
// addresses the menu opens ("links": {"developerPage", "support", "store"}).
// A missing file is written with the defaults so there is one to edit; a bad value is logged
// and its default kept.
#pragma once

#include <array>
#include <string>

#include "engagement/house_ad_behaviour.h"
#include "screens/main_menu_controller.h"
#include "engine/input/key.h"

namespace tonkerel {

struct GameSettings {
    static constexpr const char* kFileName = "settings.json";

    std::array<engine::Key, 4> laneKeys{engine::Key::D, engine::Key::F, engine::Key::J, engine::Key::K};
    HouseAdBehaviour ads = HouseAdBehaviour::Fill;
    MainMenuController::Links links;

    // From the current engine's data folder.
    static GameSettings load();
    static GameSettings parse(const std::string& text);
    std::string toJson() const;
};

}  // namespace tonkerel
