#include "tools/level/midi_level_maker.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <numeric>
#include <vector>

#include <nlohmann/json.hpp>

#include "gameplay/game_constants.h"
#include "gameplay/level_limits.h"
#include "tools/level/level_stars.h"
#include "tools/level/level_timing.h"

namespace tonkerel {
namespace {

// Keys in the order the hand-made levels give them.
using Json = nlohmann::ordered_json;

// A note on the song's clock: seconds from the start of the file, snapped to the grid.
struct Sound {
    int pitch = 0;
    int velocity = 0;
    double start = 0;
    double end = 0;
};

// By start, the highest first at equal starts.
bool playsBefore(const Sound& a, const Sound& b) {
    return a.start != b.start ? a.start < b.start : a.pitch > b.pitch;
}

struct Part {
    int number = 0;
    std::string label;
    std::vector<Sound> sounds;
    double meanPitch = 0;
};

// Melody notes that start together, the highest first.
struct Chord {
    double start = 0;
    std::vector<Sound> notes;

    double end() const {
        double last = start;
        for (const Sound& note : notes)
            last = std::max(last, note.end);
        return last;
    }
};

struct Row {
    double start = 0;
    double end = 0;
    std::vector<const Chord*> chords;
};

// Snaps pulses to the grid and reads them as seconds through the tempo map.
class SongClock {
public:
    explicit SongClock(const MidiFile& file)
        : file_(file), grid_(file.ticksPerBeat * MidiLevelMaker::kGridBeats) {}

    Sound sound(const MidiFile::Note& note) const {
        const double start = snapped(note.startPulse);
        const double end = std::max(snapped(note.endPulse), start + grid_);
        return {note.pitch, note.velocity, file_.secondsAt(start), file_.secondsAt(end)};
    }

private:
    double snapped(int pulse) const { return std::round(pulse / grid_) * grid_; }

    const MidiFile& file_;
    double grid_;
};

// Where things sit on the board: heights and milliseconds from the level's start (its first
// melody note). Heights are taken from that start and then subtracted, so rows stacked on
// their written heights land where their times put them, however many rows there are.
class Board {
public:
    Board(const LevelTiming& timing, double origin) : timing_(timing), origin_(origin) {}

    double between(double from, double to) const {
        return LevelTiming::rounded(timing_.height(to - origin_) - timing_.height(from - origin_));
    }
    long ms(double seconds) const { return timing_.ms(seconds - origin_); }
    long lengthMs(double from, double to) const { return timing_.ms(to - from); }

private:
    const LevelTiming& timing_;
    double origin_;
};

// Non-ASCII bytes that are not UTF-8 (a file name, a track name) become U+FFFD, not an error.
std::string compact(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// A real written as the hand-made levels write it: 0 and 3 rather than 0.0 and 3.0.
Json real(double value) {
    const double whole = std::round(value);
    return whole == value && std::fabs(value) < 1e9 ? Json(static_cast<long>(whole)) : Json(value);
}

std::string trackLabel(const MidiFile::Track& track) {
    std::string label = "track " + std::to_string(track.number);
    return track.name.empty() ? label : label + " " + compact(track.name);
}

// Every part that holds notes other than drums, by number; `sawDrums` tells whether drums
// were left out.
std::vector<Part> partsOf(const MidiFile& file, const SongClock& clock, bool& sawDrums) {
    const bool byChannel = file.tracks.size() == 1;
    std::map<int, Part> parts;
    sawDrums = false;
    for (const MidiFile::Track& track : file.tracks) {
        for (const MidiFile::Note& note : track.notes) {
            if (note.channel == MidiFile::kPercussionChannel) {
                sawDrums = true;
                continue;
            }
            const int number = byChannel ? note.channel + 1 : track.number;
            Part& part = parts[number];
            if (part.sounds.empty()) {
                part.number = number;
                part.label = byChannel ? "channel " + std::to_string(number) : trackLabel(track);
            }
            part.sounds.push_back(clock.sound(note));
        }
    }
    std::vector<Part> found;
    for (auto& [number, part] : parts) {
        std::stable_sort(part.sounds.begin(), part.sounds.end(), playsBefore);
        const double pitches =
            std::accumulate(part.sounds.begin(), part.sounds.end(), 0.0,
                            [](double sum, const Sound& sound) { return sum + sound.pitch; });
        part.meanPitch = pitches / static_cast<double>(part.sounds.size());
        found.push_back(std::move(part));
    }
    return found;
}

const Part* busiestHighest(const std::vector<Part>& parts) {
    std::size_t busiest = 0;
    for (const Part& part : parts)
        busiest = std::max(busiest, part.sounds.size());
    const Part* melody = nullptr;
    for (const Part& part : parts) {
        const bool busy = static_cast<double>(part.sounds.size()) >=
                          MidiLevelMaker::kBusyShare * static_cast<double>(busiest);
        if (busy && (!melody || part.meanPitch > melody->meanPitch)) melody = &part;
    }
    return melody;
}

const Part* partNumbered(const std::vector<Part>& parts, int number) {
    for (const Part& part : parts) {
        if (part.number == number) return &part;
    }
    return nullptr;
}

std::string noSuchPart(const MidiFile& file, const std::vector<Part>& parts, int number) {
    const std::string kind = file.tracks.size() == 1 ? "channel" : "track";
    std::string text = "no " + kind + " " + std::to_string(number) + " with notes to play; " +
                       kind + "s with notes:";
    for (std::size_t i = 0; i < parts.size(); ++i)
        text += (i == 0 ? " " : ", ") + std::to_string(parts[i].number);
    return text;
}

// The melody's chords: notes that start within the chord window of the chord's first note,
// all struck at its time. A key doubled in a chord sounds once, for the longer of the two.
std::vector<Chord> chordsOf(const std::vector<Sound>& sounds) {
    std::vector<Chord> chords;
    for (Sound sound : sounds) {
        const bool together = !chords.empty() && sound.start - chords.back().start <
                                                     MidiLevelMaker::kChordWindowSeconds;
        if (!together) {
            chords.push_back({sound.start, {sound}});
            continue;
        }
        sound.start = chords.back().start;
        std::vector<Sound>& notes = chords.back().notes;
        const auto same = std::find_if(notes.begin(), notes.end(), [&](const Sound& note) {
            return note.pitch == sound.pitch;
        });
        if (same == notes.end()) {
            notes.push_back(sound);
        } else {
            same->end = std::max(same->end, sound.end);
        }
    }
    for (Chord& chord : chords) {
        std::stable_sort(chord.notes.begin(), chord.notes.end(),
                         [](const Sound& a, const Sound& b) { return a.pitch > b.pitch; });
    }
    return chords;
}

// The most common time from one chord to the next, to the millisecond; the shorter of two
// equally common ones, so the fast notes get a tile of their own.
double autoTileSeconds(const std::vector<Chord>& chords) {
    std::map<long, int> counts;
    for (std::size_t i = 0; i + 1 < chords.size(); ++i)
        ++counts[std::lround((chords[i + 1].start - chords[i].start) * 1000)];
    double tile = chords.front().end() - chords.front().start;
    int best = 0;
    for (const auto& [ms, count] : counts) {
        if (count > best) {
            best = count;
            tile = static_cast<double>(ms) / 1000;
        }
    }
    if (!(tile > 0)) return MidiLevelMaker::kShortestAutoTileSeconds;
    while (tile < MidiLevelMaker::kShortestAutoTileSeconds)
        tile *= 2;
    while (tile > MidiLevelMaker::kLongestAutoTileSeconds)
        tile /= 2;
    return tile;
}

// The longest a row may last: its box at the tallest the game plays, less a hair for the
// heights' rounding.
double longestRowSeconds(double tileSeconds) {
    return tileSeconds * LevelLimits::kTallestBox / GameConstants::kTileHeight * 0.999;
}

// Rows also stay within what a box may be: a chord starts a row of its own rather than carry
// a box past the notes it may have or its row past the tallest box, and a row that would last
// longer (a long rest, a note held very long) is cut to the tallest box: the rest is shorter.
std::vector<Row> rowsOf(const std::vector<Chord>& chords, double tileSeconds, int& cut) {
    const double shortest = MidiLevelMaker::kShortestRowTiles * tileSeconds;
    const double longest = longestRowSeconds(tileSeconds);
    std::vector<Row> rows;
    for (std::size_t i = 0; i < chords.size();) {
        Row row{chords[i].start, 0, {&chords[i]}};
        const double heldUntil = chords[i].end();
        std::size_t notes = chords[i].notes.size();
        std::size_t next = i + 1;
        for (; next < chords.size(); ++next) {
            const double at = chords[next].start;
            const bool tooClose = at - row.start < shortest;
            const bool underHeldNote = heldUntil - at >= shortest && at - row.start < longest;
            const bool fits = notes + chords[next].notes.size() <= LevelLimits::kMostNotesPerBox;
            if (!(tooClose || underHeldNote) || !fits) break;
            row.chords.push_back(&chords[next]);
            notes += chords[next].notes.size();
        }
        if (next < chords.size()) {
            row.end = chords[next].start;
        } else {
            row.end = row.start + tileSeconds;
            for (const Chord* chord : row.chords)
                row.end = std::max(row.end, chord->end());
        }
        if (row.end - row.start > longest) {
            row.end = row.start + longest;
            ++cut;
        }
        rows.push_back(std::move(row));
        i = next;
    }
    return rows;
}

Json noteJson(const Sound& sound, double rowStart, const Board& board) {
    return {{"note_id", sound.pitch},
            {"start_time", board.ms(sound.start)},
            {"vol", sound.velocity},
            {"length", board.lengthMs(sound.start, sound.end)},
            {"sub_size_y", real(board.between(rowStart, sound.start))}};
}

// One note: long when it sounds the long-box height or more within its row. Several: num 2,
// the game's multi-note box.
int numOf(const std::vector<const Sound*>& notes, const Row& row, const Board& board) {
    if (notes.size() > 1) return 2;
    const double sounding = board.between(row.start, std::min(notes.front()->end, row.end));
    return sounding >= GameConstants::kLongBoxThreshold ? 2 : 1;
}

Json cellJson(const std::vector<const Sound*>& notes, const Row& row, const Board& board) {
    Json main = Json::array();
    for (const Sound* note : notes)
        main.push_back(noteJson(*note, row.start, board));
    return {{"num", numOf(notes, row, board)},
            {"length", board.lengthMs(row.start, row.end)},
            {"size_y", real(board.between(row.start, row.end))},
            {"notes", std::move(main)},
            {"extra_notes", Json::array()}};
}

// A row of one two-note chord is two boxes side by side; anything else is one box.
Json rowJson(const Row& row, const Board& board) {
    std::vector<const Sound*> notes;
    for (const Chord* chord : row.chords) {
        for (const Sound& note : chord->notes)
            notes.push_back(&note);
    }
    if (row.chords.size() == 1 && notes.size() == 2) {
        return Json::array({cellJson({notes[0]}, row, board), cellJson({notes[1]}, row, board)});
    }
    return Json::array({cellJson(notes, row, board)});
}

struct LeftOut {
    // Before the first melody note, after the last box, or in the part of a row that was cut.
    int outsideSong = 0;
    // On a box that already carries all the notes a box may.
    int boxFull = 0;
};

// Adds the other parts' notes to the rows under way when they start; counts those left out.
LeftOut addExtraNotes(const std::vector<Part>& parts, const Part& melody,
                      const std::vector<Row>& rows, const Board& board, Json& rowsJson) {
    std::vector<Sound> extras;
    for (const Part& part : parts) {
        if (&part != &melody) extras.insert(extras.end(), part.sounds.begin(), part.sounds.end());
    }
    std::stable_sort(extras.begin(), extras.end(), playsBefore);
    LeftOut leftOut;
    std::size_t r = 0;
    for (const Sound& extra : extras) {
        // A chord struck with the first melody note, a hair early, still belongs to it.
        double at = extra.start;
        if (at < rows.front().start &&
            rows.front().start - at < MidiLevelMaker::kChordWindowSeconds) {
            at = rows.front().start;
        }
        while (r + 1 < rows.size() && rows[r + 1].start <= at)
            ++r;
        // Within rounding of the row's top, it sounds at the next row's bottom.
        if (r + 1 < rows.size() &&
            board.between(rows[r].start, at) >= board.between(rows[r].start, rows[r].end)) {
            ++r;
            at = rows[r].start;
        }
        const bool inSong =
            at >= rows.front().start &&
            board.between(rows[r].start, at) < board.between(rows[r].start, rows[r].end);
        if (!inSong) {
            ++leftOut.outsideSong;
            continue;
        }
        // A row of one two-note chord is two boxes; its extra notes go on the first, which
        // carries one of the two.
        const std::size_t onBox =
            rowsJson[r][0]["notes"].size() + rowsJson[r][0]["extra_notes"].size();
        if (onBox >= LevelLimits::kMostNotesPerBox) {
            ++leftOut.boxFull;
            continue;
        }
        Json note = noteJson(extra, rows[r].start, board);
        note["start_time"] = board.ms(at);
        note["sub_size_y"] = real(board.between(rows[r].start, at));
        note["offset_time"] = board.lengthMs(rows[r].start, at);
        rowsJson[r][0]["extra_notes"].push_back(std::move(note));
    }
    return leftOut;
}

std::string bpmText(double bpm) {
    return LevelTiming::text(bpm) + " bpm";
}

// Rows go to the segment of the tempo in force where they start; tempos no row starts in
// give no segment.
Json segmentsOf(const MidiFile& file, const std::vector<Row>& rows, Json& rowsJson,
                const Board& board) {
    Json segments = Json::array();
    std::size_t tempo = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        std::size_t now = tempo;
        while (now + 1 < file.tempos.size() &&
               file.tempos[now + 1].seconds <= rows[r].start + 1e-9) {
            ++now;
        }
        if (segments.empty() || now != tempo) {
            tempo = now;
            segments.push_back({{"start_time", board.ms(rows[r].start)},
                                {"end_time", 0},
                                {"speed", 1},
                                {"offset_time", 0},
                                {"segment_name", bpmText(file.tempos[tempo].bpm())},
                                {"notes", Json::array()}});
        }
        segments.back()["end_time"] = board.ms(rows[r].end);
        segments.back()["notes"].push_back(std::move(rowsJson[r]));
    }
    return segments;
}

struct BoxTotals {
    int boxes = 0;
    long shortestMs = 0;
    long longestMs = 0;
    int passScore = 0;
};

BoxTotals totalsOf(const Json& rowsJson) {
    BoxTotals totals;
    for (const Json& row : rowsJson) {
        for (const Json& cell : row) {
            const long length = cell["length"].get<long>();
            totals.shortestMs = totals.boxes == 0 ? length : std::min(totals.shortestMs, length);
            totals.longestMs = std::max(totals.longestMs, length);
            totals.passScore +=
                LevelStars::boxScore(cell["num"].get<int>(), cell["size_y"].get<double>());
            ++totals.boxes;
        }
    }
    return totals;
}

std::string listText(const Json& list, const std::string& indent,
                     const std::function<std::string(const Json&)>& itemText) {
    if (list.empty()) return "[]";
    std::string text = "[\n";
    for (std::size_t i = 0; i < list.size(); ++i)
        text += indent + "  " + itemText(list[i]) + (i + 1 < list.size() ? ",\n" : "\n");
    return text + indent + "]";
}

std::string objectText(
    const Json& object, const std::string& indent,
    const std::function<std::string(const std::string&, const Json&)>& valueText) {
    std::string text = "{\n";
    std::size_t i = 0;
    for (const auto& [key, value] : object.items()) {
        text += indent + "  " + compact(key) + ": " + valueText(key, value);
        text += ++i < object.size() ? ",\n" : "\n";
    }
    return text + indent + "}";
}

// Indented down to the rows, one row a line: readable, and a song of a thousand rows stays a
// file of about a thousand lines.
std::string levelText(const Json& level) {
    const auto rowText = [](const Json& row) { return compact(row); };
    const auto segmentValue = [&](const std::string& key, const Json& value) {
        return key == "notes" ? listText(value, "      ", rowText) : compact(value);
    };
    const auto segmentText = [&](const Json& segment) {
        return objectText(segment, "    ", segmentValue);
    };
    return objectText(level, "",
                      [&](const std::string& key, const Json& value) {
                          return key == "track_1" ? listText(value, "  ", segmentText)
                                                  : compact(value);
                      }) +
           "\n";
}

}  // namespace

MidiLevelMaker::Result MidiLevelMaker::make(const MidiFile& file, const Options& options) {
    Result result;
    const SongClock clock(file);
    bool sawDrums = false;
    const std::vector<Part> parts = partsOf(file, clock, sawDrums);
    if (parts.empty()) {
        result.error = sawDrums ? "only drum notes (channel 10): nothing a piano can play"
                                : "no notes: the file has nothing to play";
        return result;
    }
    const Part* melody =
        options.melodyPart ? partNumbered(parts, *options.melodyPart) : busiestHighest(parts);
    if (!melody) {
        result.error = noSuchPart(file, parts, options.melodyPart.value_or(0));
        return result;
    }

    const std::vector<Chord> chords = chordsOf(melody->sounds);
    const LevelTiming timing(options.tileSeconds.value_or(autoTileSeconds(chords)));
    Summary& summary = result.summary;
    const std::vector<Row> rows = rowsOf(chords, timing.tileSeconds(), summary.rowsCut);
    const Board board(timing, rows.front().start);
    // Times are whole milliseconds in 32 bits in the level; a song at a crawling tempo over a
    // long file outlasts them.
    if (board.ms(rows.back().end) > std::numeric_limits<int>::max()) {
        result.error =
            "the song lasts " + LevelTiming::text((rows.back().end - rows.front().start) / 86400) +
            " days from its first melody note; a level's times (whole milliseconds) reach 24 days";
        return result;
    }

    Json rowsJson = Json::array();
    for (const Row& row : rows)
        rowsJson.push_back(rowJson(row, board));
    const LeftOut leftOut = addExtraNotes(parts, *melody, rows, board, rowsJson);
    summary.extraNotesLeftOut = leftOut.outsideSong;
    summary.extraNotesOnFullBoxes = leftOut.boxFull;
    const BoxTotals totals = totalsOf(rowsJson);
    const std::array<int, 3> stars = LevelStars::fit(totals.passScore);

    Json level = {{"songName", options.title},       {"singer", options.singer},
                  {"min_length", totals.shortestMs}, {"max_length", totals.longestMs},
                  {"num_note", totals.boxes},        {"speed_offset", real(timing.speedOffset())},
                  {"score_star_1", stars[0]},        {"score_star_2", stars[1]},
                  {"score_star_3", stars[2]}};
    for (const Json& row : rowsJson) {
        for (const Json& cell : row) {
            summary.melodyNotes += static_cast<int>(cell["notes"].size());
            summary.extraNotes += static_cast<int>(cell["extra_notes"].size());
        }
    }
    level["track_1"] = segmentsOf(file, rows, rowsJson, board);

    summary.melody = melody->label;
    summary.parts = static_cast<int>(parts.size());
    summary.rows = static_cast<int>(rows.size());
    summary.boxes = totals.boxes;
    summary.segments = static_cast<int>(level["track_1"].size());
    summary.tileSeconds = timing.tileSeconds();
    summary.speedOffset = timing.speedOffset();
    result.text = levelText(level);
    return result;
}

}  // namespace tonkerel
