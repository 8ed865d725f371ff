// The player's settings file, "settings.json" in the data folder: the keys of the four lanes,
// what the built-in ad networks do ("ads": "fill", "nofill", "skip" or "fail"), the web
// addresses the menu opens ("links": {"developerPage", "support", "store"}), and, when the
// player adds one, a "backend" object over the shipped backend settings ({"url", "keys":
// [{"key", "secret"}...], "device_password"}; "url": "" plays offline).
// A missing file is written with the defaults so there is one to edit; a bad value is logged
// and its default kept. Lane keys that share a key, or take one the game uses otherwise (the
// back key, P, F11, Space and Return, which press the focused control), are refused as a whole
// for the defaults; so is a file past kMaxFileBytes.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include <nlohmann/json.hpp>

#include "app/midi_keyboard.h"
#include "backend/backend_settings.h"
#include "engagement/house_ad_behaviour.h"
#include "screens/main_menu_controller.h"
#include "engine/input/key.h"

namespace engine {
class Resources;
}

namespace tonkerel {

struct GameSettings {
    static constexpr const char* kFileName = "settings.json";
    // A settings file of the player's own is a few hundred bytes; anything past this is not one.
    static constexpr std::size_t kMaxFileBytes = 256 * 1024;

    std::array<engine::Key, 4> laneKeys{engine::Key::D, engine::Key::F, engine::Key::J, engine::Key::K};
    // The MIDI notes that play the four lanes ("midiLanes": names such as "C4", or MIDI numbers);
    // a bad one keeps its default, four that are not all different are refused together.
    std::array<int, 4> midiLaneNotes = MidiKeyboard::kDefaultLaneNotes;
    HouseAdBehaviour ads = HouseAdBehaviour::Fill;
    MainMenuController::Links links;
    // The file's "backend" object as written; null when it has none.
    nlohmann::json backend;

    // From the current engine's data folder.
    static GameSettings load();
    static GameSettings parse(const std::string& text);
    std::string toJson() const;

    // The shipped backend settings with the file's "backend" object over them.
    BackendSettings backendSettings(const engine::Resources& resources) const;
    // Whether the file names a backend address itself.
    bool choosesBackend() const { return backend.is_object() && backend.contains("url"); }
};

}  // namespace tonkerel
