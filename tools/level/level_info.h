// `tonkerel-level info`: what the game's own reader makes of a level file, as a short summary
// or as JSON with every field, row, cell and note. Depends on LevelData and LevelFile.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

#include "gameplay/level_data.h"

namespace tonkerel {

class LevelInfo {
public:
    // 0, or 1 (with one line on `err`) when the file cannot be read or is not JSON.
    static int run(const std::string& path, bool asJson, std::ostream& out, std::ostream& err);

    static nlohmann::ordered_json toJson(const LevelData& level);
    // What toJson(level).dump(2) prints, written a row at a time: the whole tree of a large
    // level took many times the memory of the level itself.
    static void writeJson(const LevelData& level, std::ostream& out);
    static void writeSummary(const LevelData& level, std::ostream& out);
    // Seconds one pass of the song takes at the starting speed: rows stack by their first
    // box's height and the board falls at 8 + speed_offset units a second. Nothing when the
    // speed is not positive.
    static std::optional<double> secondsPerPass(const LevelData& level);
};

}  // namespace tonkerel
