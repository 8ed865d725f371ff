// Timed touches and keys as text, one event a line, for scripted and recorded plays:
//   <seconds> down|move|up|cancel <finger> <x> <y>    screen pixels, origin bottom left
//   <seconds> key down|up <KEY>                        "P", "Escape", "D", ...
//   <seconds> start                                    presses the start control
//   <seconds> tap <NAME>                               clicks the shown control of that name
//   <seconds> type <TEXT>                              types the rest of the line (a focused field takes it)
//   <seconds> play|like <N>                            the play control or favourite mark of song N of the shown list
//   <seconds> menu <N>                                 the menu control of song N of the shown list
//   <seconds> focus lost|back                          the window loses or gets back the focus
// Blank lines and lines starting with '#' are skipped. An event applies at the start of the
// first frame that begins at or after its time; a down of a finger still down moves it. A
// number out of the bounds below (or NaN, or infinite) fails the script, naming its line.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/input/key.h"

namespace tonkerel {

struct ScriptEvent {
    enum class Kind { Down, Move, Up, Cancel, KeyDown, KeyUp, Start, Tap, Type, PlaySong, LikeSong, SongMenu, FocusLost, FocusBack };
    double time = 0.0;
    Kind kind = Kind::Down;
    // The finger of a touch; the song's number in the list for play and like.
    int finger = 0;
    engine::Vec2 position{};
    engine::Key key = engine::Key::Unknown;
    // The control a tap clicks, by its object's name; or the text typed.
    std::string control = {};

    bool operator==(const ScriptEvent&) const = default;
};

class InputScript {
public:
    // What a line may hold: times up to a day (a run's longest), fingers 0 to 99, positions
    // within a hundred thousand pixels of the screen's corner, songs numbered up to 100,000.
    static constexpr double kLatestSeconds = 24 * 60 * 60;
    static constexpr int kMostFingers = 100;
    static constexpr double kFarthestPixels = 100000.0;
    static constexpr int kMostSongs = 100000;

    // The events in time order, or nothing with `error` naming the line that is wrong.
    static std::optional<std::vector<ScriptEvent>> parse(const std::string& text, std::string* error);
    static std::string format(const std::vector<ScriptEvent>& events);
    // The 1-based frame an event applies at, for frames of `step` seconds.
    static std::uint64_t frameOf(double time, double step);
};

}  // namespace tonkerel
