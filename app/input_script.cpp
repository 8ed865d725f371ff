#include "app/input_script.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <type_traits>
#include <sstream>

#include "engine/core/number_text.h"

namespace tonkerel {
namespace {

const char* touchWord(ScriptEvent::Kind kind) {
    switch (kind) {
        case ScriptEvent::Kind::Down: return "down";
        case ScriptEvent::Kind::Move: return "move";
        case ScriptEvent::Kind::Up: return "up";
        case ScriptEvent::Kind::Cancel: return "cancel";
        default: return nullptr;
    }
}

// The next word as a number within bounds; `why` names the field when it is not one.
template <typename Number>
bool readNumber(std::istringstream& in, const char* field, double lowest, double highest, Number& value,
                std::string& why) {
    std::string word;
    if (!(in >> word)) {
        why = std::string(field) + " is missing";
        return false;
    }
    std::string reason;
    if constexpr (std::is_integral_v<Number>) {
        const auto number = engine::NumberText::parseInteger(word, static_cast<std::int64_t>(lowest),
                                                             static_cast<std::int64_t>(highest), reason);
        if (number) value = static_cast<Number>(*number);
    } else {
        const auto number = engine::NumberText::parse(word, lowest, highest, reason);
        if (number) value = static_cast<Number>(*number);
    }
    if (!reason.empty()) why = std::string(field) + ": " + reason;
    return reason.empty();
}

bool parseLine(const std::string& line, ScriptEvent& event, std::string& why) {
    std::istringstream in(line);
    std::string word;
    if (!readNumber(in, "the time in seconds", 0.0, InputScript::kLatestSeconds, event.time, why)) return false;
    if (!(in >> word)) {
        why = "an action follows the time";
        return false;
    }
    if (word == "start") {
        event.kind = ScriptEvent::Kind::Start;
    } else if (word == "tap") {
        event.kind = ScriptEvent::Kind::Tap;
        // A control's name is one word of printable characters, as the scene names them.
        const auto printable = [](unsigned char c) { return c > 0x20 && c != 0x7f; };
        if (!(in >> event.control) ||
            !std::all_of(event.control.begin(), event.control.end(), printable)) {
            why = "tap takes the name of a control";
            return false;
        }
    } else if (word == "play" || word == "like" || word == "menu") {
        event.kind = word == "play"   ? ScriptEvent::Kind::PlaySong
                     : word == "like" ? ScriptEvent::Kind::LikeSong
                                      : ScriptEvent::Kind::SongMenu;
        if (!readNumber(in, "the song's number in the list", 1, InputScript::kMostSongs, event.finger, why))
            return false;
    } else if (word == "type") {
        event.kind = ScriptEvent::Kind::Type;
        std::getline(in >> std::ws, event.control);
        // The text runs to the end of the line, less the line's own trailing blanks.
        event.control.erase(event.control.find_last_not_of(" \t\r") + 1);
        if (event.control.empty()) {
            why = "type takes the text to type";
            return false;
        }
        return true;
    } else if (word == "focus") {
        std::string what;
        if (!(in >> what) || (what != "lost" && what != "back")) {
            why = "focus takes lost or back";
            return false;
        }
        event.kind = what == "lost" ? ScriptEvent::Kind::FocusLost : ScriptEvent::Kind::FocusBack;
    } else if (word == "key") {
        std::string direction, name;
        if (!(in >> direction >> name) || (direction != "down" && direction != "up")) {
            why = "key takes down|up and a key name";
            return false;
        }
        event.kind = direction == "down" ? ScriptEvent::Kind::KeyDown : ScriptEvent::Kind::KeyUp;
        event.key = engine::keyFromName(name.c_str());
        if (event.key == engine::Key::Unknown) {
            why = "unknown key " + name;
            return false;
        }
    } else {
        static const std::pair<const char*, ScriptEvent::Kind> kinds[] = {
            {"down", ScriptEvent::Kind::Down}, {"move", ScriptEvent::Kind::Move},
            {"up", ScriptEvent::Kind::Up}, {"cancel", ScriptEvent::Kind::Cancel}};
        auto found = std::find_if(std::begin(kinds), std::end(kinds),
                                  [&](const auto& k) { return word == k.first; });
        if (found == std::end(kinds)) {
            why = "unknown action " + word;
            return false;
        }
        event.kind = found->second;
        constexpr double kFar = InputScript::kFarthestPixels;
        if (!readNumber(in, "the finger", 0, InputScript::kMostFingers - 1, event.finger, why) ||
            !readNumber(in, "x", -kFar, kFar, event.position.x, why) ||
            !readNumber(in, "y", -kFar, kFar, event.position.y, why)) {
            why = word + " takes a finger, x and y: " + why;
            return false;
        }
    }
    if (in >> word) {
        why = "unexpected " + word;
        return false;
    }
    return true;
}

}  // namespace

std::optional<std::vector<ScriptEvent>> InputScript::parse(const std::string& text, std::string* error) {
    std::vector<ScriptEvent> events;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        const auto first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') continue;
        ScriptEvent event;
        std::string why;
        if (!parseLine(line, event, why)) {
            if (error) *error = "line " + std::to_string(number) + ": " + why;
            return std::nullopt;
        }
        events.push_back(event);
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.time < b.time; });
    return events;
}

std::string InputScript::format(const std::vector<ScriptEvent>& events) {
    std::string text;
    char line[128];
    for (const ScriptEvent& e : events) {
        if (e.kind == ScriptEvent::Kind::Start) {
            std::snprintf(line, sizeof line, "%.9f start\n", e.time);
        } else if (e.kind == ScriptEvent::Kind::Tap) {
            std::snprintf(line, sizeof line, "%.9f tap ", e.time);
            text += line + e.control + "\n";
            continue;
        } else if (e.kind == ScriptEvent::Kind::PlaySong || e.kind == ScriptEvent::Kind::LikeSong ||
                   e.kind == ScriptEvent::Kind::SongMenu) {
            std::snprintf(line, sizeof line, "%.9f %s %d\n", e.time,
                          e.kind == ScriptEvent::Kind::PlaySong   ? "play"
                          : e.kind == ScriptEvent::Kind::LikeSong ? "like"
                                                                  : "menu",
                          e.finger);
        } else if (e.kind == ScriptEvent::Kind::Type) {
            std::snprintf(line, sizeof line, "%.9f type ", e.time);
            text += line + e.control + "\n";
            continue;
        } else if (e.kind == ScriptEvent::Kind::FocusLost || e.kind == ScriptEvent::Kind::FocusBack) {
            std::snprintf(line, sizeof line, "%.9f focus %s\n", e.time,
                          e.kind == ScriptEvent::Kind::FocusLost ? "lost" : "back");
        } else if (e.kind == ScriptEvent::Kind::KeyDown || e.kind == ScriptEvent::Kind::KeyUp) {
            std::snprintf(line, sizeof line, "%.9f key %s %s\n", e.time,
                          e.kind == ScriptEvent::Kind::KeyDown ? "down" : "up", engine::keyName(e.key));
        } else {
            // Nine significant digits round-trip a float exactly.
            std::snprintf(line, sizeof line, "%.9f %s %d %.9g %.9g\n", e.time, touchWord(e.kind),
                          e.finger, e.position.x, e.position.y);
        }
        text += line;
    }
    return text;
}

std::uint64_t InputScript::frameOf(double time, double step) {
    // A thousandth of a frame of slack absorbs the rounding of times written as text; a time no
    // run reaches (or not a number at all) gives a frame no run reaches, never a wrapped one.
    const double frames = std::ceil(time / step - 1e-3);
    if (!(frames < 1e18)) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(std::max(0.0, frames)) + 1;
}

}  // namespace tonkerel
