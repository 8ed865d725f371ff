// The game as a person plays it, from the main menu and back, driven by a script.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/headless_game.h"
#include "engine/platform/preferences.h"
#include "engine/platform/resources.h"
#include "progress/song_data.h"
#include "tests/support/temp_dir.h"

namespace {

using nlohmann::json;
using tonkerel::HeadlessOptions;

std::vector<std::string> screensOf(const json& report) {
    std::vector<std::string> names;
    for (const json& e : report["events"]) {
        if (e["type"] == "screen") names.push_back(e["name"]);
    }
    return names;
}

tonkerel::SongData songTable() {
    return tonkerel::SongData::load(engine::Resources(engine::Resources::defaultRoots()));
}

TEST(MenuFlowTest, WithoutASongTheBotPlaysTheFirstSongFromTheMenu) {
    testsupport::TempDir dir;
    HeadlessOptions options;
    options.bot = true;
    options.seconds = 8;
    options.quiet = true;
    options.dataDir = (dir.path() / "data").string();
    tonkerel::HeadlessGame game(options);
    ASSERT_EQ(game.run(), 0);
    const json& report = game.report();
    EXPECT_EQ(screensOf(report), (std::vector<std::string>{"menu", "game"}));
    EXPECT_EQ(report["song"], songTable().builtInSongIds().front());
    EXPECT_EQ(report["final"]["state"], "PLAYING");
}

TEST(MenuFlowTest, AScriptSearchesPlaysFailsGoesBackLikesAndBuysABall) {
    testsupport::TempDir dir;
    const std::filesystem::path data = dir.path() / "data";
    std::filesystem::create_directories(data);
    {
        // A player with diamonds to spend.
        auto store = engine::Preferences::open(data / "preferences.db");
        ASSERT_TRUE(store);
        store->setInt("num_diamond", 100);
    }
    const std::string first = songTable().builtInSongIds().front();
    // "twi" finds the first song; nobody taps, so its first box goes by; the offer is declined.
    dir.write("menu.txt",
              "0.5 tap SearchField\n"
              "0.6 type twi\n"
              "2.0 play 1\n"
              "2.5 start\n"
              "16 tap ButtonNoThanks\n"
              "20 key down Escape\n"
              "20.05 key up Escape\n"
              "21 tap ButtonCloseUnlock\n"
              "21.5 like 1\n"
              "22 tap TabFavourites\n"
              "23 tap ButtonShop\n"
              "23.5 tap Ball2\n"
              "24 tap Ball2\n");
    HeadlessOptions options;
    options.inputs = (dir.path() / "menu.txt").string();
    options.seconds = 25;
    options.quiet = true;
    options.dataDir = data.string();
    tonkerel::HeadlessGame game(options);
    ASSERT_EQ(game.run(), 0);
    const json& report = game.report();

    EXPECT_EQ(report["song"], first);
    EXPECT_EQ(screensOf(report), (std::vector<std::string>{"menu", "game", "menu"}));
    std::vector<std::string> dialogs;
    for (const json& e : report["events"]) {
        if (e["type"] == "dialog" && e["open"] == true) dialogs.push_back(e["name"]);
    }
    ASSERT_GE(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[0], "revival");
    EXPECT_EQ(dialogs[1], "result");

    const json& menu = report["final"]["menu"];
    EXPECT_EQ(menu["screen"], "menu");
    EXPECT_EQ(menu["favourites"], json::array({first}));
    EXPECT_EQ(menu["list"], 2);
    EXPECT_EQ(menu["listed"], json::array({first})) << "the favourites list shows the liked song";
    EXPECT_EQ(menu["ballSelected"], 2);
    EXPECT_LT(menu["diamonds"].get<int>(), 100) << "the ball was paid for";
    EXPECT_TRUE(menu["shopOpen"]);
}

}  // namespace
