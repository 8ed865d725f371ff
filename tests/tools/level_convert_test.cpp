// `tonkerel-level convert`: MIDI files written by our MidiWriter become levels whose boxes play
// the melody in order, whose extra notes are the other parts, whose rows follow the tempo map
// and which pass the game's checks; damaged or unusable files are refused in one line.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "gameplay/level_limits.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/level_tool_run.h"
#include "tools/level/level_check.h"
#include "tools/level/level_tool.h"
#include "tools/level/midi_file.h"
#include "tools/level/midi_writer.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Json = nlohmann::json;
using tonkerel::MidiWriter;
using Bytes = std::vector<unsigned char>;

constexpr double kTile = 2.7;
constexpr double kBaseSpeed = 8;

using tooltest::ToolRun;

ToolRun convert(const std::vector<std::string>& args) { return tooltest::runLevelTool("convert", args); }

std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

Bytes readBytes(const std::filesystem::path& path) {
    const std::string text = readText(path);
    return Bytes(text.begin(), text.end());
}

void writeBytes(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

void addNotes(MidiWriter& writer, int track, const std::vector<MidiWriter::Note>& notes) {
    for (const MidiWriter::Note& note : notes)
        writer.addNote(track, note);
}

std::string save(const MidiWriter& writer, const testsupport::TempDir& dir,
                 const std::string& name) {
    const std::string path = (dir / name).string();
    std::string error;
    EXPECT_TRUE(writer.save(path, error)) << error;
    return path;
}

// A level made from `midi`, read back; fails the test when the tool refuses.
Json converted(const std::string& midi, const testsupport::TempDir& dir,
               std::vector<std::string> options = {}) {
    const std::string level = (dir / "level.json").string();
    options.insert(options.begin(), {midi, "-o", level});
    const ToolRun run = convert(options);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    std::ostringstream checked;
    EXPECT_EQ(tonkerel::LevelCheck::run({level}, checked), 0) << checked.str();
    return Json::parse(readText(level));
}

std::vector<const Json*> rowsOf(const Json& level) {
    std::vector<const Json*> rows;
    for (const Json& segment : level["track_1"]) {
        for (const Json& row : segment["notes"])
            rows.push_back(&row);
    }
    return rows;
}

// The notes of one list of every box, in the order they sound: row by row, up each row, the
// highest first where several start together.
std::vector<int> notesInPlayOrder(const Json& level, const char* list) {
    std::vector<int> ids;
    for (const Json* row : rowsOf(level)) {
        std::vector<const Json*> notes;
        for (const Json& cell : *row) {
            for (const Json& note : cell[list])
                notes.push_back(&note);
        }
        std::stable_sort(notes.begin(), notes.end(), [](const Json* a, const Json* b) {
            const double ya = (*a)["sub_size_y"], yb = (*b)["sub_size_y"];
            return ya != yb ? ya < yb : (*a)["note_id"] > (*b)["note_id"];
        });
        for (const Json* note : notes)
            ids.push_back((*note)["note_id"]);
    }
    return ids;
}

double tileMs(const Json& level) {
    return kTile / (kBaseSpeed + level["speed_offset"].get<double>()) * 1000;
}

// Where each row starts, in seconds from the first: rows stack on their heights and the board
// falls one tile per tile length.
std::vector<double> rowStartSeconds(const Json& level) {
    std::vector<double> starts;
    double bottom = 0;
    for (const Json* row : rowsOf(level)) {
        starts.push_back(bottom / kTile * tileMs(level) / 1000);
        bottom += (*row)[0]["size_y"].get<double>();
    }
    return starts;
}

std::vector<double> heightsOf(const Json& level) {
    std::vector<double> heights;
    for (const Json* row : rowsOf(level))
        heights.push_back((*row)[0]["size_y"]);
    return heights;
}

// Every note's time is where the board puts it (its row's bottom plus its offset), every box
// lasts as long as it is high, and nothing sits above the top of its box.
void expectTimesMatchTheBoard(const Json& level) {
    const double perTile = tileMs(level);
    double bottom = 0;
    for (const Json* row : rowsOf(level)) {
        for (const Json& cell : *row) {
            const double height = cell["size_y"];
            EXPECT_NEAR(cell["length"].get<double>(), height / kTile * perTile, 1.0);
            for (const char* list : {"notes", "extra_notes"}) {
                for (const Json& note : cell[list]) {
                    const double sub = note["sub_size_y"];
                    EXPECT_LT(sub, height) << note;
                    EXPECT_NEAR(note["start_time"].get<double>(), (bottom + sub) / kTile * perTile,
                                1.0)
                        << note;
                }
            }
            for (const Json& extra : cell["extra_notes"]) {
                EXPECT_NEAR(extra["offset_time"].get<double>(),
                            extra["sub_size_y"].get<double>() / kTile * perTile, 1.0);
            }
        }
        bottom += (*row)[0]["size_y"].get<double>();
    }
}

MATCHER_P(EachNear, expected,
          "is, element by element, within 0.001 of " + ::testing::PrintToString(expected)) {
    if (arg.size() != expected.size()) return false;
    for (std::size_t i = 0; i < arg.size(); ++i) {
        if (std::abs(arg[i] - expected[i]) > 1e-3) return false;
    }
    return true;
}

std::string oneLine(const std::string& text) {
    return text.empty() || text.back() != '\n' ? "" : text.substr(0, text.size() - 1);
}

TEST(LevelConvertTest, ACMajorScaleBecomesOneShortBoxPerNote) {
    testsupport::TempDir dir;
    MidiWriter writer;
    const int piano = writer.addTrack("Piano");
    const std::vector<int> scale = {60, 62, 64, 65, 67, 69, 71, 72};
    for (std::size_t i = 0; i < scale.size(); ++i)
        writer.addNote(piano, {scale[i], static_cast<double>(i), 1, 90});
    const std::string midi = save(writer, dir, "c-major.mid");

    const Json level = converted(midi, dir);
    EXPECT_EQ(notesInPlayOrder(level, "notes"), scale);
    EXPECT_TRUE(notesInPlayOrder(level, "extra_notes").empty());
    // A quarter note at 120 beats a minute is the most common length: one tile of 0.5 s.
    EXPECT_DOUBLE_EQ(level["speed_offset"].get<double>(), kTile / 0.5 - kBaseSpeed);
    EXPECT_THAT(heightsOf(level), EachNear(std::vector<double>(8, kTile)));
    EXPECT_THAT(rowStartSeconds(level),
                EachNear(std::vector<double>({0, 0.5, 1, 1.5, 2, 2.5, 3, 3.5})));
    expectTimesMatchTheBoard(level);
    for (const Json* row : rowsOf(level)) {
        ASSERT_EQ(row->size(), 1u);
        EXPECT_EQ((*row)[0]["num"], 1);
        EXPECT_EQ((*row)[0]["notes"][0]["vol"], 90);
        EXPECT_EQ((*row)[0]["notes"][0]["length"], 500);
    }
    EXPECT_EQ(level["num_note"], 8);
    EXPECT_EQ(level["min_length"], 500);
    // Eight short boxes score 8 in a perfect pass.
    EXPECT_EQ(level["score_star_1"], 4);
    EXPECT_EQ(level["score_star_2"], 8);
    EXPECT_EQ(level["score_star_3"], 24);
    EXPECT_EQ(level["songName"], "c-major");
    EXPECT_EQ(level["singer"], "");

    const Json named = converted(midi, dir, {"--title", "Scale", "--singer", "Anon"});
    EXPECT_EQ(named["songName"], "Scale");
    EXPECT_EQ(named["singer"], "Anon");
}

TEST(LevelConvertTest, AChordProgressionBecomesChordBoxesAndATwoBoxRow) {
    testsupport::TempDir dir;
    // Format 0: one track, one channel; half notes at 120 beats a minute.
    MidiWriter writer(0);
    const int piano = writer.addTrack();
    const std::vector<std::vector<int>> chords = {
        {60, 64, 67}, {60, 65, 69}, {59, 62, 67}, {60, 72}};
    for (std::size_t i = 0; i < chords.size(); ++i) {
        for (const int key : chords[i])
            writer.addNote(piano, {key, 2.0 * static_cast<double>(i), 2});
    }
    const std::string midi = save(writer, dir, "progression.mid");

    const Json level = converted(midi, dir);
    EXPECT_EQ(notesInPlayOrder(level, "notes"),
              (std::vector<int>{67, 64, 60, 69, 65, 60, 67, 62, 59, 72, 60}));
    std::vector<std::size_t> cells;
    for (const Json* row : rowsOf(level))
        cells.push_back(row->size());
    EXPECT_THAT(cells, ElementsAre(1, 1, 1, 2));
    // One tile is the second a chord lasts: three multi-note boxes, then two boxes a note each.
    EXPECT_DOUBLE_EQ(level["speed_offset"].get<double>(), kTile / 1.0 - kBaseSpeed);
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ((*rowsOf(level)[r])[0]["num"], 2);
    EXPECT_EQ((*rowsOf(level)[3])[0]["notes"][0]["note_id"], 72);
    EXPECT_EQ((*rowsOf(level)[3])[1]["notes"][0]["note_id"], 60);
    expectTimesMatchTheBoard(level);

    // With half-second tiles every chord is held for two tiles: long boxes.
    const Json held = converted(midi, dir, {"--tile", "0.5"});
    EXPECT_THAT(heightsOf(held), EachNear(std::vector<double>(4, 2 * kTile)));
    for (const Json* row : rowsOf(held)) {
        for (const Json& cell : *row)
            EXPECT_EQ(cell["num"], 2);
    }
    // A perfect pass holds three long boxes and the two of the last row, two tiles each.
    EXPECT_EQ(held["score_star_2"], 10);
    expectTimesMatchTheBoard(held);
}

// Melody in quarter notes, bass in half notes, one bell note; the tempo halves at beat 4. In
// format 0 the three parts share one track on their own channels.
MidiWriter twoTrackPiece(int format = 1) {
    MidiWriter writer(format);
    writer.addTempo(4, 60);
    const int melody = writer.addTrack("Melody");
    const int bass = writer.addTrack("Bass");
    const int bell = writer.addTrack("Bell");
    const std::vector<int> tune = {72, 71, 69, 67, 65, 64, 62, 60};
    for (std::size_t i = 0; i < tune.size(); ++i)
        writer.addNote(melody, {tune[i], static_cast<double>(i), 1});
    addNotes(writer, bass,
             {{48, 0, 2, 80, 1},
              {43, 2, 2, 80, 1},
              {41, 4, 2, 80, 1},
              {36, 6, 1, 80, 1},
              {43, 6.5, 1.5, 80, 1}});
    // Highest of all, but too sparse to be the melody.
    writer.addNote(bell, {96, 5, 1, 60, 2});
    return writer;
}

TEST(LevelConvertTest, ATwoTrackPieceFollowsItsTempoChange) {
    testsupport::TempDir dir;
    const std::string midi = save(twoTrackPiece(), dir, "piece.mid");

    const Json level = converted(midi, dir);
    EXPECT_EQ(notesInPlayOrder(level, "notes"), (std::vector<int>{72, 71, 69, 67, 65, 64, 62, 60}));
    EXPECT_EQ(notesInPlayOrder(level, "extra_notes"), (std::vector<int>{48, 43, 41, 96, 36, 43}));
    // Half a second a beat, then a second: the quarter notes after the change are held boxes
    // twice as high.
    EXPECT_THAT(rowStartSeconds(level),
                EachNear(std::vector<double>({0, 0.5, 1, 1.5, 2, 3, 4, 5})));
    EXPECT_THAT(heightsOf(level),
                EachNear(std::vector<double>(
                    {kTile, kTile, kTile, kTile, 2 * kTile, 2 * kTile, 2 * kTile, 2 * kTile})));
    const std::vector<const Json*> rows = rowsOf(level);
    EXPECT_EQ((*rows[3])[0]["num"], 1);
    EXPECT_EQ((*rows[4])[0]["num"], 2);
    // The bass note struck half a beat into the seventh row sounds half way up its box.
    const Json& extras = (*rows[6])[0]["extra_notes"];
    ASSERT_EQ(extras.size(), 2u);
    EXPECT_EQ(extras[1]["note_id"], 43);
    EXPECT_DOUBLE_EQ(extras[1]["sub_size_y"].get<double>(), kTile);
    EXPECT_EQ(extras[1]["offset_time"], 500);
    EXPECT_EQ(extras[1]["start_time"], 4500);
    expectTimesMatchTheBoard(level);

    ASSERT_EQ(level["track_1"].size(), 2u);
    EXPECT_EQ(level["track_1"][0]["segment_name"], "120 bpm");
    EXPECT_EQ(level["track_1"][1]["segment_name"], "60 bpm");
    EXPECT_EQ(level["track_1"][0]["end_time"], level["track_1"][1]["start_time"]);
    EXPECT_EQ(level["track_1"][1]["end_time"], 6000);

    // Track 1 holds the tempo map; the bass is track 3.
    const Json bassLed = converted(midi, dir, {"--melody-track", "3"});
    EXPECT_EQ(notesInPlayOrder(bassLed, "notes"), (std::vector<int>{48, 43, 41, 36, 43}));
    EXPECT_EQ(notesInPlayOrder(bassLed, "extra_notes"),
              (std::vector<int>{72, 71, 69, 67, 65, 96, 64, 62, 60}));
    expectTimesMatchTheBoard(bassLed);
}

TEST(LevelConvertTest, FormatZeroSplitsByChannelAsFormatOneSplitsByTrack) {
    testsupport::TempDir dir;
    const Json byTrack =
        converted(save(twoTrackPiece(1), dir, "tracks.mid"), dir, {"--title", "Piece"});
    const Json byChannel =
        converted(save(twoTrackPiece(0), dir, "channels.mid"), dir, {"--title", "Piece"});
    EXPECT_EQ(byChannel, byTrack);
    EXPECT_EQ(notesInPlayOrder(byChannel, "notes"),
              (std::vector<int>{72, 71, 69, 67, 65, 64, 62, 60}));
}

struct RowShape {
    std::vector<int> nums;
    double height;
    // Offsets of the first box's notes.
    std::vector<double> offsets;
};

struct LayoutCase {
    const char* name;
    std::vector<MidiWriter::Note> notes;
    std::vector<RowShape> rows;
};

void PrintTo(const LayoutCase& layout, std::ostream* out) {
    *out << layout.name;
}

class LevelConvertLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

// With one tile of half a second (a beat at 120 beats a minute).
TEST_P(LevelConvertLayoutTest, RowsTakeTheShapeOfTheMelody) {
    testsupport::TempDir dir;
    MidiWriter writer;
    addNotes(writer, writer.addTrack(), GetParam().notes);
    const Json level = converted(save(writer, dir, "tune.mid"), dir, {"--tile", "0.5"});
    const std::vector<const Json*> rows = rowsOf(level);
    ASSERT_EQ(rows.size(), GetParam().rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const RowShape& shape = GetParam().rows[r];
        std::vector<int> nums;
        for (const Json& cell : *rows[r])
            nums.push_back(cell["num"]);
        EXPECT_EQ(nums, shape.nums) << "row " << r + 1;
        EXPECT_NEAR((*rows[r])[0]["size_y"].get<double>(), shape.height, 1e-3) << "row " << r + 1;
        std::vector<double> offsets;
        for (const Json& note : (*rows[r])[0]["notes"])
            offsets.push_back(note["sub_size_y"]);
        EXPECT_THAT(offsets, EachNear(shape.offsets)) << "row " << r + 1;
    }
    std::vector<MidiWriter::Note> melody = GetParam().notes;
    std::stable_sort(melody.begin(), melody.end(), [](const auto& a, const auto& b) {
        return a.beat != b.beat ? a.beat < b.beat : a.pitch > b.pitch;
    });
    std::vector<int> ids;
    for (const MidiWriter::Note& note : melody)
        ids.push_back(note.pitch);
    EXPECT_EQ(notesInPlayOrder(level, "notes"), ids);
    expectTimesMatchTheBoard(level);
}

INSTANTIATE_TEST_SUITE_P(
    Melodies, LevelConvertLayoutTest,
    ::testing::Values(LayoutCase{"HeldNoteCarriesTheNotesUnderIt",
                                 {{72, 0, 2}, {64, 1, 1}, {67, 2, 1}},
                                 {{{2}, 2 * kTile, {0, kTile}}, {{1}, kTile, {0}}}},
                      LayoutCase{"NotesFasterThanATileShareABox",
                                 {{60, 0, 0.5}, {62, 0.5, 0.5}, {64, 1, 1}},
                                 {{{2}, kTile, {0, kTile / 2}}, {{1}, kTile, {0}}}},
                      LayoutCase{"ARestLengthensTheRowOfAShortBox",
                                 {{60, 0, 1}, {62, 3, 1}},
                                 {{{1}, 3 * kTile, {0}}, {{1}, kTile, {0}}}},
                      LayoutCase{"AHeldNoteIsALongBox",
                                 {{60, 0, 3}, {62, 3, 1}},
                                 {{{2}, 3 * kTile, {0}}, {{1}, kTile, {0}}}},
                      LayoutCase{"ATwoNoteChordIsTwoBoxes",
                                 {{60, 0, 1}, {64, 0, 1}, {62, 1, 1}},
                                 {{{1, 1}, kTile, {0}}, {{1}, kTile, {0}}}},
                      LayoutCase{"ALateChordNoteStillJoinsItsChord",
                                 {{67, 0, 1}, {64, 0.04, 0.96}, {60, 0.04, 0.96}, {62, 1, 1}},
                                 {{{2}, kTile, {0, 0, 0}}, {{1}, kTile, {0}}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LevelConvertTest, TheTileIsTheMostCommonNoteLengthWithinItsBounds) {
    testsupport::TempDir dir;
    // Three eighths and a quarter: eighths (0.25 s) are the most common.
    MidiWriter eighths;
    addNotes(eighths, eighths.addTrack(),
             {{60, 0, 0.5}, {62, 0.5, 0.5}, {64, 1, 0.5}, {65, 1.5, 0.5}, {67, 2, 1}});
    EXPECT_DOUBLE_EQ(
        converted(save(eighths, dir, "eighths.mid"), dir)["speed_offset"].get<double>(),
        kTile / 0.25 - kBaseSpeed);
    // Sixteenths (0.125 s) would fly by: the tile is doubled to 0.25 s.
    MidiWriter sixteenths;
    addNotes(sixteenths, sixteenths.addTrack(),
             {{60, 0, 0.25}, {62, 0.25, 0.25}, {64, 0.5, 0.25}, {65, 0.75, 0.25}});
    const Json fast = converted(save(sixteenths, dir, "sixteenths.mid"), dir);
    EXPECT_DOUBLE_EQ(fast["speed_offset"].get<double>(), kTile / 0.25 - kBaseSpeed);
    EXPECT_EQ(rowsOf(fast).size(), 2u);
}

TEST(LevelConvertTest, DrumsAreLeftOutAndLateAccompanimentIsCounted) {
    testsupport::TempDir dir;
    MidiWriter writer;
    const int piano = writer.addTrack();
    const int drums = writer.addTrack();
    addNotes(writer, piano, {{60, 1, 1}, {62, 2, 1}});
    addNotes(writer, drums, {{36, 1, 1, 100, 9}, {38, 2, 1, 100, 9}});
    // Before the melody starts and after it ends: nothing is under way to carry them.
    addNotes(writer, drums, {{48, 0, 1, 80, 1}, {50, 9, 1, 80, 1}, {52, 2.5, 1, 80, 1}});
    const std::string midi = save(writer, dir, "drums.mid");
    const std::string level = (dir / "level.json").string();
    const ToolRun run = convert({midi, "-o", level});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(
        run.out,
        HasSubstr("2 extra notes before the first melody note or after the last box left out"));
    const Json made = Json::parse(readText(level));
    EXPECT_EQ(notesInPlayOrder(made, "notes"), (std::vector<int>{60, 62}));
    EXPECT_EQ(notesInPlayOrder(made, "extra_notes"), (std::vector<int>{52}));
}

// A rest of 200 seconds would make a box far taller than any the game plays, and an
// accompaniment of 300 notes under it more notes than a box may carry: the level stays
// within both, says what it cut and left out, and passes the game's checks.
TEST(LevelConvertTest, ALongRestAndABusyAccompanimentStayWithinTheGamesLimits) {
    testsupport::TempDir dir;
    MidiWriter writer;
    const int melody = writer.addTrack();
    const int bass = writer.addTrack();
    addNotes(writer, melody, {{72, 0, 1}, {74, 400, 1}});
    for (int i = 0; i < 300; ++i)
        writer.addNote(bass, {48 + i % 12, i * 0.25, 0.25});
    const std::string level = (dir / "level.json").string();
    const ToolRun run =
        convert({save(writer, dir, "rest.mid"), "-o", level, "--melody-track", "2"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr("; 1 rows cut to the tallest box (270 units)"));
    EXPECT_THAT(run.out, HasSubstr("; 173 extra notes left out of boxes already carrying 128"));
    std::ostringstream checked;
    EXPECT_EQ(tonkerel::LevelCheck::run({level}, checked), 0) << checked.str();
    const Json made = Json::parse(readText(level));
    const Json& first = (*rowsOf(made).front())[0];
    EXPECT_LE(first["size_y"].get<double>(), tonkerel::LevelLimits::kTallestBox);
    EXPECT_EQ(first["notes"].size() + first["extra_notes"].size(),
              tonkerel::LevelLimits::kMostNotesPerBox);
}

// Found by the fuzzer: at under 4 beats a minute a long file lasts weeks, past the 32-bit
// milliseconds a level's times are written in; the converter made a level the game's checks
// refused. Such a song is refused in one line, saying why.
TEST(LevelConvertTest, ASongOutlastingALevelsTimesIsRefusedInOneLine) {
    testsupport::TempDir dir;
    MidiWriter writer;
    writer.addTempo(0, 3.6);
    addNotes(writer, writer.addTrack(), {{60, 0, 1}, {62, 150000, 1}});
    const std::string level = (dir / "level.json").string();
    const ToolRun run = convert({save(writer, dir, "crawl.mid"), "-o", level});
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(oneLine(run.err), HasSubstr("days from its first melody note; a level's times "
                                            "(whole milliseconds) reach 24 days"));
    EXPECT_FALSE(std::filesystem::exists(level));
}

// Every input that once made the converter fail stays a case: a level that passes the
// game's checks, or one line.
TEST(LevelConvertTest, InputsTheFuzzerFoundGiveALevelOrOneLine) {
    testsupport::TempDir dir;
    const std::filesystem::path found =
        std::filesystem::path(TONKEREL_SOURCE_CONTENT_DIR).parent_path() /
        "tests/fuzz/reproducers/midi_convert";
    ASSERT_TRUE(std::filesystem::is_directory(found)) << found;
    for (const auto& entry : std::filesystem::directory_iterator(found)) {
        const std::string level = (dir / "level.json").string();
        std::filesystem::remove(level);
        const ToolRun run = convert({entry.path().string(), "-o", level});
        if (run.status == 0) {
            std::ostringstream checked;
            EXPECT_EQ(tonkerel::LevelCheck::run({level}, checked), 0)
                << entry.path() << checked.str();
        } else {
            EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1)
                << entry.path() << run.err;
            EXPECT_THAT(run.err, ::testing::Not(HasSubstr("fails the game's checks")))
                << entry.path();
        }
    }
}

// Files the tool must refuse, each made from a good one.
struct BadFile {
    const char* name;
    std::function<Bytes(const Bytes& good)> make;
    const char* reason;
};

Bytes patched(Bytes bytes, std::size_t at, std::initializer_list<unsigned char> values) {
    for (unsigned char value : values)
        bytes[at++] = value;
    return bytes;
}

TEST(LevelConvertTest, UnusableFilesAreRefusedInOneLine) {
    testsupport::TempDir dir;
    MidiWriter good;
    addNotes(good, good.addTrack(), {{60, 0, 1}, {62, 1, 1}, {64, 2, 1}});
    const Bytes goodBytes = readBytes(save(good, dir, "good.mid"));

    MidiWriter silent;
    silent.addTempo(0, 90);
    silent.addTrack("Nothing");
    const Bytes silentBytes = readBytes(save(silent, dir, "silent.mid"));
    MidiWriter drumsOnly;
    addNotes(drumsOnly, drumsOnly.addTrack(), {{36, 0, 1, 100, 9}});
    const Bytes drumBytes = readBytes(save(drumsOnly, dir, "drums.mid"));

    const std::vector<BadFile> cases = {
        {"text.mid",
         [](const Bytes&) {
             const std::string t = "just some text\n";
             return Bytes(t.begin(), t.end());
         },
         "not a standard MIDI file"},
        {"empty.mid", [](const Bytes&) { return Bytes{}; }, "not a standard MIDI file"},
        {"cut.mid",
         [](const Bytes& g) {
             return Bytes(g.begin(), g.begin() + static_cast<long>(g.size() / 2));
         },
         "truncated MIDI file"},
        {"format2.mid",
         [](const Bytes& g) {
             return patched(g, 8, {0, 2});
         },
         "format 2"},
        {"smpte.mid",
         [](const Bytes& g) {
             return patched(g, 12, {0xE7, 0x28});
         },
         "SMPTE"},
        {"silent.mid", [&](const Bytes&) { return silentBytes; }, "no notes"},
        {"drums.mid", [&](const Bytes&) { return drumBytes; }, "only drum notes"},
    };
    for (const BadFile& bad : cases) {
        const std::filesystem::path midi = dir / bad.name;
        writeBytes(midi, bad.make(goodBytes));
        const std::filesystem::path level = dir / (std::string(bad.name) + ".json");
        const ToolRun run = convert({midi.string(), "-o", level.string()});
        EXPECT_EQ(run.status, 1) << bad.name;
        EXPECT_EQ(run.out, "") << bad.name;
        EXPECT_THAT(oneLine(run.err), HasSubstr(midi.string() + ": ")) << bad.name;
        EXPECT_THAT(run.err, HasSubstr(bad.reason)) << bad.name;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_FALSE(std::filesystem::exists(level)) << bad.name;
    }

    // A level already there is kept when the new one cannot be made or cannot be put there.
    dir.write("kept.json", "the old level");
    const ToolRun refused =
        convert({(dir / "cut.mid").string(), "-o", (dir / "kept.json").string()});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(dir.read("kept.json"), "the old level");
    std::filesystem::create_directories(dir / "taken.json");
    const ToolRun blocked =
        convert({(dir / "good.mid").string(), "-o", (dir / "taken.json").string()});
    EXPECT_EQ(blocked.status, 1);
    EXPECT_THAT(oneLine(blocked.err),
                HasSubstr((dir / "taken.json").string() + ": cannot be replaced"));
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().string().find(".tmp-"), std::string::npos) << entry.path();

    const ToolRun missing =
        convert({(dir / "nowhere.mid").string(), "-o", (dir / "x.json").string()});
    EXPECT_EQ(missing.status, 1);
    EXPECT_THAT(missing.err, HasSubstr("cannot be opened"));
    const ToolRun noTrack = convert(
        {(dir / "good.mid").string(), "-o", (dir / "x.json").string(), "--melody-track", "7"});
    EXPECT_EQ(noTrack.status, 1);
    EXPECT_EQ(oneLine(noTrack.err), (dir / "good.mid").string() +
                                        ": no track 7 with notes to play; tracks with notes: 2");
}

// libsmf reads on past the end of a cut track and trips over a track without its end: every
// cut and every damaged byte must give a level or one line, never a crash.
TEST(LevelConvertTest, EveryCutAndDamagedByteGivesALevelOrOneLine) {
    testsupport::TempDir dir;
    const Bytes bytes = readBytes(save(twoTrackPiece(), dir, "piece.mid"));
    const std::string midi = (dir / "damaged.mid").string();
    const std::string level = (dir / "damaged.json").string();
    const auto outcome = [&](const Bytes& damaged, const std::string& what) {
        writeBytes(midi, damaged);
        std::filesystem::remove(level);
        const ToolRun run = convert({midi, "-o", level});
        if (run.status == 0) {
            std::ostringstream checked;
            EXPECT_EQ(tonkerel::LevelCheck::run({level}, checked), 0) << what << checked.str();
        } else {
            EXPECT_EQ(run.status, 1) << what;
            EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << what << run.err;
            EXPECT_FALSE(std::filesystem::exists(level)) << what;
        }
        return run.status;
    };
    for (std::size_t size = 0; size < bytes.size(); ++size)
        EXPECT_EQ(outcome(Bytes(bytes.begin(), bytes.begin() + static_cast<long>(size)),
                          "cut at " + std::to_string(size)),
                  1);
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        for (unsigned char value : {0x00, 0x7F, 0x80, 0xFF}) {
            Bytes damaged = bytes;
            damaged[at] = value;
            outcome(damaged, "byte " + std::to_string(at) + " = " + std::to_string(value));
        }
    }
}

TEST(MidiWriterTest, WritesTheNotesAndTempoMapItWasGiven) {
    testsupport::TempDir dir;
    const std::string path = save(twoTrackPiece(), dir, "piece.mid");
    std::string error;
    const std::optional<tonkerel::MidiFile> file = tonkerel::MidiFile::load(path, error);
    ASSERT_TRUE(file) << error;
    EXPECT_EQ(file->format, 1);
    EXPECT_EQ(file->ticksPerBeat, MidiWriter::kDefaultTicksPerBeat);
    ASSERT_EQ(file->tracks.size(), 4u);
    EXPECT_TRUE(file->tracks[0].notes.empty());
    EXPECT_EQ(file->tracks[1].name, "Melody");
    EXPECT_EQ(file->tracks[2].name, "Bass");
    const auto& bass = file->tracks[2].notes;
    ASSERT_EQ(bass.size(), 5u);
    EXPECT_EQ(bass[4].pitch, 43);
    EXPECT_EQ(bass[4].channel, 1);
    EXPECT_EQ(bass[4].velocity, 80);
    EXPECT_EQ(bass[4].startPulse, 3120);
    EXPECT_EQ(bass[4].endPulse, 3840);
    ASSERT_EQ(file->tempos.size(), 2u);
    EXPECT_DOUBLE_EQ(file->tempos[0].bpm(), 120);
    EXPECT_DOUBLE_EQ(file->tempos[1].bpm(), 60);
    EXPECT_DOUBLE_EQ(file->secondsAt(4 * 480), 2.0);
    EXPECT_DOUBLE_EQ(file->secondsAt(6.5 * 480), 4.5);
}

TEST(MidiWriterTest, RefusesWhatAMidiFileCannotHold) {
    testsupport::TempDir dir;
    const auto refusal = [&](const MidiWriter& writer) {
        std::string error;
        EXPECT_FALSE(writer.save((dir / "bad.mid").string(), error));
        return error;
    };
    MidiWriter highNote;
    highNote.addNote(highNote.addTrack(), {128, 0, 1});
    EXPECT_THAT(refusal(highNote), HasSubstr("note 128"));
    MidiWriter strayNote;
    strayNote.addNote(3, {60, 0, 1});
    EXPECT_THAT(refusal(strayNote), HasSubstr("never added"));
    EXPECT_THAT(refusal(MidiWriter(2)), HasSubstr("format 2"));
    MidiWriter longName;
    longName.addTrack(std::string(200, 'x'));
    EXPECT_THAT(refusal(longName), HasSubstr("too long"));
    // Past four bytes of ticks libsmf would stop the program.
    MidiWriter late;
    late.addNote(late.addTrack(), {60, 600000, 1});
    EXPECT_THAT(refusal(late), HasSubstr("note 60 at beat 600000"));
    MidiWriter noWhere;
    noWhere.addNote(noWhere.addTrack(), {60, 0, 1});
    std::string error;
    EXPECT_FALSE(noWhere.save((dir / "missing" / "x.mid").string(), error));
    EXPECT_THAT(error, HasSubstr("cannot write"));
}

}  // namespace
