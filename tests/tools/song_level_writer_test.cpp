// Songs written into levels, read back with the game's own level reader: the rows and boxes,
// where every note sits, the speed that keeps the tempo, the counts and the star thresholds.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gameplay/level_data.h"
#include "tools/level/level_check.h"
#include "tools/level/song_level_writer.h"
#include "tools/level/song_source.h"

namespace {

using ::testing::HasSubstr;
using tonkerel::LevelCell;
using tonkerel::LevelData;
using tonkerel::NoteInfo;
using tonkerel::SongLevelWriter;
using tonkerel::SongSource;

SongSource songOf(const std::string& text) {
    SongSource::Result parsed = SongSource::parse(text, "t.song");
    EXPECT_TRUE(parsed.problems.empty()) << parsed.problems.front();
    return parsed.song.value_or(SongSource{});
}

std::string levelTextOf(const std::string& songText) {
    const SongLevelWriter::Result written = SongLevelWriter::write(songOf(songText), "t.song");
    EXPECT_TRUE(written.problems.empty()) << written.problems.front();
    return written.text.value_or("");
}

// "key@start+sub/length", with "~offset" for an accompaniment note.
std::string noteText(const NoteInfo& note, bool extra) {
    char text[96];
    std::snprintf(text, sizeof text, "%d@%g+%g/%g", note.noteId, note.startTime, note.sizeY,
                  note.noteLength);
    std::string written = text;
    if (extra) written += '~' + std::to_string(note.offsetTime);
    return written;
}

// "num size length: notes | extra notes".
std::string cellText(const LevelCell& cell) {
    char head[64];
    std::snprintf(head, sizeof head, "%d %g %g:", cell.num, cell.sizeY, cell.length);
    std::string text = head;
    for (const NoteInfo& note : cell.notes)
        text += ' ' + noteText(note, false);
    text += " |";
    for (const NoteInfo& note : cell.extraNotes)
        text += ' ' + noteText(note, true);
    return text;
}

std::vector<std::vector<std::string>> rowsOf(const LevelData& level) {
    std::vector<std::vector<std::string>> rows;
    for (const auto& segment : level.segments) {
        for (const auto& row : segment.rows) {
            std::vector<std::string> cells;
            for (const LevelCell& cell : row)
                cells.push_back(cellText(cell));
            rows.push_back(cells);
        }
    }
    return rows;
}

// At 120 beats a minute a one-beat tile lasts 500 ms: every box kind, a rest, and the
// accompaniment landing at the start of a box and inside boxes.
constexpr const char* kTinySong = R"(title: Tiny
singer: Tester
tempo: 120
melody:
  C4 E4+G4 D4*2 ( E4 F4/2 G4/2 ) C4&E4*2 r B3/2 ( C4/2 D4/2 ) A3+C4 r
accomp:
  C3*2 G2 r*1.5 C3+G3*3 E3/2
)";

TEST(SongLevelWriterTest, ATinySongBecomesItsRowsOfBoxes) {
    const std::string text = levelTextOf(kTinySong);
    const LevelData level = LevelData::fromText("tiny", text);
    using Row = std::vector<std::string>;
    EXPECT_EQ(
        rowsOf(level),
        (std::vector<Row>{
            // A short box, and a chord: the multi-note short box.
            {"1 2.7 500: 60@0+0/500 | 48@0+0/1000~0"},
            {"2 2.7 500: 64@500+0/500 67@500+0/500 |"},
            // A long box holds its note.
            {"2 5.4 1000: 62@1000+0/1000 | 43@1000+0/500~0"},
            // A held group: its later notes where the box reaches them.
            {"2 5.4 1000: 64@2000+0/500 65@2500+2.7/250 67@2750+4.05/250 |"
             " 48@2250+1.35/1500~250 55@2250+1.35/1500~250"},
            // A two-box row, lengthened by the rest after it; the accompaniment goes to
            // its first box.
            {"2 8.1 1500: 60@3000+0/1000 | 52@3750+4.05/250~750", "2 8.1 1500: 64@3000+0/1000 |"},
            // Half a tile, then a held group of one tile.
            {"1 1.35 250: 59@4500+0/250 |"},
            {"2 2.7 500: 60@4750+0/250 62@5000+1.35/250 |"},
            // A chord the rest after it makes taller than a long box's threshold stays
            // one tap.
            {"1 5.4 1000: 57@5250+0/500 60@5250+0/500 |"},
        }));
    EXPECT_EQ(level.numNote, 9);
    EXPECT_EQ(level.minLength, 250);
    EXPECT_EQ(level.maxLength, 1500);
    EXPECT_FLOAT_EQ(level.speedOffset, -2.6f);
    ASSERT_EQ(level.segments.size(), 1u);
    EXPECT_EQ(level.segments[0].startTime, 0);
    EXPECT_EQ(level.segments[0].endTime, 6250);
    // One perfect pass: 1 + 0 + 2 + 2 + 3 + 3 + 1 + 0 + 1 = 13.
    EXPECT_EQ(level.scoreStar1, 7);
    EXPECT_EQ(level.scoreStar2, 13);
    EXPECT_EQ(level.scoreStar3, 39);
    EXPECT_EQ(level.songName, "Tiny");
    EXPECT_EQ(level.singer, "Tester");
    EXPECT_TRUE(tonkerel::LevelCheck::checkText(text).problems.empty());
    EXPECT_EQ(levelTextOf(kTinySong), text) << "the same song gives the same bytes";
}

TEST(SongLevelWriterTest, TheSpeedOffsetMakesATileLastItsBeats) {
    struct Case {
        const char* headers;
        double offset;
        double msPerTile;
    };
    // speed = 2.7 * tempo / (60 * tile) + speed header, and the game adds 8 to the offset.
    const Case cases[] = {
        {"tempo: 200\n", 1, 300},
        {"tempo: 120\n", -2.6, 500},
        {"tempo: 120\ntile: 1/2\n", 2.8, 250},
        {"tempo: 400/3\n", -2, 450},
        {"tempo: 60\ntile: 2\n", -6.65, 2000},
        {"tempo: 60\ntile: 2\nspeed: 0.15\n", -6.5, 1800},
    };
    for (const Case& c : cases) {
        const std::string song =
            std::string("title: T\nsinger: S\n") + c.headers + "melody: C4 D4\n";
        EXPECT_NEAR(SongLevelWriter::speedOffset(songOf(song)), c.offset, 1e-5) << c.headers;
        const LevelData level = LevelData::fromText("t", levelTextOf(song));
        EXPECT_NEAR(level.speedOffset, c.offset, 1e-4) << c.headers;
        // The second row's notes start when the first row has passed at that speed.
        const double tiles = 1 / songOf(song).tile.toDouble();
        EXPECT_NEAR(level.segments[0].rows[1][0].notes[0].startTime, tiles * c.msPerTile, 0.5)
            << c.headers;
        EXPECT_NEAR(level.segments[0].rows[0][0].sizeY / (level.speedOffset + 8) * 1000,
                    tiles * c.msPerTile, 0.5)
            << c.headers;
    }
}

TEST(SongLevelWriterTest, RefusesNamesTheReaderWouldChangeAndABoardThatHardlyMoves) {
    const auto problemsOf = [](const std::string& headers) {
        return SongLevelWriter::write(songOf(headers + "melody: C4\n"), "t.song").problems;
    };
    EXPECT_THAT(problemsOf("title: Waltz no1\nsinger: S\ntempo: 90\n"),
                ::testing::ElementsAre(HasSubstr("t.song:1: the game's level reader would show "
                                                 "the title as \"Waltz nnotes\"")));
    EXPECT_THAT(problemsOf("title: T\nsinger: Da1sy\ntempo: 90\n"),
                ::testing::ElementsAre(HasSubstr("t.song:2:")));
    EXPECT_THAT(problemsOf("title: T\nsinger: S\ntempo: 10\ntile: 2\n"),
                ::testing::ElementsAre(HasSubstr("t.song:3: the board would move 0.225 units a "
                                                 "second: too slow to play")));
    EXPECT_THAT(problemsOf("title: T\nsinger: S\ntempo: 60\nspeed: -2\n"),
                ::testing::ElementsAre(HasSubstr("t.song:4: the board would move")));
    EXPECT_TRUE(problemsOf("title: T\nsinger: S\ntempo: 60\n").empty());
}

}  // namespace
