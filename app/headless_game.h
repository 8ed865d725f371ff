// A play without a window: the real game scene, frame by frame at a fixed step, driven by the
// bot, a script or autoplay; it can record its input, write a JSON report and write what the
// mixer played as a WAV file.
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/headless_options.h"

namespace tonkerel {

class HeadlessGame {
public:
    // How long the result stays up before a run ends: the stars and the rank have landed and
    // the unlock screen, if any, has opened.
    static constexpr double kResultSettleSeconds = 3.0;

    explicit HeadlessGame(HeadlessOptions options);
    ~HeadlessGame();

    // Runs the play; 0 when it ran (whatever its outcome), 1 when it could not.
    int run();
    // The report of the last run (also without --report).
    const nlohmann::json& report() const { return report_; }

private:
    HeadlessOptions options_;
    nlohmann::json report_;
};

}  // namespace tonkerel
