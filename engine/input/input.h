// Touches, keys and the back key, as a frame sees them. Events (from the window, a script or a
// bot) are queued as they arrive and applied together at the start of the next frame, so a
// frame reads one consistent picture. A touch that begins and ends between two frames is still
// seen as began in one frame and ended in the next; likewise a key pressed and released.
// Every event keeps its own timestamp. The windowed frame loop also tells at which instant it
// gathered a frame's events (on the EventClock that stamped them), so the game can tell how
// long before the frame each one happened and answer it as of that instant.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/key.h"
#include "engine/input/touch.h"

namespace engine {

class Input {
public:
    Input();

    // Applies queued events; called by the engine as a frame starts.
    void beginFrame();

    // An event older than this counts as this old (a stalled frame, a lost clock).
    static constexpr double kLongestAge = 0.1;
    // The instant the next frame's events were gathered, on the clock that stamped them; the
    // windowed frame loop sets it each time it polls.
    void setPollInstant(double seconds) { pollInstant_ = seconds; }
    // This frame's instant. Unset when its events carry the frame's own time (scripted and
    // headless input): they then count as happening at the frame.
    std::optional<double> frameInstant() const { return frameInstant_; }
    // How long before this frame's instant an event stamped `timestamp` happened: 0 without an
    // instant, never below 0 nor above kLongestAge.
    double ageOf(double timestamp) const;

    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& touch(int index) const { return touches_[static_cast<std::size_t>(index)]; }
    const std::vector<Touch>& touches() const { return touches_; }

    bool getKey(Key key) const { return keys_[index(key)].held; }
    bool getKeyDown(Key key) const { return keys_[index(key)].down; }
    bool getKeyUp(Key key) const { return keys_[index(key)].up; }
    // Times the key went down this frame, the system's repeats of a held key included: editing
    // keys act on each, as a burst of presses can reach the window as one press and its repeats.
    int getKeyPresses(Key key) const { return keys_[index(key)].presses; }
    // Escape stands for the phone's back key; Backspace stays free for editing text.
    bool backKeyDown() const { return getKeyDown(Key::Escape); }
    bool backKeyUp() const { return getKeyUp(Key::Escape); }
    double keyTimestamp(Key key) const { return keys_[index(key)].timestamp; }
    // UTF-8 text typed since the previous frame (the window's text input), for input fields.
    const std::string& typedText() const { return typed_; }
    // Mouse wheel or touchpad notches turned since the previous frame (y up: away from the
    // player), and the pointer's screen position then.
    Vec2 wheelDelta() const { return wheel_; }
    Vec2 wheelPosition() const { return wheelPosition_; }

    // Feeding events. A press of a finger that is still down moves it.
    void pressTouch(int fingerId, Vec2 position, double timestamp);
    void moveTouch(int fingerId, Vec2 position, double timestamp);
    void releaseTouch(int fingerId, Vec2 position, double timestamp);
    void cancelTouch(int fingerId, double timestamp);
    void pressKey(Key key, double timestamp);
    void releaseKey(Key key, double timestamp);
    // The system repeated a held key.
    void repeatKey(Key key, double timestamp);
    void typeText(std::string_view utf8);
    void turnWheel(Vec2 position, Vec2 notches);
    // Drops every touch and held key (focus lost).
    void clear();

    Vec2 screenSize{540.0f, 960.0f};

private:
    enum class EventKind : std::uint8_t { Press, Move, Release, Cancel, KeyDown, KeyUp, KeyRepeat };
    struct Event {
        EventKind kind;
        int id;  // finger id or key
        Vec2 position;
        double timestamp;
    };
    struct KeyState {
        bool held = false;
        bool down = false;
        bool up = false;
        int presses = 0;
        double timestamp = 0.0;
    };

    // The events of one finger or key held back for later frames, oldest first from `next`.
    struct Waiting {
        bool inUse = false;
        bool key = false;
        int id = 0;
        std::vector<Event> events;
        std::size_t next = 0;
        void release();
    };

    static std::size_t index(Key key) { return static_cast<std::size_t>(key); }
    static bool isKeyEvent(const Event& event);
    Touch* findTouch(int fingerId);
    // Applies one event; false when it must wait for the next frame.
    bool apply(const Event& event);
    Waiting* waitingFor(const Event& event);
    Waiting& startWaiting(const Event& event);

    std::vector<Event> queue_;
    // One line per finger or key with events held back; emptied lines keep their room.
    std::vector<Waiting> waiting_;
    std::vector<Touch> touches_;
    std::array<KeyState, static_cast<std::size_t>(Key::Count)> keys_{};
    std::array<bool, static_cast<std::size_t>(Key::Count)> keyChangedThisFrame_{};
    // Both keep their capacity, so typing does not allocate once warm.
    std::string typingQueue_;
    Vec2 wheel_{0.0f, 0.0f};
    Vec2 wheelQueue_{0.0f, 0.0f};
    Vec2 wheelPosition_{0.0f, 0.0f};
    std::string typed_;
    std::optional<double> pollInstant_;
    std::optional<double> frameInstant_;
};

}  // namespace engine
