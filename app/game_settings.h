// The player's settings file, "settings.json" in the data folder: the keys of the four lanes,
// what the built-in ad networks do ("ads": "fill", "nofill", "skip" or "fail"), the web
// addresses the menu opens ("links": {"developerPage", "support", "store"}), and, when the
// player adds one, a "backend" object over the shipped backend settings ({"url", "keys":
// [{"key", "secret"}...], "device_password"}; "url": "" plays offline).
// The player's own choices sit beside them: "volumes" {"notes", "effects", "music"} from 0 to 1,
// "fullscreen", "vsync" (else the frames are held to "frameCap" a second), "uiScale" (the
// menus from 0.8 to 1.5), "reducedMotion", "highContrast", "audioBufferFrames" (the sound
// card's buffer, a power of two from 64 to 2048) and "calibrationMs" (how late the player's
// taps fall after what they hear; the notes sound that much earlier).
// A missing file is written with the defaults so there is one to edit; a bad value is logged
// (one line per key) and its default kept. A save replaces only the keys whose setting changed
// since the file said it: keys the game does not know, and a bad value the player has not
// changed in the game, stay as the file has them (keys in alphabetical order). Lane keys that share a key, or take one the game uses otherwise (the
// back key, P, F11, Space and Return, which press the focused control), are refused as a whole
// for the defaults; so is a file past kMaxFileBytes.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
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

    static constexpr float kMinUiScale = 0.8f;
    static constexpr float kMaxUiScale = 1.5f;
    static constexpr int kMinFrameCap = 30;
    static constexpr int kMaxFrameCap = 240;
    static constexpr int kMinAudioBuffer = 64;
    static constexpr int kMaxAudioBuffer = 2048;
    // Past this a tap is no longer an answer to the click it follows.
    static constexpr float kMaxCalibrationMs = 200.0f;

    struct Volumes {
        float notes = 1.0f;
        float effects = 1.0f;
        float music = 1.0f;
        bool operator==(const Volumes&) const = default;
    };

    std::array<engine::Key, 4> laneKeys{engine::Key::D, engine::Key::F, engine::Key::J, engine::Key::K};
    // The MIDI notes that play the four lanes ("midiLanes": names such as "C4", or MIDI numbers);
    // a bad one keeps its default, four that are not all different are refused together.
    std::array<int, 4> midiLaneNotes = MidiKeyboard::kDefaultLaneNotes;
    HouseAdBehaviour ads = HouseAdBehaviour::Fill;
    MainMenuController::Links links;
    // The file's "backend" object as written; null when it has none.
    nlohmann::json backend;
    Volumes volumes;
    bool fullscreen = false;
    bool vsync = true;
    int frameCap = 60;
    float uiScale = 1.0f;
    bool reducedMotion = false;
    bool highContrast = false;
    int audioBufferFrames = 256;
    float calibrationMs = 0.0f;

    // From the current engine's data folder.
    static GameSettings load();
    static GameSettings parse(const std::string& text);
    // The keys this struct owns, and nothing else.
    std::string toJson() const;
    // A settings file's text with only the changed settings replaced (see above); nothing or an
    // unreadable text: toJson().
    std::string mergedInto(const std::optional<std::string>& fileText) const;
    // Over the file in the current engine's data folder, as mergedInto says; false (logged) when
    // it cannot be written.
    bool save() const;
    // Why four lane keys cannot be used (two lanes on one key, a key the game answers to
    // otherwise); empty when they can.
    static std::string laneKeysProblem(const std::array<engine::Key, 4>& keys);

    // The shipped backend settings with the file's "backend" object over them.
    BackendSettings backendSettings(const engine::Resources& resources) const;
    // Whether the file names a backend address itself.
    bool choosesBackend() const { return backend.is_object() && backend.contains("url"); }

private:
    nlohmann::json owned() const;
    // The file's text, capped at kMaxFileBytes (else nothing, logged).
    static std::optional<std::string> fileText();
};

}  // namespace tonkerel
