#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/headless_game.h"
#include "app/shipped_levels.h"
#include "engine/platform/resources.h"
#include "progress/song_data.h"
#include "tests/support/temp_dir.h"

namespace {

using nlohmann::json;
using tonkerel::HeadlessGame;
using tonkerel::HeadlessOptions;

// The first song of the table: what a new player has open.
std::string firstSong() {
    return tonkerel::SongData::load(engine::Resources(engine::Resources::defaultRoots())).builtInSongIds().front();
}

// A play of the first song unless the test names another, or asks for the menu with `pick`.
json play(HeadlessOptions options, const testsupport::TempDir& dir) {
    if (options.song.empty() && options.pick == 0) options.song = firstSong();
    options.dataDir = (dir.path() / "data").string();
    options.quiet = true;
    HeadlessGame game(options);
    EXPECT_EQ(game.run(), 0);
    return game.report();
}

std::vector<json> eventsOf(const json& report, const std::string& type) {
    std::vector<json> found;
    for (const json& e : report["events"]) {
        if (e["type"] == type) found.push_back(e);
    }
    return found;
}

std::vector<std::string> shippedSongs() {
    return tonkerel::ShippedLevels(engine::Resources(engine::Resources::defaultRoots())).ids();
}

// Main-track notes of one pass of a shipped level, as its file has them.
int songNotes(const std::string& song) {
    const auto text = engine::Resources(engine::Resources::defaultRoots()).loadText("Level/" + song);
    const json level = json::parse(text.value_or("{}"));
    int count = 0;
    for (const json& segment : level.value("track_1", json::array())) {
        for (const json& row : segment.value("notes", json::array())) {
            for (const json& cell : row) count += static_cast<int>(cell.value("notes", json::array()).size());
        }
    }
    return count;
}

class ShippedLevelPlay : public ::testing::TestWithParam<std::string> {};

TEST_P(ShippedLevelPlay, BotPlaysThreeRoundsIntoEndless) {
    testsupport::TempDir dir;
    HeadlessOptions options;
    options.song = GetParam();
    options.bot = true;
    options.seconds = 240;
    const json report = play(options, dir);

    std::vector<std::string> headlines;
    for (const json& e : eventsOf(report, "message")) {
        const std::string text = e["text"];
        if (text.rfind("Round", 0) == 0 || text == "Bonus Time" || text == "Endless")
            headlines.push_back(text);
    }
    ASSERT_GE(headlines.size(), 7u);
    headlines.resize(7);
    EXPECT_EQ(headlines, (std::vector<std::string>{"Round 1", "Bonus Time", "Round 2", "Bonus Time",
                                                   "Round 3", "Bonus Time", "Endless"}));
    EXPECT_TRUE(eventsOf(report, "gameOver").empty());

    // Speed: the song's own, then one more for each star and each new round.
    const std::vector<json> speeds = eventsOf(report, "speed");
    for (std::size_t i = 1; i < speeds.size(); ++i) {
        EXPECT_FLOAT_EQ(speeds[i]["speed"].get<float>(),
                        speeds[i - 1]["speed"].get<float>() + 1.0f);
    }
    const int rounds = report["final"]["round"];
    EXPECT_EQ(speeds.size(), 1u + 3u + static_cast<std::size_t>(rounds - 1));

    // All three stars come within the first song pass, before the first bonus pass.
    const std::vector<json> stars = eventsOf(report, "star");
    ASSERT_EQ(stars.size(), 3u);
    const std::vector<json> passes = eventsOf(report, "pass");
    ASSERT_GE(passes.size(), 2u);
    EXPECT_EQ(passes[1]["kind"], "bonus");
    EXPECT_LE(stars.back()["frame"].get<int>(), passes[1]["frame"].get<int>());

    // Every note of the song sounds in each song pass, up to the top of every held box.
    int mainNotes = 0;
    for (const json& e : eventsOf(report, "note")) mainNotes += e["track"] == 1 ? 1 : 0;
    EXPECT_GT(mainNotes, 0);
    int firstPassNotes = 0;
    for (const json& e : eventsOf(report, "note")) {
        if (e["track"] == 1 && e["frame"].get<int>() < passes[1]["frame"].get<int>()) ++firstPassNotes;
    }
    EXPECT_GE(firstPassNotes, songNotes(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Songs, ShippedLevelPlay, ::testing::ValuesIn(shippedSongs()),
                         [](const auto& info) {
                             std::string name = info.param;
                             for (char& c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

TEST(HeadlessGameTest, MissedBoxAndWrongTapEndThePlay) {
    testsupport::TempDir dir;
    HeadlessOptions missing;
    missing.bot = true;
    missing.botMiss = {5};
    missing.revive = tonkerel::ReviveChoice::No;
    missing.seconds = 60;
    const json missed = play(missing, dir);
    EXPECT_EQ(missed["final"]["state"], "GAME_OVER");
    ASSERT_EQ(eventsOf(missed, "gameOver").size(), 1u);
    EXPECT_EQ(eventsOf(missed, "gameOver")[0]["cause"], "missedBox");
    EXPECT_EQ(eventsOf(missed, "tap").size(), 4u) << "boxes 1 to 4 were played";

    // A tap on the empty lanes of the first row once the board moves (screen x 30 is lane 0;
    // the first box of seed 1 sits in lane 2).
    dir.write("wrong.txt", "0 start\n4.3 down 0 30 400\n4.35 up 0 30 400\n");
    HeadlessOptions scripted;
    scripted.inputs = (dir.path() / "wrong.txt").string();
    scripted.seconds = 30;
    const json wrong = play(scripted, dir);
    EXPECT_EQ(wrong["final"]["state"], "GAME_OVER");
    ASSERT_EQ(eventsOf(wrong, "gameOver").size(), 1u);
    EXPECT_EQ(eventsOf(wrong, "gameOver")[0]["cause"], "wrongTap");
}

TEST(HeadlessGameTest, ARecordedPlayReplaysToTheSameReport) {
    testsupport::TempDir dir;
    HeadlessOptions recorded;
    recorded.bot = true;
    recorded.seconds = 45;
    recorded.seed = 7;
    recorded.record = (dir.path() / "play.txt").string();
    const json original = play(recorded, dir);

    HeadlessOptions replayed;
    replayed.inputs = recorded.record;
    replayed.seconds = 45;
    replayed.seed = 7;
    const json again = play(replayed, dir);
    EXPECT_EQ(again["events"], original["events"]);
    EXPECT_EQ(again["final"], original["final"]);
    EXPECT_GT(eventsOf(again, "tap").size(), 20u);
}

TEST(HeadlessGameTest, LanesRepeatForASeedAndChangeWithIt) {
    testsupport::TempDir dir;
    auto lanes = [&](std::uint64_t seed) {
        HeadlessOptions options;
        options.autoplay = true;
        options.seconds = 12;
        options.seed = seed;
        std::vector<int> found;
        for (const json& e : eventsOf(play(options, dir), "spawn"))
            found.push_back(e["lane"]);
        return found;
    };
    const std::vector<int> first = lanes(3);
    EXPECT_GT(first.size(), 10u);
    EXPECT_EQ(lanes(3), first);
    EXPECT_NE(lanes(4), first);
}

TEST(HeadlessGameTest, AutoplayPlaysWithoutABot) {
    testsupport::TempDir dir;
    HeadlessOptions options;
    options.autoplay = true;
    options.seconds = 40;
    options.wav = (dir.path() / "play.wav").string();
    const json report = play(options, dir);
    EXPECT_TRUE(eventsOf(report, "gameOver").empty());
    EXPECT_GE(report["final"]["stars"].get<int>(), 3);
    EXPECT_GT(std::filesystem::file_size(options.wav), 40u * 48000u * 2u);
}

}  // namespace

namespace {

TEST(HeadlessGameTest, LaneKeysTapTheLowestBoxOfTheirLane) {
    testsupport::TempDir dir;
    // With seed 1 the first three boxes fall in lanes 3, 2 and 3 (J, F, J).
    dir.write("keys.txt", "0 start\n4.3 key down J\n4.35 key up J\n4.6 key down F\n4.65 key up F\n"
                          "4.9 key down J\n4.95 key up J\n");
    HeadlessOptions options;
    options.inputs = (dir.path() / "keys.txt").string();
    options.seconds = 5.5;
    const json report = play(options, dir);
    std::vector<int> tapped;
    for (const json& e : eventsOf(report, "tap")) tapped.push_back(e["index"]);
    EXPECT_EQ(tapped, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(eventsOf(report, "gameOver").empty());
}

// A key touches its lane at the lowest row on screen, never a later box of its lane.
TEST(HeadlessGameTest, LaneKeysPlayOnlyTheLowestRowOnScreen) {
    const struct {
        const char* script;
        std::vector<int> tapped;
        const char* gameOver;  // the cause, or "" when the play goes on
        double seconds;
    } cases[] = {
        // F's first box is in the second row: F taps beside the first row and fails.
        {"4.3 key down F\n4.35 key up F\n", {}, "wrongTap", 30},
        // J takes the first row, then F the second, which has become the lowest.
        {"4.3 key down J\n4.35 key up J\n4.6 key down F\n4.65 key up F\n", {1, 2}, "", 4.7},
        // J twice: the second row is then the lowest and has no J box, so J taps beside it
        // rather than taking J's next box out of order.
        {"4.3 key down J\n4.35 key up J\n4.4 key down J\n4.45 key up J\n", {1}, "wrongTap", 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        testsupport::TempDir dir;
        dir.write("keys.txt", std::string("0 start\n") + c.script);
        HeadlessOptions options;
        options.inputs = (dir.path() / "keys.txt").string();
        options.seconds = c.seconds;
        const json report = play(options, dir);
        std::vector<int> tapped;
        for (const json& e : eventsOf(report, "tap"))
            tapped.push_back(e["index"]);
        EXPECT_EQ(tapped, c.tapped);
        const std::vector<json> over = eventsOf(report, "gameOver");
        EXPECT_EQ(over.empty() ? std::string() : over[0]["cause"].get<std::string>(), c.gameOver);
    }
}

}  // namespace
