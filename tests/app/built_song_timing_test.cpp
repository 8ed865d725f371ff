// A song built by `tonkerel-level build` and played headless: at the start of the first round
// each row reaches the player when the music says it should, so the level's speed keeps the
// written tempo.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/headless_game.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "tools/level/level_tool.h"

namespace {

using nlohmann::json;

constexpr double kFps = 60;
constexpr double kTempo = 150;

// Beats from the start of the song to each row measured, in order.
const std::vector<double> kRowBeats = {0, 0.5, 1, 2, 4, 4.5, 6, 7.5, 8, 9, 9.25};

// Half-beat tiles; long boxes, held groups, rests and boxes of half a tile among plain ones.
// Played four times so the first star, which speeds the board up, comes after the rows
// measured.
constexpr const char* kSong = R"(title: Timing
singer: Tester
tempo: 150
tile: 1/2
meter: 4
melody:
  C4/2 D4/2 E4 F4*2 | G4/2 ( A4/2 B4/2 ) r/2 ( D5 C5/2 ) B4/2 | A4 G4/4 F4/4 r/2 E4*2 |
  C4/2 D4/2 E4 F4*2 | G4/2 ( A4/2 B4/2 ) r/2 ( D5 C5/2 ) B4/2 | A4 G4/4 F4/4 r/2 E4*2 |
  C4/2 D4/2 E4 F4*2 | G4/2 ( A4/2 B4/2 ) r/2 ( D5 C5/2 ) B4/2 | A4 G4/4 F4/4 r/2 E4*2 |
  C4/2 D4/2 E4 F4*2 | G4/2 ( A4/2 B4/2 ) r/2 ( D5 C5/2 ) B4/2 | A4 G4/4 F4/4 r/2 E4*2 |
accomp:
  C3*4 | F3*2 G3*2 | C3*4 | C3*4 | F3*2 G3*2 | C3*4 |
  C3*4 | F3*2 G3*2 | C3*4 | C3*4 | F3*2 G3*2 | C3*4 |
)";

// The song's level and a song table naming it, in the folder's "content".
void build(const testsupport::TempDir& dir) {
    dir.write("timing_test.song", kSong);
    dir.write("order.txt", "timing_test\n");
    const std::string song = (dir / "timing_test.song").string();
    const std::string levels = (dir / "content/Level").string();
    const std::string order = (dir / "order.txt").string();
    const std::string table = (dir / "content/song_table.json").string();
    const char* argv[] = {"tonkerel-level", "build",   song.c_str(),  "-o",
                          levels.c_str(),   "--order", order.c_str(), "--table",
                          table.c_str()};
    std::ostringstream out, err;
    ASSERT_EQ(tonkerel::LevelTool::run(9, argv, out, err), 0) << err.str();
}

TEST(BuiltSongTimingTest, RowsReachThePlayerWhenTheMusicSays) {
    testsupport::TempDir dir;
    ASSERT_NO_FATAL_FAILURE(build(dir));
    const testsupport::ScopedEnv content("TONKEREL_CONTENT_DIR", (dir / "content").c_str());
    tonkerel::HeadlessOptions options;
    options.song = "timing_test";
    options.autoplay = true;
    options.seconds = 12;
    options.fps = kFps;
    options.quiet = true;
    options.dataDir = (dir / "data").string();
    tonkerel::HeadlessGame game(options);
    ASSERT_EQ(game.run(), 0);

    // Autoplay taps each box as it reaches the bottom line. A box is numbered in spawn order,
    // and the song has one box a row.
    std::map<int, double> tapTime;
    double firstStar = 1e9;
    for (const json& e : game.report()["events"]) {
        if (e["type"] == "tap") tapTime.emplace(e["index"].get<int>(), e["time"].get<double>());
        if (e["type"] == "star" && firstStar > 1e8) firstStar = e["time"].get<double>();
    }
    ASSERT_GE(tapTime.size(), kRowBeats.size());
    ASSERT_GT(firstStar, tapTime.at(static_cast<int>(kRowBeats.size())) + 1 / kFps)
        << "the board must keep its starting speed over the rows measured";
    const double secondsPerBeat = 60 / kTempo;
    for (std::size_t row = 1; row < kRowBeats.size(); ++row) {
        const double played = tapTime.at(static_cast<int>(row) + 1) - tapTime.at(1);
        EXPECT_NEAR(played, kRowBeats[row] * secondsPerBeat, 2 / kFps) << "row " << row + 1;
    }
}

}  // namespace
