#include "app/game_settings.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "app/piano_note_name.h"
#include "engine/platform/data_folder.h"
#include "framework/json_util.h"
#include "progress/file_manager.h"

namespace tonkerel {

namespace {

// Each address is kept only when it is a web or mail address: the menu hands it to the system.
void readLinks(const nlohmann::json& root, MainMenuController::Links& links) {
    const auto found = root.find("links");
    if (found == root.end()) return;
    if (!found->is_object()) {
        engine::Log::warning("Settings: \"links\" must be an object; the default addresses are used");
        return;
    }
    for (auto [key, target] : {std::pair{"developerPage", &links.developerPage}, std::pair{"support", &links.support},
                               std::pair{"store", &links.store}}) {
        const auto value = found->find(key);
        if (value == found->end()) continue;
        const std::string text = value->is_string() ? value->get<std::string>() : std::string();
        const bool usable = text.rfind("https://", 0) == 0 || text.rfind("http://", 0) == 0 || text.rfind("mailto:", 0) == 0;
        if (usable) {
            *target = text;
        } else {
            engine::Log::warning(std::string("Settings: links.") + key + " must be an http(s) or mailto address; keeping " + *target);
        }
    }
}

std::string noteList(const std::array<int, 4>& notes) {
    std::string names;
    for (int note : notes) names += (names.empty() ? "" : ", ") + PianoNoteName::format(note);
    return names;
}

void readMidiLanes(const nlohmann::json& root, std::array<int, 4>& notes) {
    const auto found = root.find("midiLanes");
    if (found == root.end()) return;
    if (!found->is_array() || found->size() != 4) {
        engine::Log::warning("Settings: \"midiLanes\" must list four notes; the lanes keep " + noteList(notes));
        return;
    }
    std::array<int, 4> read = notes;
    for (std::size_t i = 0; i < 4; ++i) {
        const nlohmann::json& value = (*found)[i];
        std::optional<int> note;
        if (value.is_string()) note = PianoNoteName::parse(value.get<std::string>());
        if (value.is_number_integer() && value.get<long long>() >= 0 && value.get<long long>() <= 127) note = value.get<int>();
        if (note) {
            read[i] = *note;
        } else {
            engine::Log::warning("Settings: MIDI lane " + std::to_string(i + 1) + " note " + value.dump() +
                                 " is not a note; keeping " + PianoNoteName::format(notes[i]));
        }
    }
    for (std::size_t i = 1; i < 4; ++i) {
        if (std::find(read.begin(), read.begin() + static_cast<long>(i), read[i]) == read.begin() + static_cast<long>(i))
            continue;
        engine::Log::warning("Settings: the note " + PianoNoteName::format(read[i]) + " is given to two MIDI lanes; the lanes keep " +
                             noteList(notes));
        return;
    }
    notes = read;
}

// Keys the game already answers to; a lane on one of them would do two things at once.
const char* otherUseOf(engine::Key key) {
    switch (key) {
        case engine::Key::Escape: return "the back key";
        case engine::Key::P: return "the pause key";
        case engine::Key::F11: return "the fullscreen key";
        case engine::Key::Space:
        case engine::Key::Return: return "a key that presses the focused control";
        default: return nullptr;
    }
}

std::string keyList(const std::array<engine::Key, 4>& keys) {
    std::string names;
    for (engine::Key key : keys) names += std::string(names.empty() ? "" : ", ") + engine::keyName(key);
    return names;
}

// Four keys that each play their own lane, and nothing else; otherwise the reason.
std::string laneKeysProblem(const std::array<engine::Key, 4>& keys) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (const char* use = otherUseOf(keys[i]))
            return std::string("lane ") + std::to_string(i + 1) + " key " + engine::keyName(keys[i]) + " is " + use;
        if (std::find(keys.begin(), keys.begin() + static_cast<long>(i), keys[i]) != keys.begin() + static_cast<long>(i))
            return std::string("the key ") + engine::keyName(keys[i]) + " is given to two lanes";
    }
    return "";
}

// The settings file's text, unless it is larger than any settings file needs (then nothing,
// with a warning): read only up to the cap, so a huge or endless file costs no more than that.
std::optional<std::string> readCapped(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string text(GameSettings::kMaxFileBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() <= GameSettings::kMaxFileBytes) return text;
    engine::Log::warning(std::string("Settings: ") + GameSettings::kFileName + " is larger than " +
                         std::to_string(GameSettings::kMaxFileBytes / 1024) + " KB; the defaults are used");
    return std::nullopt;
}

}  // namespace

GameSettings GameSettings::parse(const std::string& text) {
    GameSettings settings;
    nlohmann::json root;
    std::string error;
    if (!JsonUtil::TryParse(text, root, &error) || !root.is_object()) {
        engine::Log::warning(std::string("Settings are not readable, the defaults are used: ") +
                             (error.empty() ? "not an object" : error));
        return settings;
    }
    const auto ads = root.find("ads");
    if (ads != root.end()) {
        const auto behaviour = ads->is_string() ? parseHouseAdBehaviour(ads->get<std::string>()) : std::nullopt;
        if (behaviour) {
            settings.ads = *behaviour;
        } else {
            engine::Log::warning("Settings: \"ads\" must be fill, nofill, skip or fail; keeping fill");
        }
    }
    readLinks(root, settings.links);
    readMidiLanes(root, settings.midiLaneNotes);
    if (const auto backend = root.find("backend"); backend != root.end()) {
        if (backend->is_object()) {
            settings.backend = *backend;
        } else {
            engine::Log::warning(
                "Settings: \"backend\" must be an object; the shipped backend settings are used");
        }
    }
    const auto lanes = root.find("laneKeys");
    if (lanes == root.end()) return settings;
    if (!lanes->is_array() || lanes->size() != 4) {
        engine::Log::warning("Settings: \"laneKeys\" must list four keys; the defaults are used");
        return settings;
    }
    for (std::size_t i = 0; i < 4; ++i) {
        const nlohmann::json& name = (*lanes)[i];
        const engine::Key key = name.is_string() ? engine::keyFromName(name.get<std::string>().c_str())
                                                 : engine::Key::Unknown;
        if (key == engine::Key::Unknown) {
            engine::Log::warning("Settings: lane " + std::to_string(i + 1) + " key " + name.dump() +
                                 " is not a key; keeping " + engine::keyName(settings.laneKeys[i]));
            continue;
        }
        settings.laneKeys[i] = key;
    }
    if (const std::string problem = laneKeysProblem(settings.laneKeys); !problem.empty()) {
        settings.laneKeys = GameSettings().laneKeys;
        engine::Log::warning("Settings: " + problem + "; the lanes keep " + keyList(settings.laneKeys));
    }
    return settings;
}

std::string GameSettings::toJson() const {
    nlohmann::json keys = nlohmann::json::array();
    for (engine::Key key : laneKeys) keys.push_back(engine::keyName(key));
    const nlohmann::json linkTable = {{"developerPage", links.developerPage}, {"support", links.support}, {"store", links.store}};
    nlohmann::json root{
        {"laneKeys", keys}, {"ads", houseAdBehaviourName(ads)}, {"links", linkTable}};
    for (int note : midiLaneNotes) root["midiLanes"].push_back(PianoNoteName::format(note));
    // Only what the player wrote: the shipped backend settings stay in the content folder.
    if (backend.is_object()) root["backend"] = backend;
    return root.dump(2) + "\n";
}

BackendSettings GameSettings::backendSettings(const engine::Resources& resources) const {
    BackendSettings settings = BackendSettings::shipped(resources);
    if (backend.is_object()) settings.apply(backend, std::string(kFileName) + ": backend");
    return settings;
}

GameSettings GameSettings::load() {
    if (!FileManager::isFileExist(kFileName)) {
        GameSettings defaults;
        FileManager::writeText(kFileName, defaults.toJson());
        return defaults;
    }
    const std::optional<std::filesystem::path> path = engine::Engine::current().dataFolder().resolve(kFileName);
    const std::optional<std::string> text = path ? readCapped(*path) : std::nullopt;
    return text ? parse(*text) : GameSettings();
}

}  // namespace tonkerel
