/*
 * Drives the menu controller against a real hub, song catalogue, level fetch and result controller
 * in a test scene, with only the backend and the game service faked. A test calls a menu entry
 * point such as showGameOver or playUnlockSong, then reads the outcome from the hub, the result
 * controller, the calls the fakes recorded, and the lists filled by the presentation and toast
 * hooks. Both fakes answer inside the call, so a reply has been handled by the time the entry
 * point returns. Frames are stepped after a call only where the unlock screen's growth is
 * measured.
 */
#include "screens/main_menu_controller.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "backend/backend_client.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "gameplay/game_result_controller.h"
#include "engine/ui/text.h"
#include "progress/game_data_manager.h"
#include "progress/game_service.h"
#include "progress/song.h"
#include "progress/song_catalogue.h"
#include "progress/song_data.h"
#include "screens/level_fetch.h"
#include "tests/support/test_engine.h"

namespace {

using tonkerel::GameDataManager;
using tonkerel::MainMenuController;
using Ids = std::vector<std::string>;

// Answers the score report and the song download as the test says.
class FakeBackend : public tonkerel::BackendClient {
public:
    // One entry per sendHighScore call, in call order, so a test can tell what was sent from what
    // the hub kept as the best.
    struct Report {
        std::string songId;
        int score;
        int star;
    };
    // Replies before returning, with null when rankReply is empty. The pointer handed out refers
    // to the fake's own rankReply, so it is good only until that member is reassigned.
    void sendHighScore(const std::string& songId, int score, int star, ScoreCallback onDone) override {
        reports.push_back({songId, score, star});
        onDone(rankReply ? &*rankReply : nullptr);
    }
    void signIn(DoneCallback onDone) override { onDone(false); }
    // The id is recorded before the answer, so a failed attempt counts too: one failure and one
    // success for n1 leave two entries.
    void RQGetNewSongData(const std::string& songId, DoneCallback onDone) override {
        downloads.push_back(songId);
        onDone(downloadWorks);
    }

    std::vector<Report> reports;
    Ids downloads;
    std::optional<nlohmann::json> rankReply;
    // Downloads fail until a test turns this on.
    bool downloadWorks = false;
};

// Four built-in songs, s0 (free) to s3, with the menu, the two dialogs and an unlock screen
// that are bare objects: the test reads which of them are shown.
class MainMenuControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The table has to be written before SongData::load, which reads it through the engine's
        // resources.
        test.writeContent("song_table.json",
                          R"({"songs": [{"id": "s0", "songName": "Song 0"}, {"id": "s1", "songName": "Song 1"},
                                        {"id": "s2", "songName": "Song 2"}, {"id": "s3", "songName": "Song 3"}]})");
        songData = tonkerel::SongData::load(test.engine().resources());
        engine::GameObject& hubObject = test.scene().createObject("GameDataManager");
        // The hub stays inactive until the catalogue exists and setupSongStatus is set, so
        // anything that runs on activation finds the hook in place.
        hubObject.setActive(false);
        hub = hubObject.addComponent<GameDataManager>();
        catalogue.emplace(*hub, &songData);
        hub->setupSongStatus = [this] { catalogue->initSongStatus(); };
        hubObject.setActive(true);

        engine::GameObject& resultObject = test.scene().createObject("GameResultController");
        result = resultObject.addComponent<tonkerel::GameResultController>();
        tonkerel::GameResultParts resultParts;
        resultParts.revivalPanel = &test.scene().createObject("RevivalPanel");
        resultParts.resultPanel = &test.scene().createObject("ResultPanel");
        // Both panels start hidden, so a dialog that a test finds shown was opened by the menu.
        resultParts.revivalPanel->setActive(false);
        resultParts.resultPanel->setActive(false);
        result->setParts(resultParts);

        menu = test.scene().createObject("MainMenuController").addComponent<MainMenuController>();
        MainMenuController::Parts parts;
        parts.unlockScreen = &test.scene().createObject("UnlockScreen");
        parts.unlockScreen->setActive(false);
        menu->setParts(parts);
        levels = test.scene().createObject("LevelFetch").addComponent<tonkerel::LevelFetch>();
        // The menu and the level fetch refer to each other, so both components are created before
        // either gets its services. The list is positional: a null holds the place of a service
        // these tests do without.
        menu->setServices({nullptr, result, nullptr, hub, &*catalogue, &backend, levels});
        menu->showSongInUnlockCell = [this](const tonkerel::Song& song) { presented.push_back(song.id); };
        menu->showToast = [this](const std::string& text) { toasts.push_back(text); };
        // Must follow the assignment of showToast above, or the level fetch would be given an
        // empty function and its toasts would never reach the list.
        levels->setServices({&backend, menu, &*catalogue, hub, menu->showToast});
        test.frame();
    }

    bool unlockScreenShown() const { return menu->isShowUnlockSongScreen(); }

    testsupport::TestEngine test;
    tonkerel::SongData songData;
    // Optional because the catalogue is built from the hub, which does not exist until SetUp
    // creates it.
    std::optional<tonkerel::SongCatalogue> catalogue;
    FakeBackend backend;
    // Plain pointers to components that live on scene objects; the fixture does not own or delete
    // them.
    GameDataManager* hub = nullptr;
    tonkerel::GameResultController* result = nullptr;
    MainMenuController* menu = nullptr;
    tonkerel::LevelFetch* levels = nullptr;
    Ids presented;
    std::vector<std::string> toasts;
};

TEST_F(MainMenuControllerTest, GameOverSavesTheBestReportsEveryPlayAndPicksTheDialog) {
    menu->showGameOver("Song 0", 120, 1, "s0", 8.0f);
    EXPECT_TRUE(result->isShowRevivalDialog());
    EXPECT_EQ(result->best, 120);

    // A worse play is still reported, keeps the best, and after two revivals goes to the result.
    result->hideRevivalDialog();
    // The first play, with the count untouched, offered a revival; at 2 the menu skips that offer
    // and shows the result.
    hub->revivalCount = 2;
    menu->showGameOver("Song 0", 80, 0, "s0", 8.0f);
    EXPECT_FALSE(result->isShowRevivalDialog());
    EXPECT_TRUE(result->isShowGameResult());
    EXPECT_EQ(hub->getHighScore("s0"), 120);
    EXPECT_EQ(hub->getHighScoreStar("s0"), 1);
    // An assert rather than an expectation, because the lines below index the second report.
    ASSERT_EQ(backend.reports.size(), 2u);
    EXPECT_EQ(backend.reports[1].songId, "s0");
    EXPECT_EQ(backend.reports[1].score, 80);
    EXPECT_EQ(backend.reports[1].star, 0);
}

// One play of s0 and what it should open. An empty unlock means no song was opened; pending holds
// the songs still to be presented after that one.
struct UnlockCase {
    int stars;
    int storedStarsBefore;
    std::string unlock;
    Ids pending;
};

// Each case runs on a new fixture object with its own SetUp, so songs opened by one case are not
// open in the next.
class MainMenuUnlockTest : public MainMenuControllerTest, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(MainMenuUnlockTest, APlayOpensTheNextSongsByItsStars) {
    const UnlockCase& c = GetParam();
    // Zero saves nothing, so s0 goes in as a song with no stars yet. With 1 saved, the same 3-star
    // play opens no song.
    if (c.storedStarsBefore > 0) hub->saveHighScoreStar("s0", c.storedStarsBefore);
    menu->showGameOver("Song 0", 100, c.stars, "s0", 8.0f);
    EXPECT_EQ(menu->unlockSongId(), c.unlock);
    EXPECT_EQ(menu->pendingUnlockSongIds(), c.pending);
    if (!c.unlock.empty()) {
        EXPECT_TRUE(hub->isSongUnlock(c.unlock));
    }
    for (const std::string& id : c.pending) EXPECT_TRUE(hub->isSongUnlock(id));
    // Even the best case stops at s1 and s2.
    EXPECT_FALSE(hub->isSongUnlock("s3"));
}

// With no unlocks earned one star is the price; a 3-star play opens two songs, and a replay of
// a song already paid for opens nothing.
INSTANTIATE_TEST_SUITE_P(Stars, MainMenuUnlockTest,
                         ::testing::Values(UnlockCase{0, 0, "", {}}, UnlockCase{1, 0, "s1", {}},
                                           UnlockCase{3, 0, "s1", {"s2"}}, UnlockCase{3, 1, "", {}}));

TEST_F(MainMenuControllerTest, UnlockedSongsArePresentedOneAtATime) {
    menu->showGameOver("Song 0", 100, 3, "s0", 8.0f);
    // The play leaves s1 as the current unlock and s2 pending; this call presents the first of
    // them.
    menu->checkAndShowUnlockSong();
    EXPECT_TRUE(unlockScreenShown());
    EXPECT_EQ(presented, (Ids{"s1"}));
    // The screen grows in from nothing.
    EXPECT_LT(menu->parts().unlockScreen->transform().localScale().x, 0.01f);
    for (int i = 0; i < 40; ++i) test.frame();
    EXPECT_NEAR(menu->parts().unlockScreen->transform().localScale().x, 1.0f, 1e-4f);

    // With s2 still pending, hiding moves straight on to it: s2 becomes the current song and the
    // screen stays up. The second hide finds the queue empty, so it closes the screen and clears
    // the id.
    menu->hideUnlockSongScreen();
    EXPECT_TRUE(unlockScreenShown());
    EXPECT_EQ(presented, (Ids{"s1", "s2"}));
    EXPECT_EQ(menu->unlockSongId(), "s2");
    menu->hideUnlockSongScreen();
    EXPECT_FALSE(unlockScreenShown());
    EXPECT_EQ(presented, (Ids{"s1", "s2"}));
    EXPECT_TRUE(menu->unlockSongId().empty());
}

TEST_F(MainMenuControllerTest, ASongWithoutItsLevelIsDownloadedBeforeItPlays) {
    // An announced song whose level was never downloaded.
    hub->setSongInfo("n1", R"({"song_id": "n1", "song_name": "New One", "singer_name": "Someone"})");
    hub->addSongExtra("n1");
    // Set by hand, since this song is not earned through a play.
    menu->setUnlockSongId("n1");
    menu->checkAndShowUnlockSong();
    ASSERT_TRUE(unlockScreenShown());

    // The download fails inside this call. The screen and the id are both kept, so the player can
    // try again from the same place.
    menu->playUnlockSong();
    EXPECT_EQ(backend.downloads, (Ids{"n1"}));
    EXPECT_EQ(toasts, (std::vector<std::string>{"Download fail, please check your network and try again!"}));
    EXPECT_TRUE(unlockScreenShown());
    EXPECT_EQ(menu->unlockSongId(), "n1");

    backend.downloadWorks = true;
    // The retry sends a new request; once it succeeds the screen closes, the id is cleared and the
    // game screen takes over.
    menu->playUnlockSong();
    EXPECT_EQ(backend.downloads, (Ids{"n1", "n1"}));
    EXPECT_FALSE(unlockScreenShown());
    EXPECT_TRUE(menu->unlockSongId().empty());
    EXPECT_EQ(hub->currentScreen, tonkerel::ScreenType::GAME_SCREEN);
    EXPECT_EQ(toasts.size(), 1u) << "the unlock screen plays without a success toast";
}

TEST_F(MainMenuControllerTest, TheRankReplyReachesTheResultOnlyWhenComplete) {
    // Capturing starts before the calls, so the rank line logged during showGameOver is caught.
    engine::LogCapture log;
    menu->onRankReply(nullptr);
    EXPECT_EQ(result->totalRank, 0);

    // This reply has no total_rank, and then nothing is taken from it: rank stays 0 although the
    // reply says 4. In the braces, a list of pairs that each begin with a string becomes a JSON
    // object.
    nlohmann::json partial = {{"data", {{"data", {{"rank", 4}, {"last_rank", 9}}}}}};
    menu->onRankReply(&partial);
    EXPECT_EQ(result->rank, 0);

    backend.rankReply = nlohmann::json{{"data", {{"data", {{"rank", 4}, {"last_rank", 9}, {"total_rank", 1200}}}}}};
    // Here the reply takes the full route: showGameOver reports the score, the fake answers at
    // once, and the menu hands the three figures to the result.
    menu->showGameOver("Song 0", 100, 0, "s0", 8.0f);
    EXPECT_EQ(result->rank, 4);
    EXPECT_EQ(result->lastRank, 9);
    EXPECT_EQ(result->totalRank, 1200);
    EXPECT_TRUE(log.contains("currentRank :: 4"));
}

}  // namespace

namespace {

TEST_F(MainMenuControllerTest, SelectingTheSameListTwiceLoadsItOnce) {
    std::vector<int> loaded;
    menu->loadListSong = [&](int kind, bool) { loaded.push_back(kind); };
    menu->selectListSong(2);
    // List 2 is already the current one, so the hook is not called again; choosing 1 is a change
    // and loads.
    menu->selectListSong(2);
    menu->selectListSong(1);
    menu->selectListSong(7);  // recorded, loads nothing
    EXPECT_EQ(loaded, (std::vector<int>{2, 1}));
    EXPECT_EQ(menu->currentListType(), 7);
}

TEST_F(MainMenuControllerTest, TheSwitchesSaveTheirSettingAndShowIt) {
    engine::Text& music = *test.scene().createObject("MusicLabel").addComponent<engine::Text>();
    engine::Text& sound = *test.scene().createObject("SoundLabel").addComponent<engine::Text>();
    // Starts from the current parts because setParts takes the whole set; a fresh struct would
    // drop the unlock screen given in SetUp.
    MainMenuController::Parts parts = menu->parts();
    parts.musicLabel = &music;
    parts.soundLabel = &sound;
    menu->setParts(parts);
    // Music starts on, so the first toggle turns it off.
    menu->toggleMusicSetting();
    EXPECT_FALSE(hub->isMusicEnale());
    EXPECT_EQ(music.text(), "Music: Off");
    menu->toggleMusicSetting();
    EXPECT_EQ(music.text(), "Music: On");
    menu->toggleSoundSetting();
    EXPECT_FALSE(hub->isSoundEnale());
    EXPECT_EQ(sound.text(), "Sound: Off");
}

// A game service that answers the sign-in as told and counts the leaderboard screens it opens.
class FakeGameService : public tonkerel::GameService {
public:
    void authenticate(std::function<void(bool)> onDone) override {
        // Counted before the answer, so a refused sign-in is included.
        ++signIns;
        onDone(works);
    }
    void showLeaderboard() override { ++boards; }
    bool works = false;
    int signIns = 0;
    int boards = 0;
};

TEST_F(MainMenuControllerTest, TheLeaderboardSignsInFirstAndOpensOnceSignedIn) {
    FakeGameService service;
    // These two are static and outlive the fixture, so the test sets both at the start and
    // restores them at the end.
    GameDataManager::gameService = &service;
    GameDataManager::isSignedInToGameService = false;
    engine::LogCapture log;
    menu->showLeaderBoard();
    EXPECT_TRUE(log.contains("Unable connect to google play service, will connect again"));
    EXPECT_TRUE(log.contains("Connected to google play service :: False"));
    EXPECT_EQ(service.boards, 0);

    service.works = true;
    menu->showLeaderBoard();
    EXPECT_TRUE(GameDataManager::isSignedInToGameService);
    EXPECT_EQ(service.boards, 0) << "the first press after a failure only signs in";
    // Already signed in, so this press opens the board without another sign-in: the count stays at
    // 2.
    menu->showLeaderBoard();
    EXPECT_EQ(service.boards, 1);
    EXPECT_EQ(service.signIns, 2);
    // The service is a local object, and the static pointer would dangle after the test. The
    // checks above are all EXPECT, so a failed one still reaches this reset.
    GameDataManager::gameService = nullptr;
    GameDataManager::isSignedInToGameService = false;
}

}  // namespace
