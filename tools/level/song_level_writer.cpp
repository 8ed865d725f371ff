#include "tools/level/song_level_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "gameplay/game_constants.h"
#include "gameplay/level_limits.h"
#include "gameplay/short_keys.h"
#include "tools/level/level_stars.h"
#include "tools/level/level_timing.h"

namespace tonkerel {
namespace {

constexpr double kTileHeight = GameConstants::kTileHeight;
constexpr double kLongBoxHeight = GameConstants::kLongBoxThreshold;
constexpr const char* kSegmentName = "melody";

std::string real(double value) {
    return LevelTiming::text(value);
}

std::string quotedJson(const std::string& text) {
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

struct Note {
    int key = 0;
    long startMs = 0;
    int volume = 0;
    long lengthMs = 0;
    double subSizeY = 0;
    std::optional<long> offsetMs;
};

struct Cell {
    int num = 1;
    long lengthMs = 0;
    double sizeY = 0;
    std::vector<Note> notes;
    std::vector<Note> extraNotes;
};

using Row = std::vector<Cell>;

// Beats to the level's units for one song. Heights are rounded as written, and the box kind is
// decided on the written height, since that is what the game reads.
class Clock {
public:
    explicit Clock(const SongSource& song)
        : tile_(song.tile), timing_(SongLevelWriter::tileSeconds(song)) {}

    long ms(const BeatCount& beats) const { return timing_.ms(seconds(beats)); }
    double height(const BeatCount& beats) const { return timing_.height(seconds(beats)); }
    double speedOffset() const { return timing_.speedOffset(); }

private:
    double seconds(const BeatCount& beats) const {
        return (beats / tile_).toDouble() * timing_.tileSeconds();
    }

    BeatCount tile_;
    LevelTiming timing_;
};

void addChord(const std::vector<int>& keys, long startMs, long lengthMs, double subSizeY,
              std::vector<Note>& notes) {
    for (const int key : keys)
        notes.push_back({key, startMs, SongLevelWriter::kMelodyVolume, lengthMs, subSizeY, {}});
}

Cell plainCell(const std::vector<int>& keys, const SongSource::Row& row, const Clock& clock) {
    Cell cell;
    cell.lengthMs = clock.ms(row.span());
    cell.sizeY = clock.height(row.span());
    const bool longBox = clock.height(row.sounding()) >= kLongBoxHeight;
    const bool chord = keys.size() > 1 && cell.sizeY < kLongBoxHeight;
    cell.num = longBox || chord ? 2 : 1;
    addChord(keys, clock.ms(row.start), clock.ms(row.sounding()), 0, cell.notes);
    return cell;
}

Cell heldCell(const SongSource::Row& row, const Clock& clock) {
    Cell cell;
    cell.num = 2;
    cell.lengthMs = clock.ms(row.span());
    cell.sizeY = clock.height(row.span());
    BeatCount offset;
    for (const SongSource::Chord& part : row.parts) {
        addChord(part.keys, clock.ms(row.start + offset), clock.ms(part.beats),
                 clock.height(offset), cell.notes);
        offset += part.beats;
    }
    return cell;
}

std::vector<Row> rowsOf(const SongSource& song, const Clock& clock) {
    std::vector<Row> rows;
    for (const SongSource::Row& row : song.melody) {
        if (row.held) {
            rows.push_back({heldCell(row, clock)});
            continue;
        }
        Row cells{plainCell(row.parts.front().keys, row, clock)};
        if (!row.secondBox.empty()) cells.push_back(plainCell(row.secondBox, row, clock));
        rows.push_back(std::move(cells));
    }
    return rows;
}

// Every accompaniment chord joins the first box of the row under way at its start.
void addAccompaniment(const SongSource& song, const Clock& clock, std::vector<Row>& rows) {
    for (const SongSource::Accompaniment& chord : song.accompaniment) {
        const auto after = std::upper_bound(
            song.melody.begin(), song.melody.end(), chord.start,
            [](const BeatCount& start, const SongSource::Row& row) { return start < row.start; });
        // The parser keeps the accompaniment within the melody, and the melody starts at 0.
        const std::size_t index = static_cast<std::size_t>(after - song.melody.begin()) - 1;
        const BeatCount offset = chord.start - song.melody[index].start;
        for (const int key : chord.chord.keys) {
            rows[index].front().extraNotes.push_back(
                {key, clock.ms(chord.start), SongLevelWriter::kAccompanimentVolume,
                 clock.ms(chord.chord.beats), clock.height(offset), clock.ms(offset)});
        }
    }
}

int passScore(const std::vector<Row>& rows) {
    int score = 0;
    for (const Row& row : rows) {
        for (const Cell& cell : row)
            score += LevelStars::boxScore(cell.num, cell.sizeY);
    }
    return score;
}

std::string noteText(const Note& note) {
    std::string text = "{\"note_id\": " + std::to_string(note.key) +
                       ", \"start_time\": " + std::to_string(note.startMs) +
                       ", \"vol\": " + std::to_string(note.volume) +
                       ", \"length\": " + std::to_string(note.lengthMs) +
                       ", \"sub_size_y\": " + real(note.subSizeY);
    if (note.offsetMs) text += ", \"offset_time\": " + std::to_string(*note.offsetMs);
    return text + "}";
}

std::string notesText(const std::vector<Note>& notes) {
    std::string text = "[";
    for (std::size_t i = 0; i < notes.size(); ++i)
        text += (i == 0 ? "" : ", ") + noteText(notes[i]);
    return text + "]";
}

std::string cellText(const Cell& cell) {
    return "          {\"num\": " + std::to_string(cell.num) +
           ", \"length\": " + std::to_string(cell.lengthMs) + ", \"size_y\": " + real(cell.sizeY) +
           ",\n           \"notes\": " + notesText(cell.notes) +
           ",\n           \"extra_notes\": " + notesText(cell.extraNotes) + "}";
}

std::string rowsText(const std::vector<Row>& rows) {
    std::string text;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        text += r == 0 ? "        [\n" : ",\n        [\n";
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            text += (c == 0 ? "" : ",\n") + cellText(rows[r][c]);
        text += "\n        ]";
    }
    return text;
}

std::string levelText(const SongSource& song, const std::vector<Row>& rows, const Clock& clock) {
    long shortest = 0;
    long longest = 0;
    int boxes = 0;
    for (const Row& row : rows) {
        for (const Cell& cell : row) {
            shortest = boxes == 0 ? cell.lengthMs : std::min(shortest, cell.lengthMs);
            longest = std::max(longest, cell.lengthMs);
            ++boxes;
        }
    }
    const std::array<int, 3> stars = song.stars.value_or(LevelStars::fit(passScore(rows)));
    std::ostringstream out;
    out << "{\n"
        << "  \"songName\": " << quotedJson(song.title) << ",\n"
        << "  \"singer\": " << quotedJson(song.singer) << ",\n"
        << "  \"min_length\": " << shortest << ",\n"
        << "  \"max_length\": " << longest << ",\n"
        << "  \"num_note\": " << boxes << ",\n"
        << "  \"speed_offset\": " << real(clock.speedOffset()) << ",\n"
        << "  \"score_star_1\": " << stars[0] << ",\n"
        << "  \"score_star_2\": " << stars[1] << ",\n"
        << "  \"score_star_3\": " << stars[2] << ",\n"
        << "  \"track_1\": [\n"
        << "    {\n"
        << "      \"start_time\": 0,\n"
        << "      \"end_time\": " << clock.ms(song.length()) << ",\n"
        << "      \"speed\": 1,\n"
        << "      \"offset_time\": 0,\n"
        << "      \"segment_name\": " << quotedJson(kSegmentName) << ",\n"
        << "      \"notes\": [\n"
        << rowsText(rows) << "\n"
        << "      ]\n"
        << "    }\n"
        << "  ]\n"
        << "}\n";
    return out.str();
}

int lineOf(const SongSource& song, const char* header) {
    const auto found = song.lines.find(header);
    return found == song.lines.end() ? 1 : found->second;
}

// Names the game would show otherwise than written, and a board too slow to play.
std::vector<std::string> problemsOf(const SongSource& song, const std::string& fileName) {
    std::vector<std::string> problems;
    const auto where = [&](const char* header) {
        return fileName + ":" + std::to_string(lineOf(song, header)) + ": ";
    };
    for (const auto& [header, name] : {std::pair{"title", &song.title}, {"singer", &song.singer}}) {
        const std::string shown = ShortKeys::expand(*name);
        if (shown != *name) {
            problems.push_back(where(header) + "the game's level reader would show the " + header +
                               " as \"" + shown +
                               "\": it replaces the short keys a1 to p1 (write \"No. 1\" for "
                               "\"no1\")");
        }
    }
    const double speed = SongLevelWriter::boardSpeed(song);
    if (!(speed >= LevelLimits::kSlowestSpeed)) {
        problems.push_back(where(song.extraSpeed != 0 ? "speed" : "tempo") +
                           "the board would move " + real(speed) +
                           " units a second: too slow to play (raise the tempo, or give a "
                           "shorter tile)");
    } else if (!(speed <= LevelLimits::kFastestSpeed)) {
        problems.push_back(where(song.extraSpeed != 0 ? "speed" : "tempo") +
                           "the board would move " + real(speed) +
                           " units a second: too fast to play (lower the tempo, or give a "
                           "longer tile)");
    }
    return problems;
}

}  // namespace

double SongLevelWriter::boardSpeed(const SongSource& song) {
    return kTileHeight * song.tempo / (60.0 * song.tile.toDouble()) + song.extraSpeed;
}

double SongLevelWriter::tileSeconds(const SongSource& song) {
    return kTileHeight / boardSpeed(song);
}

double SongLevelWriter::speedOffset(const SongSource& song) {
    return LevelTiming(tileSeconds(song)).speedOffset();
}

SongLevelWriter::Result SongLevelWriter::write(const SongSource& song,
                                               const std::string& fileName) {
    Result result;
    result.problems = problemsOf(song, fileName);
    if (!result.problems.empty()) return result;
    try {
        const Clock clock(song);
        std::vector<Row> rows = rowsOf(song, clock);
        addAccompaniment(song, clock, rows);
        result.text = levelText(song, rows, clock);
    } catch (const std::overflow_error&) {
        result.problems.push_back(fileName +
                                  ":1: the durations are too fine for the tile to divide exactly");
    }
    return result;
}

}  // namespace tonkerel
