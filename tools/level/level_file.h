// Reads a level file from disk for the level tool. Like the game's content lookup, a path
// given without its extension ("content/Level/beethoven_ode-to-joy") finds the ".json" file
// beside it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tonkerel {

class LevelFile {
public:
    // The whole text, or nothing with the reason in `error` (also for a file larger than any
    // level may be, which is not read).
    static std::optional<std::string> read(const std::string& path, std::string& error);
    // The level id the tool gives a file: its name without folder and extension.
    static std::string idOf(const std::string& path);
};

}  // namespace tonkerel
