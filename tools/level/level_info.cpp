/*
 * Shows what the level reader made of a file, either as a short summary or as full JSON. run reads
 * the text, parses it strictly and hands the LevelData to one of the two writers. The JSON exists
 * in two forms that must agree: toJson builds the whole tree, while writeJson streams the same
 * layout and holds only small pieces at a time. Both build on the same head and row helpers, so a
 * field added there reaches both. The summary takes its length from secondsPerPass and its last
 * line from LevelDifficulty.
 */
#include "tools/level/level_info.h"

#include <charconv>
#include <functional>
#include <iomanip>
#include <sstream>

#include "tools/level/level_difficulty.h"
#include "tools/level/level_file.h"

namespace tonkerel {
namespace {

// Keys in the order the level file gives them, which reads better than sorted.
using Json = nlohmann::ordered_json;

// The board's base fall speed in world units a second, to which speed_offset is added.
constexpr double kBaseSpeed = 8;

// 2.7f printed as 2.7, not as the 2.700000047683716 a plain widening gives.
double decimal(float value) {
    // For a float, to_chars writes the fewest digits that still read back as the same float, and
    // parsing those digits gives the nearest double. The parameter has to stay a float: widened to
    // double first, the extra digits would count as real ones.
    char buffer[32];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    double result = 0;
    std::from_chars(buffer, written.ptr, result);
    return result;
}

// A missing text becomes JSON null and keeps its key, so it can be told from an empty string.
Json textOrNull(const std::optional<std::string>& text) {
    return text ? Json(*text) : Json();
}

Json noteJson(const NoteInfo& note) {
    // nlohmann takes a braced list of pairs that each begin with a string as an object. The floats
    // go through decimal() so that they print in their short form.
    return {{"noteId", note.noteId},
            {"startTime", decimal(note.startTime)},
            {"vol", note.vol},
            {"noteLength", decimal(note.noteLength)},
            {"offsetTime", note.offsetTime},
            {"sizeY", decimal(note.sizeY)}};
}

Json notesJson(const std::vector<NoteInfo>& notes) {
    // Started as an array on purpose: a default Json is null, and a box without notes would print
    // null instead of [].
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

Json rowJson(const LevelRow& row) {
    Json cells = Json::array();
    for (const LevelCell& cell : row)
        cells.push_back(cellJson(cell));
    return cells;
}

// A segment without its rows.
Json segmentHead(const LevelSegment& segment) {
    // toJson and writeJson both put "rows" after these members, so the order here is the order in
    // either output.
    return {{"start_time", segment.startTime},
            {"end_time", segment.endTime},
            {"speed", decimal(segment.speed)},
            {"offset_time", segment.offsetTime},
            {"segment_name", Json(segment.segmentName)}};
}

// The level without its segments.
Json levelHead(const LevelData& level) {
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
            {"wholeNotes", level.wholeNotes}};
}

// What dump(2) prints for `value` when it stands `depth` levels deep.
void writeIndented(const Json& value, int depth, std::ostream& out) {
    // Bytes that are not valid UTF-8 are replaced; by default dump() would throw on them. Line
    // breaks inside strings come out escaped, so each '\n' found below belongs to the layout and
    // can be followed by the indent.
    const std::string text = value.dump(2, ' ', false, Json::error_handler_t::replace);
    const std::string indent(static_cast<std::size_t>(2 * depth), ' ');
    std::size_t from = 0;
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', from)) {
        out.write(text.data() + from, static_cast<std::streamsize>(at + 1 - from));
        out << indent;
        from = at + 1;
    }
    // The rest after the last line break, or the whole text if there was none. The first line gets
    // no indent, as the caller has already written what stands before it.
    out.write(text.data() + from, static_cast<std::streamsize>(text.size() - from));
}

// An object of `head`'s members and then `key`, whose value `writeValue` writes, as dump(2)
// lays it out `depth` levels deep.
void writeObject(const Json& head, const char* key, int depth,
                 const std::function<void()>& writeValue, std::ostream& out) {
    // At depth 2 the braces stand 4 spaces in and the members 6.
    const std::string indent(static_cast<std::size_t>(2 * depth), ' ');
    out << "{";
    for (const auto& [name, value] : head.items()) {
        // Dumping the name adds the quotes and escapes. `key` below is written as it is, so it
        // must be plain text that needs no escaping.
        out << "\n" << indent << "  " << Json(name).dump() << ": ";
        writeIndented(value, depth + 1, out);
        // The comma is right after the last head member too, since `key` follows it.
        out << ",";
    }
    out << "\n" << indent << "  \"" << key << "\": ";
    writeValue();
    out << "\n" << indent << "}";
}

// A list of `count` items that `writeItem` writes, as dump(2) lays it out `depth` levels deep.
void writeList(std::size_t count, int depth, const std::function<void(std::size_t)>& writeItem,
               std::ostream& out) {
    // dump(2) keeps an empty array on one line, so the line breaks below would make the two
    // outputs differ.
    if (count == 0) {
        out << "[]";
        return;
    }
    const std::string indent(static_cast<std::size_t>(2 * depth), ' ');
    out << "[";
    for (std::size_t i = 0; i < count; ++i) {
        // The separator goes before each item except the first, which leaves no comma after the
        // last.
        out << (i == 0 ? "\n" : ",\n") << indent << "  ";
        writeItem(i);
    }
    out << "\n" << indent << "]";
}

// Only a missing text gets the fallback; an empty one is shown empty.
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
    const std::optional<LevelData> level =
        LevelData::tryFromText(LevelFile::idOf(path), *text, error);
    if (!level) {
        err << path << ": " << error << "\n";
        return 1;
    }
    if (asJson) {
        writeJson(*level, out);
        // writeJson ends at the closing brace, while writeSummary ends its own lines.
        out << "\n";
    } else {
        writeSummary(*level, out);
    }
    return 0;
}

Json LevelInfo::toJson(const LevelData& level) {
    Json segments = Json::array();
    for (const LevelSegment& segment : level.segments) {
        Json rows = Json::array();
        for (const LevelRow& row : segment.rows)
            rows.push_back(rowJson(row));
        segments.push_back(segmentHead(segment));
        // An ordered_json appends a new key at the end, which places "rows" after the head
        // members.
        segments.back()["rows"] = std::move(rows);
    }
    Json json = levelHead(level);
    json["segments"] = std::move(segments);
    return json;
}

// The depths follow the nesting: the level is at 0, the segment list at 1, a segment at 2, its row
// list at 3 and a row at 4. They set the indent, so a change to the structure in toJson has to be
// made here with matching depths. Only one row's JSON is held at a time.
void LevelInfo::writeJson(const LevelData& level, std::ostream& out) {
    const auto writeSegment = [&](std::size_t s) {
        const LevelSegment& segment = level.segments[s];
        writeObject(
            segmentHead(segment), "rows", 2,
            [&] {
                writeList(
                    segment.rows.size(), 3,
                    [&](std::size_t r) { writeIndented(rowJson(segment.rows[r]), 4, out); }, out);
            },
            out);
    };
    writeObject(
        levelHead(level), "segments", 0,
        [&] { writeList(level.segments.size(), 1, writeSegment, out); }, out);
}

// A row counts once however many boxes it holds, and empty rows add nothing. With a speed offset
// of 1 and rows 27 units high in all, the result is 27 / 9 = 3 s. A level without rows gives 0 s,
// not nothing.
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
        // The seconds get a stream of their own so that the fixed single decimal does not spread
        // to the speed, which prints as 8 and not 8.0.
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
    // The line is left out when there is no figure to give, as for a level without boxes.
    if (const std::optional<LevelDifficulty::Figures> hard = LevelDifficulty::of(level)) {
        std::ostringstream line;
        // One decimal holds until setprecision(0) turns the shares into whole percents: 0.25
        // prints as 25%. The local stream keeps these settings from sticking to the caller's
        // `out`.
        line << std::fixed << std::setprecision(1) << "difficulty: " << hard->figure << " ("
             << hard->tapsPerSecond << " taps/s, " << hard->peakTapsPerSecond << " in the busiest "
             << LevelDifficulty::kPeakWindow << " s, " << std::setprecision(0)
             << hard->twoBoxShare * 100 << "% two-box rows, " << hard->longShare * 100
             << "% long boxes)\n";
        out << line.str();
    }
}

}  // namespace tonkerel
