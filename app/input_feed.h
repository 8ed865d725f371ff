// The one way events reach a headless play: the bot and a script both push through here, and
// everything pushed can be recorded as a script that replays the same play. Touches and keys
// go to the engine's input for the next frame; a press of the start control is held until
// that frame too, so a replay presses it at exactly the same point.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/input_script.h"

namespace engine {
class Input;
class Time;
}  // namespace engine

namespace tonkerel {

class GameController;

class InputFeed {
public:
    InputFeed(engine::Input& input, const engine::Time& time, double step);

    void record(bool on) { recording_ = on; }
    const std::vector<ScriptEvent>& recorded() const { return recorded_; }

    void push(const ScriptEvent& event);
    // What became of an act on a song of the shown list.
    enum class SongAct { Done, NotShownYet, Locked };
    // Which control of a song's row an act presses.
    enum class SongControl { Play, Like, Menu };
    // Acts on song `number` of the shown list: its play control, its favourite mark or its own
    // menu. NotShownYet while that song's row is not on screen yet (the list is brought to it).
    std::function<SongAct(int number, SongControl control)> songAction;
    // The acts on songs that could not be done, one line each ("song 5 of the list is locked").
    const std::vector<std::string>& songActFailures() const { return songActFailures_; }
    // Before each frame: presses the start control and clicks the named controls asked for.
    void applyPending(GameController& controller);

private:
    void applySongActions();

    engine::Input& input_;
    const engine::Time& time_;
    double step_;
    bool recording_ = false;
    bool startPending_ = false;
    std::vector<std::string> tapsPending_;
    struct SongPending {
        int number;
        SongControl control;
        int frames;
    };
    std::vector<SongPending> songsPending_;
    std::vector<std::string> songActFailures_;
    std::vector<ScriptEvent> recorded_;
};

}  // namespace tonkerel
