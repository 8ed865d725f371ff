// A play without a window: the real game scene, frame by frame at a fixed step, driven by the
// bot, a script or autoplay; it can record its input, write a JSON report and write what the
// mixer played as a WAV file.
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/headless_options.h"

namespace engine {
class Engine;
}

namespace tonkerel {

class MainScene;

class HeadlessGame {
public:
    // How long the result stays up before a run ends: the stars and the rank have landed and
    // the unlock screen, if any, has opened.
    static constexpr double kResultSettleSeconds = 3.0;

    explicit HeadlessGame(HeadlessOptions options);
    ~HeadlessGame();

    // The longest a run waits for the service in one go: past every request's time-out.
    static constexpr double kLongestServiceWaitSeconds = 40.0;
    // How much of the run's time a song only the service has may take to be announced.
    static constexpr double kServerSongWaitSeconds = 30.0;

    // Runs the play; 0 when it ran (whatever its outcome), 1 when it could not or an output
    // could not be written, 2 when it could not do what it was asked (an unknown song, a locked
    // or missing song of the list, an output over an input); each reason is a line on stderr.
    int run();
    // The report of the last run (also without --report).
    const nlohmann::json& report() const { return report_; }

private:
    // One frame of the run. While a request to the service is out the run's clock stands still
    // until it is answered: a run goes faster than real time, and it must see the same answers
    // in the same frames as a player would, whatever the network's speed.
    void runFrame(engine::Engine& engine, MainScene& main, double step) const;
    // Starts --song: a song the game knows at once; one that only the service has once the
    // login and the new-song check have announced it, fetching its level as its row would.
    // False (with a one-line error) when neither knows it.
    bool startSong(engine::Engine& engine, MainScene& main, double step) const;

    HeadlessOptions options_;
    nlohmann::json report_;
};

}  // namespace tonkerel
