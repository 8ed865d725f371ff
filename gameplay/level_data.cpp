#include "gameplay/level_data.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>
#include <system_error>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/resources.h"
#include "framework/json_util.h"
#include "gameplay/short_keys.h"
#include "progress/file_manager.h"

namespace tonkerel {
namespace {

using Json = nlohmann::json;

const Json* member(const Json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

bool fitsInt(std::int64_t value) {
    return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
}

// from_chars takes no leading '+', which a hand-written level may well carry.
std::string_view withoutPlus(std::string_view text) {
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
    return text;
}

// A whole number written as text ("12", "-3"); anything else, or out of range, reads 0.
int parseWholeNumber(std::string_view text) {
    text = withoutPlus(text);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return 0;
    return value;
}

// Reals that do not fit a float (1e300, inf, nan) read 0 like any other unreadable number.
float finiteFloat(double value) {
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) return 0;
    return static_cast<float>(value);
}

float parseReal(std::string_view text) {
    text = withoutPlus(text);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return 0;
    return finiteFloat(value);
}

// The game reads an integer by parsing the value's text as a whole number, so 12.0 and 2.5
// (whose text has a point) read 0, as do bools, nulls, objects and arrays.
int readInt(const Json* value) {
    if (!value) return 0;
    if (value->is_number_unsigned()) {
        const auto number = value->get<std::uint64_t>();
        return number <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                   ? static_cast<int>(number)
                   : 0;
    }
    if (value->is_number_integer()) {
        const auto number = value->get<std::int64_t>();
        return fitsInt(number) ? static_cast<int>(number) : 0;
    }
    if (value->is_string()) return parseWholeNumber(value->get_ref<const std::string&>());
    return 0;
}

float readReal(const Json* value) {
    if (!value) return 0;
    if (value->is_number()) return finiteFloat(value->get<double>());
    if (value->is_string()) return parseReal(value->get_ref<const std::string&>());
    return 0;
}

std::optional<std::string> readText(const Json* value) {
    if (!value) return std::nullopt;
    if (value->is_string()) return value->get<std::string>();
    if (value->is_number() || value->is_boolean()) return value->dump();
    return std::nullopt;
}

int readStarThreshold(const Json& root, std::string_view key, int fallback) {
    const Json* value = member(root, key);
    return value == nullptr || value->is_null() ? fallback : readInt(value);
}

// Walks "track_1" into records. Elements of the wrong kind are skipped and counted, so a broken
// file gives one warning per kind instead of one per element.
class TrackReader {
public:
    explicit TrackReader(const std::string& levelId) : levelId_(levelId) {}

    std::vector<LevelSegment> readSegments(const Json* track) {
        std::vector<LevelSegment> segments;
        if (!isList(track)) return segments;
        segments.reserve(track->size());
        for (const Json& element : *track) {
            if (!element.is_object()) {
                ++skippedSegments_;
                continue;
            }
            segments.push_back(readSegment(element));
        }
        return segments;
    }

    void reportSkipped() const {
        warnSkipped(skippedSegments_, "segments that are not objects");
        warnSkipped(skippedRows_, "rows that are not arrays");
        warnSkipped(skippedCells_, "cells that are not objects");
        warnSkipped(skippedNotes_, "notes that are not objects");
        warnSkipped(notLists_, "lists that are not arrays (read as empty)");
    }

private:
    // A missing list reads empty without a word; a list of the wrong type is counted.
    bool isList(const Json* value) {
        if (value == nullptr) return false;
        if (value->is_array()) return true;
        ++notLists_;
        return false;
    }

    LevelSegment readSegment(const Json& object) {
        LevelSegment segment;
        segment.startTime = readInt(member(object, "start_time"));
        segment.endTime = readInt(member(object, "end_time"));
        segment.speed = readReal(member(object, "speed"));
        segment.offsetTime = readInt(member(object, "offset_time"));
        if (const Json* name = member(object, "segment_name")) segment.segmentName = *name;
        const Json* rows = member(object, "notes");
        if (!isList(rows)) return segment;
        segment.rows.reserve(rows->size());
        for (const Json& row : *rows) {
            if (!row.is_array()) {
                ++skippedRows_;
                continue;
            }
            segment.rows.push_back(readRow(row, segment.speed));
        }
        return segment;
    }

    LevelRow readRow(const Json& array, float speed) {
        LevelRow row;
        row.reserve(array.size());
        for (const Json& object : array) {
            if (!object.is_object()) {
                ++skippedCells_;
                continue;
            }
            LevelCell& cell = row.emplace_back();
            cell.num = readInt(member(object, "num"));
            cell.length = readReal(member(object, "length"));
            cell.sizeY = readReal(member(object, "size_y"));
            cell.speed = speed;
            readNotes(member(object, "notes"), false, cell.notes);
            readNotes(member(object, "extra_notes"), true, cell.extraNotes);
        }
        return row;
    }

    // Main-track notes get offsetTime 0 whatever the file says; only extra notes carry one.
    void readNotes(const Json* array, bool extra, std::vector<NoteInfo>& notes) {
        if (!isList(array)) return;
        notes.reserve(array->size());
        for (const Json& object : *array) {
            if (!object.is_object()) {
                ++skippedNotes_;
                continue;
            }
            notes.emplace_back(readInt(member(object, "note_id")), readInt(member(object, "vol")),
                               readReal(member(object, "start_time")),
                               readReal(member(object, "length")),
                               extra ? readInt(member(object, "offset_time")) : 0,
                               readReal(member(object, "sub_size_y")));
        }
    }

    void warnSkipped(int count, const char* what) const {
        if (count == 0) return;
        engine::Log::warning("Level " + levelId_ + ": skipped " + std::to_string(count) + " " +
                             what);
    }

    const std::string& levelId_;
    int skippedSegments_ = 0;
    int skippedRows_ = 0;
    int skippedCells_ = 0;
    int skippedNotes_ = 0;
    int notLists_ = 0;
};

}  // namespace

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
    segments.clear();
    Json root;
    std::string error;
    // Parse failures (bad or truncated text, nesting too deep) leave the level empty.
    if (!JsonUtil::TryParse(ShortKeys::expand(text), root, &error)) {
        engine::Log::error("Level " + levelId + " could not be read: " + error);
        return;
    }
    if (!root.is_object()) {
        engine::Log::warning("Level " + levelId + ": the file is not a JSON object");
    }
    minLength = readInt(member(root, "min_length"));
    maxLength = readInt(member(root, "max_length"));
    id = levelId;
    songName = readText(member(root, "songName"));
    singer = readText(member(root, "singer"));
    numNote = readInt(member(root, "num_note"));
    speedOffset = readReal(member(root, "speed_offset"));

    scoreStar1 = readStarThreshold(root, "score_star_1", kDefaultScoreStar1);
    scoreStar2 = readStarThreshold(root, "score_star_2", kDefaultScoreStar2);
    scoreStar3 = readStarThreshold(root, "score_star_3", kDefaultScoreStar3);

    // Floor rather than truncation, as the thresholds are defined; it differs for negative counts.
    quarterNotes = static_cast<int>(std::floor(numNote * 0.25));
    halfNotes = static_cast<int>(std::floor(numNote * 0.5));
    wholeNotes = numNote;

    TrackReader reader(levelId);
    segments = reader.readSegments(member(root, "track_1"));
    reader.reportSkipped();
}

}  // namespace tonkerel
