#include "app/game_settings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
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

// A save reads the file again only to compare it; its bad keys were told when it was loaded.
thread_local bool quiet = false;

void warn(const std::string& text) {
    if (!quiet) engine::Log::warning(text);
}

// Every key the game owns that the player has not changed since the file said it keeps the
// file's own text, bad or not; inside objects key by key, so a hand-written extra stays too.
nlohmann::json merged(const nlohmann::json& file, const nlohmann::json& asRead, const nlohmann::json& now) {
    if (now == asRead) return file;
    if (!now.is_object() || !file.is_object()) return now;
    nlohmann::json result = file;
    for (const auto& [key, value] : now.items()) {
        const auto written = file.find(key);
        const auto read = asRead.is_object() ? asRead.find(key) : asRead.end();
        result[key] = written == file.end() || read == asRead.end() ? value : merged(*written, *read, value);
    }
    return result;
}

// Each address is kept only when it is a web or mail address: the menu hands it to the system.
void readLinks(const nlohmann::json& root, MainMenuController::Links& links) {
    const auto found = root.find("links");
    if (found == root.end()) return;
    if (!found->is_object()) {
        warn("Settings: \"links\" must be an object; the default addresses are used");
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
            warn(std::string("Settings: links.") + key + " must be an http(s) or mailto address; keeping " + *target);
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
        warn("Settings: \"midiLanes\" must list four notes; the lanes keep " + noteList(notes));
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
            warn("Settings: MIDI lane " + std::to_string(i + 1) + " note " + value.dump() +
                                 " is not a note; keeping " + PianoNoteName::format(notes[i]));
        }
    }
    for (std::size_t i = 1; i < 4; ++i) {
        if (std::find(read.begin(), read.begin() + static_cast<long>(i), read[i]) == read.begin() + static_cast<long>(i))
            continue;
        warn("Settings: the note " + PianoNoteName::format(read[i]) + " is given to two MIDI lanes; the lanes keep " +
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
        case engine::Key::F3: return "the performance overlay key";
        case engine::Key::Tab: return "the key that moves the focus";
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

// The settings file's text, unless it is larger than any settings file needs (then nothing,
// with a warning): read only up to the cap, so a huge or endless file costs no more than that.
std::optional<std::string> readCapped(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string text(GameSettings::kMaxFileBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() <= GameSettings::kMaxFileBytes) return text;
    warn(std::string("Settings: ") + GameSettings::kFileName + " is larger than " +
                         std::to_string(GameSettings::kMaxFileBytes / 1024) + " KB; the defaults are used");
    return std::nullopt;
}

std::string shortNumber(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// A number from `low` to `high` (whole when `whole`), else one line and the default kept.
template <class T>
void readNumber(const nlohmann::json& root, const char* key, const std::string& where, T low, T high,
                bool whole, T& target) {
    const auto found = root.find(key);
    if (found == root.end()) return;
    const bool number = whole ? found->is_number_integer() : found->is_number();
    const double value = number ? found->get<double>() : 0.0;
    if (number && value >= static_cast<double>(low) && value <= static_cast<double>(high)) {
        target = static_cast<T>(value);
        return;
    }
    warn("Settings: \"" + where + "\" must be a " + (whole ? "whole number" : "number") + " from " +
                         shortNumber(low) + " to " + shortNumber(high) + "; keeping " + shortNumber(target));
}

void readFlag(const nlohmann::json& root, const char* key, bool& target) {
    const auto found = root.find(key);
    if (found == root.end()) return;
    if (found->is_boolean()) {
        target = found->get<bool>();
        return;
    }
    warn(std::string("Settings: \"") + key + "\" must be true or false; keeping " +
                         (target ? "true" : "false"));
}

void readVolumes(const nlohmann::json& root, GameSettings::Volumes& volumes) {
    const auto found = root.find("volumes");
    if (found == root.end()) return;
    if (!found->is_object()) {
        warn("Settings: \"volumes\" must be an object; the volumes keep their defaults");
        return;
    }
    for (auto [key, target] : {std::pair{"notes", &volumes.notes}, std::pair{"effects", &volumes.effects},
                               std::pair{"music", &volumes.music}})
        readNumber(*found, key, std::string("volumes.") + key, 0.0f, 1.0f, false, *target);
}

// The sound card takes its buffer in powers of two.
void readAudioBuffer(const nlohmann::json& root, int& frames) {
    int read = frames;
    readNumber(root, "audioBufferFrames", "audioBufferFrames", GameSettings::kMinAudioBuffer,
               GameSettings::kMaxAudioBuffer, true, read);
    if ((read & (read - 1)) == 0) {
        frames = read;
        return;
    }
    warn("Settings: \"audioBufferFrames\" must be a power of two; keeping " + std::to_string(frames));
}

void readChoices(const nlohmann::json& root, GameSettings& settings) {
    readVolumes(root, settings.volumes);
    readFlag(root, "fullscreen", settings.fullscreen);
    readFlag(root, "vsync", settings.vsync);
    readNumber(root, "frameCap", "frameCap", GameSettings::kMinFrameCap, GameSettings::kMaxFrameCap, true,
               settings.frameCap);
    readNumber(root, "uiScale", "uiScale", GameSettings::kMinUiScale, GameSettings::kMaxUiScale, false,
               settings.uiScale);
    readFlag(root, "reducedMotion", settings.reducedMotion);
    readFlag(root, "highContrast", settings.highContrast);
    readAudioBuffer(root, settings.audioBufferFrames);
    readNumber(root, "calibrationMs", "calibrationMs", -GameSettings::kMaxCalibrationMs,
               GameSettings::kMaxCalibrationMs, false, settings.calibrationMs);
}

}  // namespace

// Four keys that each play their own lane, and nothing else; otherwise the reason.
std::string GameSettings::laneKeysProblem(const std::array<engine::Key, 4>& keys) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (const char* use = otherUseOf(keys[i]))
            return std::string("lane ") + std::to_string(i + 1) + " key " + engine::keyName(keys[i]) + " is " + use;
        if (std::find(keys.begin(), keys.begin() + static_cast<long>(i), keys[i]) != keys.begin() + static_cast<long>(i))
            return std::string("the key ") + engine::keyName(keys[i]) + " is given to two lanes";
    }
    return "";
}

GameSettings GameSettings::parse(const std::string& text) {
    GameSettings settings;
    nlohmann::json root;
    std::string error;
    if (!JsonUtil::TryParse(text, root, &error) || !root.is_object()) {
        warn(std::string("Settings are not readable, the defaults are used: ") +
                             (error.empty() ? "not an object" : error));
        return settings;
    }
    const auto ads = root.find("ads");
    if (ads != root.end()) {
        const auto behaviour = ads->is_string() ? parseHouseAdBehaviour(ads->get<std::string>()) : std::nullopt;
        if (behaviour) {
            settings.ads = *behaviour;
        } else {
            warn("Settings: \"ads\" must be fill, nofill, skip or fail; keeping fill");
        }
    }
    readLinks(root, settings.links);
    readMidiLanes(root, settings.midiLaneNotes);
    readChoices(root, settings);
    if (const auto backend = root.find("backend"); backend != root.end()) {
        if (backend->is_object()) {
            settings.backend = *backend;
        } else {
            warn(
                "Settings: \"backend\" must be an object; the shipped backend settings are used");
        }
    }
    const auto lanes = root.find("laneKeys");
    if (lanes == root.end()) return settings;
    if (!lanes->is_array() || lanes->size() != 4) {
        warn("Settings: \"laneKeys\" must list four keys; the defaults are used");
        return settings;
    }
    for (std::size_t i = 0; i < 4; ++i) {
        const nlohmann::json& name = (*lanes)[i];
        const engine::Key key = name.is_string() ? engine::keyFromName(name.get<std::string>().c_str())
                                                 : engine::Key::Unknown;
        if (key == engine::Key::Unknown) {
            warn("Settings: lane " + std::to_string(i + 1) + " key " + name.dump() +
                                 " is not a key; keeping " + engine::keyName(settings.laneKeys[i]));
            continue;
        }
        settings.laneKeys[i] = key;
    }
    if (const std::string problem = laneKeysProblem(settings.laneKeys); !problem.empty()) {
        settings.laneKeys = GameSettings().laneKeys;
        warn("Settings: " + problem + "; the lanes keep " + keyList(settings.laneKeys));
    }
    return settings;
}

nlohmann::json GameSettings::owned() const {
    nlohmann::json keys = nlohmann::json::array();
    for (engine::Key key : laneKeys) keys.push_back(engine::keyName(key));
    const nlohmann::json linkTable = {{"developerPage", links.developerPage}, {"support", links.support}, {"store", links.store}};
    nlohmann::json root{
        {"laneKeys", keys}, {"ads", houseAdBehaviourName(ads)}, {"links", linkTable}};
    for (int note : midiLaneNotes) root["midiLanes"].push_back(PianoNoteName::format(note));
    // Two decimals, as a player would write them, not a float's long tail.
    const auto tidy = [](float value) { return std::round(static_cast<double>(value) * 100.0) / 100.0; };
    root["volumes"] = {{"notes", tidy(volumes.notes)}, {"effects", tidy(volumes.effects)}, {"music", tidy(volumes.music)}};
    root["fullscreen"] = fullscreen;
    root["vsync"] = vsync;
    root["frameCap"] = frameCap;
    root["uiScale"] = tidy(uiScale);
    root["reducedMotion"] = reducedMotion;
    root["highContrast"] = highContrast;
    root["audioBufferFrames"] = audioBufferFrames;
    root["calibrationMs"] = tidy(calibrationMs);
    // Only what the player wrote: the shipped backend settings stay in the content folder.
    if (backend.is_object()) root["backend"] = backend;
    return root;
}

std::string GameSettings::toJson() const {
    return owned().dump(2) + "\n";
}

std::string GameSettings::mergedInto(const std::optional<std::string>& fileText) const {
    nlohmann::json file;
    if (!fileText || !JsonUtil::TryParse(*fileText, file, nullptr) || !file.is_object()) return toJson();
    quiet = true;
    const nlohmann::json asRead = parse(*fileText).owned();
    quiet = false;
    return merged(file, asRead, owned()).dump(2) + "\n";
}

BackendSettings GameSettings::backendSettings(const engine::Resources& resources) const {
    BackendSettings settings = BackendSettings::shipped(resources);
    if (backend.is_object()) settings.apply(backend, std::string(kFileName) + ": backend");
    return settings;
}

bool GameSettings::save() const {
    // A file too large to read is replaced whole, as loading it said.
    quiet = true;
    const std::optional<std::string> text = FileManager::isFileExist(kFileName) ? fileText() : std::nullopt;
    quiet = false;
    if (FileManager::writeText(kFileName, mergedInto(text))) return true;
    engine::Log::warning(std::string("Settings: ") + kFileName + " could not be written; the choices last this run only");
    return false;
}

std::optional<std::string> GameSettings::fileText() {
    const std::optional<std::filesystem::path> path = engine::Engine::current().dataFolder().resolve(kFileName);
    return path ? readCapped(*path) : std::nullopt;
}

GameSettings GameSettings::load() {
    if (!FileManager::isFileExist(kFileName)) {
        GameSettings defaults;
        FileManager::writeText(kFileName, defaults.toJson());
        return defaults;
    }
    const std::optional<std::string> text = fileText();
    return text ? parse(*text) : GameSettings();
}

}  // namespace tonkerel
