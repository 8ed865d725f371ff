// The one way events reach a headless play: the bot and a script both push through here, and
// everything pushed can be recorded as a script that replays the same play. Touches and keys
// go to the engine's input for the next frame; a press of the start control is held until
// that frame too, so a replay presses it at exactly the same point.
#pragma once

#include <cstdint>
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
    // Before each frame: presses the start control and clicks the named controls asked for.
    void applyPending(GameController& controller);

private:
    engine::Input& input_;
    const engine::Time& time_;
    double step_;
    bool recording_ = false;
    bool startPending_ = false;
    std::vector<std::string> tapsPending_;
    std::vector<ScriptEvent> recorded_;
};

}  // namespace tonkerel
