// A parsed song level: title, singer, tempo offset, star thresholds and the song's notes in
// segments, rows and cells (one cell = one box). Reads the level file's JSON after the short
// keys are expanded (ShortKeys, LevelTextReader), from the downloaded copy in the file store
// (FileManager) or the built-in resource (engine Resources). Bad input never throws: it is
// logged, and what cannot be read reads as 0, empty or no value. A file larger than
// LevelLimits allows is not read at all.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "gameplay/note_info.h"

namespace tonkerel {

// One box of a row.
struct LevelCell {
    // 1 = short box; 2 or more = long box when sizeY >= 4, else a multi-note short box;
    // 999 = bonus box (made by the sequencer, never read from a file).
    int num = 0;
    // Time length of the box; 0 means the level's minLength.
    float length = 0;
    // Box height in world units; 2.7 is one standard tile.
    float sizeY = 0;
    // The enclosing segment's speed.
    float speed = 0;
    std::vector<NoteInfo> notes;
    std::vector<NoteInfo> extraNotes;

    bool operator==(const LevelCell&) const = default;
};

// One line of falling boxes, in file order.
using LevelRow = std::vector<LevelCell>;

struct LevelSegment {
    int startTime = 0;
    int endTime = 0;
    float speed = 0;
    int offsetTime = 0;
    // Kept as written: the label may be any JSON value.
    nlohmann::json segmentName;
    std::vector<LevelRow> rows;

    bool operator==(const LevelSegment&) const = default;
};

class LevelData {
public:
    static constexpr int kDefaultScoreStar1 = 10;
    static constexpr int kDefaultScoreStar2 = 20;
    static constexpr int kDefaultScoreStar3 = 1000;

    // An empty level: no segments, every number 0.
    LevelData() = default;
    // The downloaded "/" + fileName + ".json" when the file store has it, else the built-in
    // resource "Level/" + fileName.
    LevelData(const std::string& id, const std::string& fileName);
    // The level a file's text describes (short or long keys); an empty level, with an error
    // logged, when the text cannot be read.
    static LevelData fromText(const std::string& id, const std::string& text);
    // The same, or nothing with the reason in `error`: not JSON, nested too deep, or larger
    // than LevelLimits allows. What was skipped goes to `warnings` when given, else the log.
    static std::optional<LevelData> tryFromText(const std::string& id, std::string_view text,
                                                std::string& error,
                                                std::vector<std::string>* warnings = nullptr);

    // Boxes keep pointers to the notes, so a level is moved (which keeps every note where it
    // is) but never copied by accident.
    LevelData(const LevelData&) = delete;
    LevelData& operator=(const LevelData&) = delete;
    LevelData(LevelData&&) = default;
    LevelData& operator=(LevelData&&) = default;

    bool operator==(const LevelData&) const = default;

    // Cells over all rows of all segments: the boxes one pass of the song really has.
    int countBoxes() const;
    int countRows() const;

    std::vector<LevelSegment> segments;
    int maxLength = 0;
    float speedOffset = 0;
    int minLength = 0;
    int numNote = 0;
    int scoreStar1 = 0;
    int scoreStar2 = 0;
    int scoreStar3 = 0;
    // Box counts at which a play earns its first, second and third star.
    int quarterNotes = 0;
    int halfNotes = 0;
    int wholeNotes = 0;
    std::optional<std::string> songName;
    std::optional<std::string> singer;
    // The song id given when loading; not read from the file.
    std::string id;
    // A hash of the file's bytes as read (FNV-1a, 64 bits): a kept replay is of this version
    // of the level only. 0 when nothing was read.
    std::uint64_t fingerprint = 0;
    static std::uint64_t fingerprintOf(std::string_view text);

private:
    void read(const std::string& id, const std::string& text);
};

}  // namespace tonkerel
