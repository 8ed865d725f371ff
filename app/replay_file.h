// One kept play as a file: a few header lines, then the play's input in the --inputs script
// format, so a replay file is also a script. The header says which song and which version of
// its level (a hash of the level file) the play was made on, where the random draws stood as it
// began (so the rows come in the same lanes), its score and the screen it was played on:
//   # tonkerel replay
//   # song <id>
//   # level <16 hex digits>
//   # draws <16 hex> <16 hex> <16 hex> <16 hex>
//   # score <N>
//   # screen <WIDTH> <HEIGHT>
//   # field <SX> <OX> <SY> <OY>     where the board was: world = pixel * S + O on each axis
// The events' times count the seconds the play was running (not counting before the start,
// pauses and their counts), from its level's load.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/input_script.h"
#include "engine/core/math.h"
#include "engine/core/random.h"

namespace tonkerel {

struct ReplayFile {
    static constexpr const char* kFirstLine = "# tonkerel replay";

    std::string songId;
    std::uint64_t levelFingerprint = 0;
    engine::Random::State draws{};
    int score = 0;
    engine::Vec2 screen{540.0f, 960.0f};
    // How screen pixels mapped onto the board as the play was made, so a window of another
    // shape (where the board sits elsewhere) replays the touches on the same spots of it.
    struct FieldMap {
        float scaleX = 1.0f;
        float offsetX = 0.0f;
        float scaleY = 1.0f;
        float offsetY = 0.0f;
    };
    std::optional<FieldMap> field;
    std::vector<ScriptEvent> events;

    std::string format() const;
    // Nothing, with `error` saying what is wrong, for a file that is not a replay.
    static std::optional<ReplayFile> parse(const std::string& text, std::string* error);
};

}  // namespace tonkerel
