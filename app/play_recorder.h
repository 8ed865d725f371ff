// Records every normal play as it runs (touches, the keyboard lanes' presses, which are
// touches too, and the start) into a replay, and hands the replay of a play's first game over
// to the store, which keeps it when it is the song's best. Times count only the frames the
// play was running, so the replay leaves out the wait for the start, the pauses and their counts.
// Depends on GameController, ReplayFile, ReplayStore and the engine's input.
#pragma once

#include <functional>
#include <vector>

#include "app/replay_file.h"
#include "engine/core/component.h"
#include "gameplay/play_observer.h"

namespace tonkerel {

class GameController;
class ReplayStore;

class PlayRecorder : public engine::Component, public PlayObserver {
public:
    // Room for a long play's events before the list has to grow.
    static constexpr std::size_t kReservedEvents = 8192;

    void setup(GameController* game, ReplayStore* store);
    // The play's seconds of running so far, as the events are stamped.
    double clock() const { return clock_; }
    // A replay kept as the song's best.
    std::function<void(const ReplayFile&)> onKept;

    void onStateChanged(GameState from, GameState to) override;
    void onPassStarted(bool bonus, int round) override;
    void onGameOver(GameOverCause cause) override;

protected:
    void update() override;
    void lateUpdate() override;

private:
    void beginPlay();
    void add(ScriptEvent::Kind kind, int finger, engine::Vec2 position);

    GameController* game_ = nullptr;
    ReplayStore* store_ = nullptr;
    int play_ = 0;
    bool recording_ = false;
    // The play has failed: this frame's touches still count, later ones do not.
    bool ending_ = false;
    // A replay waits for its play's game over to be kept.
    bool pending_ = false;
    bool started_ = false;
    double clock_ = 0.0;
    ReplayFile replay_;
};

}  // namespace tonkerel
