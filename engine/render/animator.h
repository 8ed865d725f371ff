// Named animation states with clips written in code, and triggers that switch between them.
// A clip animates a scale factor and a tint that drawing applies on top of the object's own
// transform and colour, so gameplay code stays free to size and place the object.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

struct ScalarKey {
    float time;
    float value;
};

struct ColorKey {
    float time;
    Color value;
};

struct AnimationClip {
    std::string name;
    float length = 0.0f;
    bool loop = false;
    std::vector<ScalarKey> scaleX;
    std::vector<ScalarKey> scaleY;
    std::vector<ScalarKey> alpha;
    std::vector<ColorKey> color;
    // The state to go to when a non-looping clip ends; empty: stay on its last frame.
    std::string next;
};

class Animator : public Component {
public:
    void addState(AnimationClip clip);
    // Puts `clip` in place of the state of its name (added when there is none); a state
    // playing now goes on with the new clip from where it was.
    void replaceState(AnimationClip clip);
    // Setting `trigger` from any state plays `state`.
    void addTrigger(std::string trigger, std::string state);

    bool hasState(std::string_view state) const { return find(state) >= 0; }
    // Plays the state from its start; an unknown name is logged and ignored.
    void play(std::string_view state);
    void setTrigger(std::string_view trigger);

    const std::string& currentState() const;
    float stateTime() const { return time_; }
    bool isFinished() const;
    // Incremented each time a state starts, so observers can count plays cheaply.
    unsigned playCount() const { return playCount_; }

    Vec2 scaleFactor() const { return scale_; }
    Color tint() const { return tint_; }

    // Advances the current state; the frame step calls it with the frame time.
    void advance(float seconds);

protected:
    void update() override;

private:
    int find(std::string_view state) const;
    void evaluate();

    struct Trigger {
        std::string name;
        std::string state;
    };
    std::vector<AnimationClip> states_;
    std::vector<Trigger> triggers_;
    int current_ = -1;
    float time_ = 0.0f;
    unsigned playCount_ = 0;
    Vec2 scale_{1.0f, 1.0f};
    Color tint_{1.0f, 1.0f, 1.0f, 1.0f};
};

}  // namespace engine
