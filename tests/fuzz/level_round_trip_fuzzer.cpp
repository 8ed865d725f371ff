// Fuzzes the promise `tonkerel-level check` makes: a level it passes is one the game reads,
// counts as check counted it and plays (no limit refuses it), and what the game read, written
// back as a level file, reads back the same and passes check again.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "gameplay/level_data.h"
#include "gameplay/level_limits.h"
#include "gameplay/short_keys.h"
#include "tests/fuzz/quiet_log.h"
#include "tools/level/level_check.h"

namespace {

using namespace tonkerel;
using Json = nlohmann::ordered_json;

Json notesJson(const std::vector<NoteInfo>& notes, bool extra) {
    Json list = Json::array();
    for (const NoteInfo& note : notes) {
        Json written = {{"note_id", note.noteId},
                        {"start_time", note.startTime},
                        {"vol", note.vol},
                        {"length", note.noteLength},
                        {"sub_size_y", note.sizeY}};
        if (extra) written["offset_time"] = note.offsetTime;
        list.push_back(std::move(written));
    }
    return list;
}

// Whether `letter` followed by '1' is a short key.
bool startsShortKey(char letter) {
    static const std::array<bool, 256> letters = [] {
        std::array<bool, 256> found{};
        for (int c = 1; c < 256; ++c) {
            const std::string pair{static_cast<char>(c), '1'};
            found[static_cast<std::size_t>(c)] = ShortKeys::expand(pair) != pair;
        }
        return found;
    }();
    return letters[static_cast<unsigned char>(letter)];
}

// The level in long keys. The reader expands short keys anywhere in the text, so a '1' after
// a key letter inside a string (a name that read as "num_note1") is written as \u0031, which
// the expansion does not see and the JSON reader reads as '1'.
std::string levelText(const LevelData& level) {
    Json segments = Json::array();
    for (const LevelSegment& segment : level.segments) {
        Json rows = Json::array();
        for (const LevelRow& row : segment.rows) {
            Json cells = Json::array();
            for (const LevelCell& cell : row) {
                cells.push_back({{"num", cell.num},
                                 {"length", cell.length},
                                 {"size_y", cell.sizeY},
                                 {"notes", notesJson(cell.notes, false)},
                                 {"extra_notes", notesJson(cell.extraNotes, true)}});
            }
            rows.push_back(std::move(cells));
        }
        segments.push_back({{"start_time", segment.startTime},
                            {"end_time", segment.endTime},
                            {"speed", segment.speed},
                            {"offset_time", segment.offsetTime},
                            {"segment_name", Json(segment.segmentName)},
                            {"notes", std::move(rows)}});
    }
    Json written = {{"min_length", level.minLength},    {"max_length", level.maxLength},
                    {"num_note", level.numNote},        {"speed_offset", level.speedOffset},
                    {"score_star_1", level.scoreStar1}, {"score_star_2", level.scoreStar2},
                    {"score_star_3", level.scoreStar3}, {"track_1", std::move(segments)}};
    if (level.songName) written["songName"] = *level.songName;
    if (level.singer) written["singer"] = *level.singer;
    const std::string dumped = written.dump();
    std::string text;
    for (std::size_t i = 0; i < dumped.size(); ++i) {
        if (dumped[i] == '1' && i > 0 && startsShortKey(dumped[i - 1])) {
            text += "\\u0031";
        } else {
            text += dumped[i];
        }
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzzing::QuietLog quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const LevelCheck::Report report = LevelCheck::checkText(text);
    if (!report.problems.empty()) return 0;

    std::string error;
    const std::optional<LevelData> level = LevelData::tryFromText("fuzz", text, error);
    if (!level) std::abort();
    if (!LevelLimits::whyUnplayable(*level).empty()) std::abort();
    if (level->countBoxes() != report.boxes || level->countRows() != report.rows ||
        static_cast<int>(level->segments.size()) != report.segments) {
        std::abort();
    }
    const std::string written = levelText(*level);
    const std::optional<LevelData> again = LevelData::tryFromText("fuzz", written, error);
    if (!again || !(*again == *level)) std::abort();
    if (!LevelCheck::checkText(written).problems.empty()) std::abort();
    return 0;
}
