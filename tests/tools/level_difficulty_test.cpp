// How hard a level is: taps a second over the pass and in its busiest stretch, raised by two-box
// rows and long boxes; shown by `info` and carried by the song table to the song list.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "gameplay/level_data.h"
#include "progress/song_data.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/level_tool_run.h"
#include "tools/level/level_difficulty.h"
#include "tools/level/song_level_writer.h"
#include "tools/level/song_source.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using tonkerel::LevelData;
using tonkerel::LevelDifficulty;

// At 60 beats a minute and one beat a tile, a tile lasts a second.
std::string songText(const std::string& melody) {
    return "title: T\nsinger: S\ntempo: 60\nmelody: " + melody + "\n";
}

LevelData levelOf(const std::string& melody) {
    const tonkerel::SongSource::Result parsed =
        tonkerel::SongSource::parse(songText(melody), "t.song");
    EXPECT_TRUE(parsed.song.has_value());
    const auto written = tonkerel::SongLevelWriter::write(parsed.song.value(), "t.song");
    return LevelData::fromText("t", written.text.value_or(""));
}

TEST(LevelDifficultyTest, CountsTapsTheBusiestStretchTwoBoxRowsAndHolds) {
    const struct {
        const char* name;
        const char* melody;
        double seconds, rate, peak, twoBoxShare, longShare, figure;
    } cases[] = {
        {"a steady tap a second", "C4 D4 E4 F4 G4 A4 B4 C5", 8, 1, 1, 0, 0, 1.0},
        // Four quick taps in a second and a held close: the stretch from 1 s to 5 s has seven.
        {"a burst and a hold", "C4 D4 E4 F4 G4/4 G4/4 G4/4 G4/4 A4*3", 8, 9.0 / 8, 7.0 / 4, 0,
         1.0 / 9, 1.5},
        // Shorter than the window: the whole song is its busiest stretch.
        {"one row of two boxes", "C4&E4 D4 E4 F4", 4, 5.0 / 4, 5.0 / 4, 0.25, 0, 1.6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<LevelDifficulty::Figures> figures =
            LevelDifficulty::of(levelOf(c.melody));
        ASSERT_TRUE(figures.has_value());
        EXPECT_NEAR(figures->seconds, c.seconds, 1e-3);
        EXPECT_NEAR(figures->tapsPerSecond, c.rate, 1e-3);
        EXPECT_NEAR(figures->peakTapsPerSecond, c.peak, 1e-3);
        EXPECT_NEAR(figures->twoBoxShare, c.twoBoxShare, 1e-9);
        EXPECT_NEAR(figures->longShare, c.longShare, 1e-9);
        EXPECT_DOUBLE_EQ(figures->figure, c.figure);
    }
    EXPECT_FALSE(LevelDifficulty::of(LevelData()).has_value()) << "no boxes, no figure";
}

// The same tune twice as fast is harder, and so are its notes played as two-box rows.
TEST(LevelDifficultyTest, FasterAndWiderIsHarder) {
    const auto figureOf = [](const std::string& melody) {
        return LevelDifficulty::of(levelOf(melody)).value_or(LevelDifficulty::Figures{}).figure;
    };
    const double plain = figureOf("C4 D4 E4 F4 G4*2 G4*2");
    EXPECT_GT(figureOf("C4/2 D4/2 E4/2 F4/2 G4 G4"), plain);
    EXPECT_GT(figureOf("C4&E4 D4&F4 E4 F4 G4*2 G4*2"), plain);
}

// `info` prints the figures; the song table carries the figure to the game, and leaves it out
// for a level without boxes.
TEST(LevelDifficultyTest, InfoAndTheSongTableShowTheFigure) {
    testsupport::TempDir dir;
    dir.write("a.song", songText("C4 D4 E4 F4 G4 A4 B4 C5"));
    dir.write("order.txt", "a\n");
    const tooltest::ToolRun built = tooltest::runLevelTool(
        "build", {(dir / "a.song").string(), "-o", (dir / "out").string(), "--order",
                  (dir / "order.txt").string(), "--table", (dir / "table.json").string()});
    ASSERT_EQ(built.status, 0) << built.err;

    const tooltest::ToolRun info = tooltest::runLevelTool("info", {(dir / "out/a.json").string()});
    ASSERT_EQ(info.status, 0) << info.err;
    EXPECT_THAT(info.out, HasSubstr("difficulty: 1.0 (1.0 taps/s, 1.0 in the busiest 4.0 s, 0% "
                                    "two-box rows, 0% long boxes)\n"));
    const tonkerel::SongData table = tonkerel::SongData::fromJsonText(dir.read("table.json"));
    ASSERT_EQ(table.listSong().size(), 1u);
    EXPECT_FLOAT_EQ(table.listSong()[0].difficulty, 1.0f);

    dir.write("empty.json", R"({"songName": "Empty", "singer": "S"})");
    const tooltest::ToolRun empty =
        tooltest::runLevelTool("songtable", {(dir / "empty.json").string()});
    ASSERT_EQ(empty.status, 0) << empty.err;
    EXPECT_THAT(empty.out, Not(HasSubstr("difficulty")));
    EXPECT_EQ(tonkerel::SongData::fromJsonText(empty.out).listSong()[0].difficulty, 0.0f);
}

// The shipped order climbs gently: every built-in song has a figure, and each quarter of the
// list is on average at least as hard as the quarter before it.
TEST(LevelDifficultyTest, TheShippedOrderClimbs) {
    std::ifstream file(std::filesystem::path(TONKEREL_BUILD_CONTENT_DIR) / "song_table.json");
    const std::string text{std::istreambuf_iterator<char>(file), {}};
    const tonkerel::SongData table = tonkerel::SongData::fromJsonText(text);
    ASSERT_GE(table.listSong().size(), 8u);
    std::vector<double> figures;
    for (const tonkerel::Song& song : table.listSong()) {
        EXPECT_GT(song.difficulty, 0.0f) << song.id;
        figures.push_back(song.difficulty);
    }
    constexpr std::size_t kParts = 4;
    double previous = 0;
    for (std::size_t part = 0; part < kParts; ++part) {
        const auto begin = figures.begin() + static_cast<long>(figures.size() * part / kParts);
        const auto end = figures.begin() + static_cast<long>(figures.size() * (part + 1) / kParts);
        const double mean = std::accumulate(begin, end, 0.0) / static_cast<double>(end - begin);
        EXPECT_GE(mean, previous) << "quarter " << part + 1 << " of song_order.txt";
        previous = mean;
    }
}

}  // namespace
