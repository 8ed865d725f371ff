// The song cell: what a fill shows for a song's stored progress, the two looks, a cell reused
// for another song, titles cut to their room, and what its controls do: play (with the level
// fetched first when the device has none), the favourite mark, and the rewarded ads that buy a
// play each until the last one opens the song.
#include "screens/song_cell_view.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "backend/backend_client.h"
#include "engine/core/log.h"
#include "engine/platform/preferences.h"
#include "engine/render/text_metrics.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "gameplay/game_constants.h"
#include "progress/game_data_manager.h"
#include "progress/song.h"
#include "progress/song_catalogue.h"
#include "progress/song_data.h"
#include "screens/level_fetch.h"
#include "screens/main_menu_controller.h"
#include "screens/song_list_controller.h"
#include "tests/engine/ui_test_support.h"

namespace {

using tonkerel::GameDataManager;
using tonkerel::Song;
using tonkerel::SongCellView;
using Ids = std::vector<std::string>;

constexpr engine::RectF kRow{0.0f, 400.0f, 640.0f, 168.0f};

// Answers each level request as the test says.
class FakeBackend : public tonkerel::BackendClient {
public:
    void sendHighScore(const std::string&, int, int, ScoreCallback onDone) override {
        onDone(nullptr);
    }
    void signIn(DoneCallback onDone) override { onDone(false); }
    void RQGetNewSongData(const std::string& songId, DoneCallback onDone) override {
        downloads.push_back(songId);
        onDone(downloadWorks);
    }

    Ids downloads;
    bool downloadWorks = false;
};

// Three built-in songs s0 to s2 and an extra song "x9" whose level is not on the device; the
// cell's services reach a real menu (whose plays show as the game screen) and a song list.
class SongCellViewTest : public uitest::UiTest {
protected:
    SongCellViewTest() {
        hub->addSongExtra("x9");
        test.engine().preferences().deleteKey("recent_add_new_songs");
        songList->setServices({&catalogue, hub, &data, {}});

        MainMenuController::Parts menuParts;
        menuParts.unlockScreen = &scene.createObject("UnlockScreen");
        menuParts.unlockScreen->setActive(false);
        menu->setParts(menuParts);
        menu->setServices({nullptr, nullptr, nullptr, hub, &catalogue, &backend});
        menu->showSongInUnlockCell = [this](const Song& song) { presented.push_back(song.id); };

        services.hub = hub;
        services.catalogue = &catalogue;
        services.menu = menu;
        services.songList = songList;
        services.showToast = [this](const std::string& text) { toasts.push_back(text); };
        levels->setServices({&backend, menu, &catalogue, hub, services.showToast});
        services.levels = levels;
        services.showRewardedAd = [this](std::function<void()> onReward,
                                         std::function<void()> onFail) {
            pendingReward = std::move(onReward);
            pendingFail = std::move(onFail);
        };
        cell.setServices(&services);
        frame();
    }

    using MainMenuController = tonkerel::MainMenuController;

    const SongCellView::Parts& parts() const { return cell.parts(); }
    std::vector<bool> earnedStars() const {
        std::vector<bool> earned;
        for (engine::Text* star : parts().stars)
            earned.push_back(star->color.a == 1.0f);
        return earned;
    }
    static bool shown(const engine::Component* part) {
        return part->gameObject().activeInHierarchy();
    }
    static bool shown(const engine::GameObject* part) { return part->activeInHierarchy(); }
    void tapOn(const engine::Component& part) {
        const engine::RectF r = engine::RectTransform::of(part.gameObject())->rectInCanvas();
        tap({r.x + r.w * 0.5f, r.y + r.h * 0.5f});
    }
    void fill(const Song& song) {
        cell.updateInfo(song, *hub, 4);
        frame();
    }
    // Whether a play started since the last look; the menu shows the game screen for it.
    bool playStarted() {
        const bool started = hub->currentScreen == tonkerel::ScreenType::GAME_SCREEN;
        hub->currentScreen = tonkerel::ScreenType::MAIN_MENU_SCREEN;
        return started;
    }
    // Taps the ad button and lets the ad end well or badly.
    void watchAd(bool paidOut) {
        pendingReward = nullptr;
        tapOn(*parts().watchAd);
        ASSERT_TRUE(pendingReward) << "an ad was asked for";
        paidOut ? pendingReward() : pendingFail();
        frame();
    }

    GameDataManager* hub = scene.createObject("Hub").addComponent<GameDataManager>();
    tonkerel::SongData data = tonkerel::SongData::fromJsonText(
        R"({"songs": [{"id": "s0", "songName": "Song 0"}, {"id": "s1", "songName": "Song 1"},
                      {"id": "s2", "songName": "Song 2"}]})");
    tonkerel::SongCatalogue catalogue{*hub, &data};
    FakeBackend backend;
    MainMenuController* menu = scene.createObject("Menu").addComponent<MainMenuController>();
    tonkerel::SongListController* songList =
        scene.createObject("SongList").addComponent<tonkerel::SongListController>();
    tonkerel::LevelFetch* levels =
        scene.createObject("LevelFetch").addComponent<tonkerel::LevelFetch>();
    SongCellView::Services services;
    SongCellView& cell = SongCellView::build(place("Row", canvasObject, kRow));
    Song opened{"s1", "s1", "Ode to Joy", "Ludwig van Beethoven", false};
    Song closed{"s2", "s2", "Jingle Bells", "James Lord Pierpont", false};
    Song extra{"x9", "x9", "New Arrival", "Someone", false};
    std::function<void()> pendingReward;
    std::function<void()> pendingFail;
    Ids presented;
    std::vector<std::string> toasts;
};

TEST_F(SongCellViewTest, AFillShowsTheStoredProgressAndAReusedCellForgetsTheLastSong) {
    hub->setSongStatus("s1", 1);
    hub->saveHighScore("s1", 12345);
    hub->saveHighScoreStar("s1", 2);
    cell.updateInfo(opened, *hub, 7);
    frame();

    EXPECT_EQ(cell.songId(), "s1");
    EXPECT_EQ(parts().title->text(), "Ode to Joy");
    EXPECT_EQ(parts().singer->text(), "Ludwig van Beethoven");
    EXPECT_EQ(parts().number->text(), "7");
    EXPECT_EQ(earnedStars(), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(parts().bestScore->text(), "Best 12,345");
    EXPECT_TRUE(shown(parts().numberBadge));
    EXPECT_FALSE(shown(parts().lockBadge));
    EXPECT_TRUE(shown(parts().play));
    EXPECT_FALSE(shown(parts().watchAd));
    const engine::Color unlockedCard = parts().card->color;
    EXPECT_EQ(parts().title->color.a, 1.0f);

    cell.updateInfo(closed, *hub, 8);
    frame();
    EXPECT_EQ(cell.songId(), "s2");
    EXPECT_EQ(parts().title->text(), "Jingle Bells");
    EXPECT_EQ(earnedStars(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(parts().bestScore->text(), "Locked");
    EXPECT_FALSE(shown(parts().numberBadge));
    EXPECT_TRUE(shown(parts().lockBadge));
    EXPECT_FALSE(shown(parts().play));
    EXPECT_TRUE(shown(parts().watchAd));
    EXPECT_NE(parts().card->color, unlockedCard) << "the locked card is drawn dimmed";
    EXPECT_LT(parts().title->color.a, 1.0f);

    hub->setSongStatus("s2", 1);
    cell.updateInfo(closed, *hub, 8);
    EXPECT_EQ(parts().bestScore->text(), "Not played yet");
    EXPECT_TRUE(shown(parts().play));
}

// The song table's figure as dots at the end of the score's line; a song without one shows none.
TEST_F(SongCellViewTest, TheDifficultyShowsAsDotsBesideTheScore) {
    const struct {
        float difficulty;
        int dots;
    } steps[] = {{0.0f, 0}, {1.2f, 1}, {1.8f, 2}, {2.5f, 3}, {3.2f, 4}, {4.4f, 5}, {9.0f, 5}};
    for (const auto& step : steps)
        EXPECT_EQ(SongCellView::difficultyDots(step.difficulty), step.dots) << step.difficulty;

    opened.difficulty = 2.5f;
    fill(opened);
    EXPECT_EQ(parts().difficulty->text(), "\u25CF\u25CF\u25CF\u25CB\u25CB");
    fill(extra);
    EXPECT_EQ(parts().difficulty->text(), "") << "a reused cell forgets the last song's dots";
}

TEST_F(SongCellViewTest, ProgressCountsTheAdsStillNeededUnlessTheEntryIsOpen) {
    hub->setNumberAdsOfSong("s2", 1);
    hub->setFavoriteSong("s2", 1);
    const int needed = tonkerel::SongCatalogue::getNumberAdsNeedToUnLock(0);
    SongCellView::Progress progress = SongCellView::readProgress(*hub, closed);
    EXPECT_FALSE(progress.unlocked);
    EXPECT_EQ(progress.adsNeeded, needed);
    EXPECT_EQ(progress.adsLeft, needed - 1);
    EXPECT_TRUE(progress.favourite);
    closed.unlock = true;
    EXPECT_EQ(SongCellView::readProgress(*hub, closed).adsLeft, 0);
}

TEST_F(SongCellViewTest, StarsComeBackFromTheStoreWhenTheCellShowsAgain) {
    fill(closed);
    hub->saveHighScoreStar("s2", 2);
    cell.gameObject().setActive(false);
    cell.gameObject().setActive(true);
    EXPECT_EQ(earnedStars(), (std::vector<bool>{true, true, false}));
}

TEST_F(SongCellViewTest, WithoutServicesTheCellShowsNoControls) {
    cell.setServices(nullptr);
    hub->setSongStatus("s1", 1);
    fill(opened);
    EXPECT_FALSE(shown(parts().play)) << "as on the unlock card";
    EXPECT_FALSE(shown(parts().favourite));
    fill(closed);
    EXPECT_FALSE(shown(parts().watchAd));
    parts().watchAd->click();
    EXPECT_FALSE(pendingReward);
}

TEST_F(SongCellViewTest, PlayStartsASongOnTheDeviceAndFetchesOneThatIsNot) {
    hub->setSongStatus("s1", 1);
    fill(opened);
    tapOn(*parts().play);
    EXPECT_TRUE(playStarted());
    EXPECT_EQ(hub->getLastSongID(), "s1");
    EXPECT_TRUE(backend.downloads.empty());

    engine::LogCapture log;
    hub->setSongStatus("x9", 1);
    fill(extra);
    tapOn(*parts().play);
    EXPECT_FALSE(playStarted());
    EXPECT_EQ(backend.downloads, (Ids{"x9"}));
    EXPECT_TRUE(log.contains("Download song :: x9"));
    EXPECT_EQ(toasts, (std::vector<std::string>{"Download Fail, try again!"}));

    backend.downloadWorks = true;
    tapOn(*parts().play);
    EXPECT_TRUE(playStarted());
    EXPECT_EQ(hub->getLastSongID(), "x9");
    EXPECT_EQ(toasts.back(), "Download Success");

    fill(closed);
    parts().play->click();
    EXPECT_FALSE(playStarted()) << "a locked song does not play from its row";
}

TEST_F(SongCellViewTest, TheFavouriteMarkFlipsTheStoreAndSaysSo) {
    fill(closed);
    ASSERT_TRUE(shown(parts().favourite));
    tapOn(*parts().favourite);
    EXPECT_TRUE(hub->isFavoriteSong("s2"));
    EXPECT_TRUE(parts().favourite->isOn());
    tapOn(*parts().favourite);
    EXPECT_FALSE(hub->isFavoriteSong("s2"));
    EXPECT_FALSE(parts().favourite->isOn());
    EXPECT_EQ(toasts,
              (std::vector<std::string>{"Add to favorite success!", "Remove from favorite!"}));

    cell.toggleLikeSong();
    EXPECT_TRUE(hub->isFavoriteSong("s2"));
    EXPECT_TRUE(parts().favourite->isOn()) << "the mark follows a call without a click too";
}

// Earned unlocks so far, and the ads each song then needs.
TEST_F(SongCellViewTest, EachAdShortOfTheUnlockBuysOnePlayAndTheLastOpensTheSong) {
    for (const int earned : {0, 1}) {
        SCOPED_TRACE(earned);
        test.engine().preferences().deleteAll();
        presented.clear();
        menu->setUnlockSongId("");
        hub->setTotalNumberSongUnlock(earned);
        hub->setFavoriteSong("s2", 1);
        songList->loadListSong(tonkerel::SongListController::kFavourites, false);
        hub->setFavoriteSong("s0", 1);
        const int needed = tonkerel::SongCatalogue::getNumberAdsNeedToUnLock(earned);
        fill(closed);
        ASSERT_EQ(cell.adsNeeded(), needed);

        for (int watched = 1; watched < needed; ++watched) {
            watchAd(true);
            EXPECT_EQ(hub->getNumberAdsOfSong("s2"), watched);
            EXPECT_EQ(parts().adCounter->text(), 'x' + std::to_string(needed - watched));
            EXPECT_FALSE(hub->isSongUnlock("s2"));
            EXPECT_TRUE(playStarted()) << "a play of the song as it is";
        }
        watchAd(true);
        EXPECT_TRUE(hub->isSongUnlock("s2"));
        EXPECT_TRUE(cell.unlocked());
        EXPECT_EQ(hub->getTotalNumberSongUnlock(), earned + 1);
        EXPECT_EQ(hub->getListLastSongsUnlock(), (Ids{"s2"}));
        EXPECT_FALSE(playStarted()) << "the unlock screen presents it instead";
        EXPECT_EQ(menu->unlockSongId(), "s2");
        EXPECT_EQ(presented, (Ids{"s2"}));
        EXPECT_EQ(songList->displayedSongs().size(), 2u) << "the list it came from is rebuilt";
    }
}

TEST_F(SongCellViewTest, AnAdThatFailsCountsNothing) {
    engine::LogCapture log;
    fill(closed);
    watchAd(false);
    EXPECT_TRUE(log.contains("No ads avaiable now"));
    EXPECT_EQ(toasts,
              (std::vector<std::string>{"No ads or internet avaiable now! Please try later!"}));
    EXPECT_EQ(hub->getNumberAdsOfSong("s2"), 0);
    EXPECT_FALSE(hub->isSongUnlock("s2"));
    EXPECT_FALSE(playStarted());
}

TEST_F(SongCellViewTest, AnAdForASongWithoutItsLevelFetchesItAndStaysCountedIfThatFails) {
    hub->setTotalNumberSongUnlock(1);
    fill(extra);
    watchAd(true);
    EXPECT_EQ(backend.downloads, (Ids{"x9"}));
    EXPECT_EQ(toasts, (std::vector<std::string>{"Download Fail, try again!"}));
    EXPECT_EQ(hub->getNumberAdsOfSong("x9"), 1);
    EXPECT_FALSE(playStarted());

    backend.downloadWorks = true;
    watchAd(true);
    EXPECT_TRUE(playStarted());
    EXPECT_EQ(toasts.size(), 1u) << "a play paid by an ad starts without a toast";
}

TEST_F(SongCellViewTest, TheTestSwitchUnlocksWithoutAnAd) {
    struct DebugOn {
        DebugOn() { tonkerel::GameConstants::debug = true; }
        ~DebugOn() { tonkerel::GameConstants::debug = false; }
    } debug;
    fill(closed);
    tapOn(*parts().watchAd);
    EXPECT_FALSE(pendingReward) << "no ad is shown";
    EXPECT_TRUE(hub->isSongUnlock("s2")) << "the first earned unlock needs one ad";
}

TEST_F(SongCellViewTest, ALongTitleIsCutWithAnEllipsisToItsRoom) {
    const engine::ApproxTextMetrics metrics;
    for (const std::string& title :
         {std::string(60, 'W') + " Rhapsody", "Ode" + std::string(80, ' ') + "Joy",
          std::string(10000, 'x')}) {
        SCOPED_TRACE(title.substr(0, 20));
        Song longSong{"s3", "s3", title, "Someone", true};
        cell.updateInfo(longSong, *hub, 3);
        frame();
        const std::string& shownTitle = parts().title->text();
        const float room = engine::RectTransform::of(parts().title->gameObject())->size().x;
        EXPECT_GT(room, 100.0f);
        EXPECT_LE(metrics.measure(shownTitle, parts().title->fontSize, 0.0f).x, room);
        EXPECT_EQ(shownTitle.substr(shownTitle.size() - 3), "\u2026");
        if (title.substr(0, 3) == "Ode") {
            EXPECT_EQ(shownTitle, "Ode\u2026") << "no gap before the cut";
        }
    }
    EXPECT_EQ(parts().title->text().substr(0, 10), "xxxxxxxxxx");
    EXPECT_EQ(parts().singer->text(), "Someone");
}

TEST_F(SongCellViewTest, ATitleALittleTooLongIsSetSmallerAndShowsWhole) {
    const engine::ApproxTextMetrics metrics;
    Song song{"s3", "s3", "Twinkle", "Someone", true};
    cell.updateInfo(song, *hub, 3);
    frame();
    const float full = parts().title->fontSize;
    const float room = engine::RectTransform::of(parts().title->gameObject())->size().x;
    // Longer than the room at the full size by a tenth.
    std::string title = "Twinkle";
    while (metrics.measure(title, full, 0.0f).x < room * 1.1f)
        title += title.size() % 8 == 7 ? ' ' : 't';
    song.songName = title;
    cell.updateInfo(song, *hub, 3);
    frame();
    EXPECT_EQ(parts().title->text(), title);
    EXPECT_LT(parts().title->fontSize, full);
    EXPECT_LE(metrics.measure(title, parts().title->fontSize, 0.0f).x, room);
    song.songName = "Twinkle";
    cell.updateInfo(song, *hub, 3);
    frame();
    EXPECT_EQ(parts().title->fontSize, full) << "a reused cell sets a short title at full size";
}

}  // namespace
