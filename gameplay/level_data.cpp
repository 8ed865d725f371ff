#include "gameplay/level_data.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/resources.h"
#include "gameplay/level_limits.h"
#include "gameplay/level_text_reader.h"
#include "gameplay/short_keys.h"
#include "progress/file_manager.h"

namespace tonkerel {

LevelData::LevelData(const std::string& id, const std::string& fileName) {
    const std::string downloaded = "/" + fileName + ".json";
    if (FileManager::isFileExist(downloaded)) {
        read(id, FileManager::loadText(downloaded));
        return;
    }
    const std::optional<std::string> builtIn =
        engine::Engine::current().resources().loadText("Level/" + fileName);
    if (!builtIn) {
        engine::Log::error("Level " + id + ": no downloaded or built-in level named '" + fileName +
                           "'");
        return;
    }
    read(id, *builtIn);
}

LevelData LevelData::fromText(const std::string& id, const std::string& text) {
    LevelData level;
    level.read(id, text);
    return level;
}

std::optional<LevelData> LevelData::tryFromText(const std::string& id, std::string_view text,
                                                std::string& error,
                                                std::vector<std::string>* warnings) {
    // Refused before a byte is parsed: the limit stands for what a level can hold.
    if (const std::string size = LevelLimits::sizeProblem(text.size()); !size.empty()) {
        error = "the file has " + size;
        return std::nullopt;
    }
    LevelData level;
    if (!LevelTextReader::read(ShortKeys::expand(text), id, level, error, warnings)) {
        return std::nullopt;
    }
    level.id = id;
    // Floor rather than truncation, as the thresholds are defined; it differs for negative counts.
    level.quarterNotes = static_cast<int>(std::floor(level.numNote * 0.25));
    level.halfNotes = static_cast<int>(std::floor(level.numNote * 0.5));
    level.wholeNotes = level.numNote;
    return level;
}

int LevelData::countBoxes() const {
    int boxes = 0;
    for (const LevelSegment& segment : segments) {
        for (const LevelRow& row : segment.rows)
            boxes += static_cast<int>(row.size());
    }
    return boxes;
}

int LevelData::countRows() const {
    int rows = 0;
    for (const LevelSegment& segment : segments)
        rows += static_cast<int>(segment.rows.size());
    return rows;
}

void LevelData::read(const std::string& levelId, const std::string& text) {
    std::string error;
    std::optional<LevelData> level = tryFromText(levelId, text, error);
    if (!level) {
        engine::Log::error("Level " + levelId + " could not be read: " + error);
        return;
    }
    *this = std::move(*level);
    fingerprint = fingerprintOf(text);
}

std::uint64_t LevelData::fingerprintOf(std::string_view text) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const unsigned char c : text) {
        hash ^= c;
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

}  // namespace tonkerel
