#include "tools/level/level_check.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

#include <nlohmann/json.hpp>

#include "framework/json_util.h"
#include "gameplay/level_data.h"
#include "gameplay/level_limits.h"
#include "gameplay/level_text_reader.h"
#include "gameplay/short_keys.h"
#include "tools/level/level_file.h"

namespace tonkerel {
namespace {

using Json = nlohmann::json;

// The bonus marker; the sequencer makes these boxes, a file must not.
constexpr int kBonusNum = 999;
// Values are quoted in messages up to this many characters.
constexpr std::size_t kShownValueLength = 40;

enum class Kind { Integer, Real, Text, List };

std::string shown(const Json& value) {
    std::string text = value.dump();
    if (text.size() > kShownValueLength) text = text.substr(0, kShownValueLength) + "...";
    return text;
}

bool isInteger32(const Json& value) {
    if (value.is_number_unsigned()) {
        return value.get<std::uint64_t>() <=
               static_cast<std::uint64_t>(std::numeric_limits<int>::max());
    }
    if (!value.is_number_integer()) return false;
    const auto number = value.get<std::int64_t>();
    return number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max();
}

bool isFiniteReal(const Json& value) {
    return value.is_number() && std::isfinite(value.get<double>()) &&
           std::fabs(value.get<double>()) <= std::numeric_limits<float>::max();
}

bool hasKind(const Json& value, Kind kind) {
    switch (kind) {
        case Kind::Integer:
            return isInteger32(value);
        case Kind::Real:
            return isFiniteReal(value);
        case Kind::Text:
            return value.is_string();
        case Kind::List:
            return value.is_array();
    }
    return false;
}

const char* kindName(Kind kind) {
    switch (kind) {
        case Kind::Integer:
            return "a whole number (32-bit)";
        case Kind::Real:
            return "a finite number";
        case Kind::Text:
            return "a string";
        case Kind::List:
            return "an array";
    }
    return "?";
}

std::string numbered(std::string_view what, std::size_t index) {
    return std::string(what) + " " + std::to_string(index + 1);
}

std::string within(const std::string& place, const std::string& part) {
    return place.empty() ? part : place + ", " + part;
}

// Walks the expanded JSON the way the reader does, noting what the reader would quietly read as
// 0, skip or play wrongly.
class Checker {
public:
    explicit Checker(LevelCheck::Report& report) : report_(report) {}

    void checkLevel(const Json& root) {
        if (!root.is_object()) {
            problem("", "the level is not a JSON object");
            return;
        }
        expect(root, "songName", Kind::Text, "");
        expect(root, "singer", Kind::Text, "");
        expect(root, "min_length", Kind::Integer, "");
        expect(root, "max_length", Kind::Integer, "");
        expect(root, "speed_offset", Kind::Real, "");
        for (const char* star : {"score_star_1", "score_star_2", "score_star_3"}) {
            const auto found = root.find(star);
            // A null threshold takes its default, as an absent one does.
            if (found != root.end() && !found->is_null()) expect(root, star, Kind::Integer, "");
        }
        const Json* numNote = expect(root, "num_note", Kind::Integer, "");
        const Json* track = expect(root, "track_1", Kind::List, "");
        if (!root.contains("track_1")) problem("", "no \"track_1\": the level has no boxes");
        if (track) checkTrack(*track);
        checkNumNote(root, numNote);
    }

private:
    void problem(const std::string& place, const std::string& text) {
        report_.problems.push_back(place.empty() ? text : place + ": " + text);
    }

    // The member when it is there with the right kind; a wrong kind is a problem, a missing
    // member is the caller's business.
    const Json* expect(const Json& object, std::string_view key, Kind kind,
                       const std::string& place) {
        const auto found = object.find(key);
        if (found == object.end()) return nullptr;
        if (hasKind(*found, kind)) return &*found;
        problem(place, std::string("\"").append(key).append("\" should be ") + kindName(kind) +
                           ", not " + shown(*found));
        return nullptr;
    }

    void checkNumNote(const Json& root, const Json* numNote) {
        if (!root.contains("num_note")) {
            problem("", "no \"num_note\": no box would be spawned");
            return;
        }
        if (!numNote) return;
        const int count = numNote->get<int>();
        if (count < 1) {
            problem("", "num_note " + std::to_string(count) + ": no box would be spawned");
        } else if (count > report_.boxes) {
            problem("", "num_note " + std::to_string(count) + " is larger than the " +
                            std::to_string(report_.boxes) + " boxes of the level");
        }
    }

    void checkTrack(const Json& track) {
        for (std::size_t s = 0; s < track.size(); ++s) {
            const std::string place = numbered("segment", s);
            if (!track[s].is_object()) {
                problem(place, "not an object");
                continue;
            }
            ++report_.segments;
            checkSegment(track[s], place);
        }
    }

    void checkSegment(const Json& segment, const std::string& place) {
        expect(segment, "start_time", Kind::Integer, place);
        expect(segment, "end_time", Kind::Integer, place);
        expect(segment, "speed", Kind::Real, place);
        expect(segment, "offset_time", Kind::Integer, place);
        const Json* rows = expect(segment, "notes", Kind::List, place);
        if (!rows || rows->empty()) {
            problem(place, "no rows");
            return;
        }
        for (std::size_t r = 0; r < rows->size(); ++r) {
            const std::string rowPlace = within(place, numbered("row", r));
            if (!(*rows)[r].is_array()) {
                problem(rowPlace, "not an array");
                continue;
            }
            ++report_.rows;
            checkRow((*rows)[r], rowPlace);
        }
    }

    void checkRow(const Json& row, const std::string& place) {
        if (row.empty()) {
            problem(place, "no cells");
            return;
        }
        if (row.size() > LevelCheck::kMaxCellsPerRow) {
            problem(place, std::to_string(row.size()) + " cells; at most " +
                               std::to_string(LevelCheck::kMaxCellsPerRow) + " fit in a row");
        }
        for (std::size_t c = 0; c < row.size(); ++c) {
            const std::string cellPlace = within(place, numbered("cell", c));
            if (!row[c].is_object()) {
                problem(cellPlace, "not an object");
                continue;
            }
            ++report_.boxes;
            checkCell(row[c], cellPlace, c == 0);
        }
    }

    void checkCell(const Json& cell, const std::string& place, bool firstOfRow) {
        checkNum(cell, place);
        expect(cell, "length", Kind::Real, place);
        checkHeight(cell, place);
        const Json* notes = expect(cell, "notes", Kind::List, place);
        const Json* extras = expect(cell, "extra_notes", Kind::List, place);
        // The sequencer marks a row as handed out on its first box's first note.
        if (firstOfRow && (!notes || notes->empty())) problem(place, "no main note");
        if (notes) checkNotes(*notes, place, "note");
        if (extras) checkNotes(*extras, place, "extra note");
    }

    void checkNum(const Json& cell, const std::string& place) {
        if (!cell.contains("num")) {
            problem(place, "no \"num\" (box kind)");
            return;
        }
        const Json* num = expect(cell, "num", Kind::Integer, place);
        if (!num) return;
        const int kind = num->get<int>();
        if (kind < 1) problem(place, "num " + std::to_string(kind) + " is not a box kind");
        if (kind == kBonusNum) problem(place, "num 999 is kept for the game's bonus boxes");
    }

    void checkHeight(const Json& cell, const std::string& place) {
        if (!cell.contains("size_y")) {
            problem(place, "no \"size_y\" (height 0)");
            return;
        }
        const Json* height = expect(cell, "size_y", Kind::Real, place);
        if (height && height->get<double>() <= 0) {
            problem(place, "size_y " + shown(*height) + " is not a positive height");
        }
    }

    void checkNotes(const Json& notes, const std::string& cellPlace, const std::string& what) {
        for (std::size_t n = 0; n < notes.size(); ++n) {
            const std::string place = within(cellPlace, numbered(what, n));
            const Json& note = notes[n];
            if (!note.is_object()) {
                problem(place, "not an object");
                continue;
            }
            expect(note, "start_time", Kind::Real, place);
            expect(note, "vol", Kind::Integer, place);
            expect(note, "length", Kind::Real, place);
            expect(note, "sub_size_y", Kind::Real, place);
            expect(note, "offset_time", Kind::Integer, place);
            if (!note.contains("note_id")) {
                problem(place, "no \"note_id\"");
                continue;
            }
            const Json* id = expect(note, "note_id", Kind::Integer, place);
            if (!id) continue;
            const int noteId = id->get<int>();
            if (noteId < LevelCheck::kLowestNoteId || noteId > LevelCheck::kHighestNoteId) {
                problem(cellPlace, what + " id " + std::to_string(noteId) + " outside " +
                                       std::to_string(LevelCheck::kLowestNoteId) + ".." +
                                       std::to_string(LevelCheck::kHighestNoteId));
            }
        }
    }

    LevelCheck::Report& report_;
};

}  // namespace

LevelCheck::Report LevelCheck::checkText(const std::string& text) {
    Report report;
    if (const std::string size = LevelLimits::sizeProblem(text.size()); !size.empty()) {
        report.problems.push_back("the file has " + size);
        return report;
    }
    const std::string expanded = ShortKeys::expand(text);
    std::string error;
    {
        Json root;
        if (!JsonUtil::TryParse(expanded, root, &error)) {
            report.problems.push_back("invalid JSON: " + error);
            return report;
        }
        Checker(report).checkLevel(root);
    }
    // The game's own reader, on the same text, with the limits the game refuses a level by:
    // what passes here is what the game reads and plays. Its warnings are problems above.
    LevelData level;
    std::vector<std::string> warnings;
    if (!LevelTextReader::read(expanded, "", level, error, &warnings)) {
        report.problems.push_back("the game cannot read it: " + error);
        return report;
    }
    for (std::string& problem : LevelLimits::valuesOutside(level))
        report.problems.push_back(std::move(problem));
    return report;
}

int LevelCheck::run(const std::vector<std::string>& paths, std::ostream& out) {
    int status = 0;
    for (const std::string& path : paths) {
        std::string error;
        const std::optional<std::string> text = LevelFile::read(path, error);
        if (!text) {
            out << path << ": " << error << "\n";
            status = 1;
            continue;
        }
        const Report report = checkText(*text);
        for (const std::string& line : report.problems)
            out << path << ": " << line << "\n";
        if (!report.problems.empty()) {
            status = 1;
            continue;
        }
        out << path << ": ok (" << report.boxes << " boxes, " << report.segments << " segments, "
            << report.rows << " rows)\n";
    }
    return status;
}

}  // namespace tonkerel
