#include "tools/level/level_info.h"

#include <charconv>
#include <iomanip>
#include <sstream>

#include "framework/json_util.h"
#include "gameplay/short_keys.h"
#include "tools/level/level_file.h"

namespace tonkerel {
namespace {

// Keys in the order the level file gives them, which reads better than sorted.
using Json = nlohmann::ordered_json;

// The board's base fall speed in world units a second, to which speed_offset is added.
constexpr double kBaseSpeed = 8;

// 2.7f printed as 2.7, not as the 2.700000047683716 a plain widening gives.
double decimal(float value) {
    char buffer[32];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    double result = 0;
    std::from_chars(buffer, written.ptr, result);
    return result;
}

Json textOrNull(const std::optional<std::string>& text) {
    return text ? Json(*text) : Json();
}

Json noteJson(const NoteInfo& note) {
    return {{"noteId", note.noteId},
            {"startTime", decimal(note.startTime)},
            {"vol", note.vol},
            {"noteLength", decimal(note.noteLength)},
            {"offsetTime", note.offsetTime},
            {"sizeY", decimal(note.sizeY)}};
}

Json notesJson(const std::vector<NoteInfo>& notes) {
    Json list = Json::array();
    for (const NoteInfo& note : notes)
        list.push_back(noteJson(note));
    return list;
}

Json cellJson(const LevelCell& cell) {
    return {{"num", cell.num},
            {"length", decimal(cell.length)},
            {"size_y", decimal(cell.sizeY)},
            {"speed", decimal(cell.speed)},
            {"notes", notesJson(cell.notes)},
            {"extra_notes", notesJson(cell.extraNotes)}};
}

Json segmentJson(const LevelSegment& segment) {
    Json rows = Json::array();
    for (const LevelRow& row : segment.rows) {
        Json cells = Json::array();
        for (const LevelCell& cell : row)
            cells.push_back(cellJson(cell));
        rows.push_back(std::move(cells));
    }
    return {{"start_time", segment.startTime},           {"end_time", segment.endTime},
            {"speed", decimal(segment.speed)},           {"offset_time", segment.offsetTime},
            {"segment_name", Json(segment.segmentName)}, {"rows", std::move(rows)}};
}

std::string textOr(const std::optional<std::string>& text, const char* fallback) {
    return text ? *text : fallback;
}

}  // namespace

int LevelInfo::run(const std::string& path, bool asJson, std::ostream& out, std::ostream& err) {
    std::string error;
    const std::optional<std::string> text = LevelFile::read(path, error);
    if (!text) {
        err << path << ": " << error << "\n";
        return 1;
    }
    // The reader shrugs off bad text (an empty level); the tool says so instead.
    nlohmann::json parsed;
    if (!JsonUtil::TryParse(ShortKeys::expand(*text), parsed, &error)) {
        err << path << ": invalid JSON: " << error << "\n";
        return 1;
    }
    const LevelData level = LevelData::fromText(LevelFile::idOf(path), *text);
    if (asJson) {
        out << toJson(level).dump(2) << "\n";
    } else {
        writeSummary(level, out);
    }
    return 0;
}

Json LevelInfo::toJson(const LevelData& level) {
    Json segments = Json::array();
    for (const LevelSegment& segment : level.segments)
        segments.push_back(segmentJson(segment));
    return {{"songName", textOrNull(level.songName)},
            {"singer", textOrNull(level.singer)},
            {"minLength", level.minLength},
            {"maxLength", level.maxLength},
            {"numNote", level.numNote},
            {"speedOffset", decimal(level.speedOffset)},
            {"scoreStar1", level.scoreStar1},
            {"scoreStar2", level.scoreStar2},
            {"scoreStar3", level.scoreStar3},
            {"quarterNotes", level.quarterNotes},
            {"halfNotes", level.halfNotes},
            {"wholeNotes", level.wholeNotes},
            {"segments", std::move(segments)}};
}

std::optional<double> LevelInfo::secondsPerPass(const LevelData& level) {
    const double speed = kBaseSpeed + level.speedOffset;
    if (speed <= 0) return std::nullopt;
    double height = 0;
    for (const LevelSegment& segment : level.segments) {
        for (const LevelRow& row : segment.rows) {
            if (!row.empty()) height += row.front().sizeY;
        }
    }
    return height / speed;
}

void LevelInfo::writeSummary(const LevelData& level, std::ostream& out) {
    std::ostringstream length;
    if (const std::optional<double> seconds = secondsPerPass(level)) {
        std::ostringstream rounded;
        rounded << std::fixed << std::setprecision(1) << *seconds;
        length << rounded.str() << " s per pass at the starting speed of "
               << kBaseSpeed + level.speedOffset << " units/s";
    } else {
        length << "unknown (starting speed " << kBaseSpeed + level.speedOffset << " units/s)";
    }
    out << "title:    " << textOr(level.songName, "(none)") << "\n"
        << "singer:   " << textOr(level.singer, "(none)") << "\n"
        << "boxes:    " << level.countBoxes() << " (num_note " << level.numNote << ")\n"
        << "segments: " << level.segments.size() << "\n"
        << "rows:     " << level.countRows() << "\n"
        << "length:   " << length.str() << "\n"
        << "stars:    at " << level.quarterNotes << " / " << level.halfNotes << " / "
        << level.wholeNotes << " boxes; score thresholds " << level.scoreStar1 << " / "
        << level.scoreStar2 << " / " << level.scoreStar3 << "\n";
}

}  // namespace tonkerel
