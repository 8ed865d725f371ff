// The harnesses feed the game millions of mostly broken inputs, and the game logs each one it
// refuses; the console is kept for the fuzzer's and the sanitizers' own reports. The file and
// the capture, which no harness opens, would still take every line.
#pragma once

#include "engine/core/log.h"

namespace fuzzing {

struct QuietLog {
    QuietLog() {
        // One past the highest level: no line reaches the console.
        engine::Log::setConsoleLevel(
            static_cast<engine::LogLevel>(static_cast<int>(engine::LogLevel::Error) + 1));
    }
};

}  // namespace fuzzing
