// How a play ends, end to end on the real scene: the revival offer, the rewarded ad, the result,
// and what the play leaves in the progress store.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/headless_game.h"
#include "engine/platform/resources.h"
#include "progress/song_data.h"
#include "tests/support/temp_dir.h"

namespace {

using nlohmann::json;
using tonkerel::HeadlessOptions;
using tonkerel::HouseAdBehaviour;
using tonkerel::ReviveChoice;

constexpr const char* kFirstSong = "traditional_twinkle-twinkle-little-star";

json play(HeadlessOptions options, const testsupport::TempDir& dir) {
    options.dataDir = (dir.path() / "data").string();
    options.quiet = true;
    options.song = kFirstSong;
    tonkerel::HeadlessGame game(options);
    EXPECT_EQ(game.run(), 0);
    return game.report();
}

HeadlessOptions botMissing(std::set<int> miss, ReviveChoice revive = ReviveChoice::Yes) {
    HeadlessOptions options;
    options.bot = true;
    options.botMiss = std::move(miss);
    options.revive = revive;
    options.seconds = 150;
    return options;
}

std::vector<json> eventsOf(const json& report, const std::string& type) {
    std::vector<json> found;
    for (const json& e : report["events"]) {
        if (e["type"] == type) found.push_back(e);
    }
    return found;
}

// "revival+", "result+", "revival-" ...: each dialog as it opened or closed.
std::vector<std::string> dialogs(const json& report) {
    std::vector<std::string> seen;
    for (const json& e : eventsOf(report, "dialog")) {
        if (e["name"] != "unlock") seen.push_back(e["name"].get<std::string>() + (e["open"] ? "+" : "-"));
    }
    return seen;
}

double timeOf(const json& report, const std::string& type, const std::string& key, const json& value) {
    for (const json& e : eventsOf(report, type)) {
        if (e[key] == value && (type != "dialog" || e["open"] == true)) return e["time"];
    }
    return -1.0;
}

TEST(GameOverFlowTest, ARewardedAdRevivesThePlayAndItGoesOn) {
    testsupport::TempDir dir;
    const json report = play(botMissing({5}), dir);
    EXPECT_EQ(dialogs(report), (std::vector<std::string>{"revival+", "revival-"}));
    const std::vector<json> ads = eventsOf(report, "ad");
    ASSERT_FALSE(ads.empty());
    const json& rewarded = ads.back();
    EXPECT_EQ(rewarded["kind"], "rewarded");
    EXPECT_EQ(rewarded["outcome"], "finished");
    ASSERT_EQ(eventsOf(report, "revival").size(), 1u);
    EXPECT_EQ(eventsOf(report, "revival")[0]["count"], 1);

    // After the ad the start control counts the play back in, and the bot plays on.
    const int revivedAt = eventsOf(report, "revival")[0]["frame"];
    int tapsAfter = 0;
    for (const json& e : eventsOf(report, "tap")) tapsAfter += e["frame"].get<int>() > revivedAt ? 1 : 0;
    EXPECT_GT(tapsAfter, 20);
    EXPECT_EQ(report["final"]["state"], "PLAYING");
    EXPECT_EQ(report["final"]["revivalCount"], 1);
}

TEST(GameOverFlowTest, TheThirdGameOverOfAPlayOpensTheResultDirectly) {
    testsupport::TempDir dir;
    const json report = play(botMissing({5, 9, 14}), dir);
    EXPECT_EQ(eventsOf(report, "gameOver").size(), 3u);
    EXPECT_EQ(dialogs(report),
              (std::vector<std::string>{"revival+", "revival-", "revival+", "revival-", "result+"}));
    EXPECT_EQ(report["final"]["revivalCount"], 2);
    EXPECT_EQ(report["final"]["state"], "GAME_OVER");
}

TEST(GameOverFlowTest, EveryWayOutOfTheOfferWithoutAnAdOpensTheResult) {
    struct Case {
        const char* name;
        HouseAdBehaviour ads;
        ReviveChoice revive;
        double secondsToResult;
        const char* adOutcome;
    };
    // The bot answers a second after the offer opens; a count left alone ends after 20.
    const Case cases[] = {{"no ad to show", HouseAdBehaviour::NoFill, ReviveChoice::Yes, 1.0, "unavailable"},
                          {"the viewer skips", HouseAdBehaviour::Skip, ReviveChoice::Yes, 2.5, "skipped"},
                          {"declined", HouseAdBehaviour::Fill, ReviveChoice::No, 1.0, nullptr},
                          {"the count runs out", HouseAdBehaviour::Fill, ReviveChoice::Timeout, 20.0, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        HeadlessOptions options = botMissing({5}, c.revive);
        options.ads = c.ads;
        const json report = play(options, dir);
        EXPECT_EQ(dialogs(report), (std::vector<std::string>{"revival+", "revival-", "result+"}));
        const double offered = timeOf(report, "dialog", "name", "revival");
        const double result = timeOf(report, "dialog", "name", "result");
        EXPECT_NEAR(result - offered, c.secondsToResult, 0.1);
        if (c.adOutcome) {
            EXPECT_GE(timeOf(report, "ad", "outcome", c.adOutcome), offered);
        }
        EXPECT_TRUE(eventsOf(report, "revival").empty());
        EXPECT_EQ(report["final"]["revivalCount"], 0);
    }
}

TEST(GameOverFlowTest, TheBestScorePersistsAcrossLaunches) {
    testsupport::TempDir dir;
    const json good = play(botMissing({60}, ReviveChoice::No), dir);
    const int best = good["final"]["score"];
    EXPECT_EQ(good["final"]["best"], best);
    EXPECT_GT(best, 50);

    const json worse = play(botMissing({5}, ReviveChoice::No), dir);
    EXPECT_LT(worse["final"]["score"].get<int>(), best);
    EXPECT_EQ(worse["final"]["best"], best);
}

TEST(GameOverFlowTest, StarsOpenTheNextSongsOnce) {
    const tonkerel::SongData table = tonkerel::SongData::load(engine::Resources(engine::Resources::defaultRoots()));
    ASSERT_GE(table.builtInSongIds().size(), 3u);
    ASSERT_EQ(table.builtInSongIds()[0], kFirstSong);
    const std::string second = table.builtInSongIds()[1];
    const std::string third = table.builtInSongIds()[2];
    const auto unlocked = [](const json& report) {
        std::vector<std::string> ids;
        for (const json& e : eventsOf(report, "unlock")) ids.push_back(e["songId"]);
        return ids;
    };
    {
        // With no unlocks earned yet one star opens the next song.
        testsupport::TempDir dir;
        const json report = play(botMissing({12}, ReviveChoice::No), dir);
        EXPECT_EQ(report["final"]["stars"], 1);
        EXPECT_EQ(unlocked(report), (std::vector<std::string>{second}));
        // The unlock screen comes up a second after the result.
        EXPECT_NEAR(timeOf(report, "dialog", "name", "unlock") - timeOf(report, "dialog", "name", "result"), 1.0,
                    0.05);
    }
    testsupport::TempDir dir;
    const json three = play(botMissing({60}, ReviveChoice::No), dir);
    EXPECT_EQ(three["final"]["stars"], 3);
    EXPECT_EQ(unlocked(three), (std::vector<std::string>{second, third}));
    // The same stars again earn nothing more.
    const json again = play(botMissing({60}, ReviveChoice::No), dir);
    EXPECT_TRUE(unlocked(again).empty());
}

}  // namespace
