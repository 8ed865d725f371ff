// The song cell: what a fill shows for a song's stored progress, the two looks, a cell reused
// for another song, the controls and their hooks, and titles cut to their room.
#include "screens/song_cell_view.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/render/text_metrics.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "progress/game_data_manager.h"
#include "progress/song.h"
#include "progress/song_catalogue.h"
#include "tests/engine/ui_test_support.h"

namespace {

using tonkerel::GameDataManager;
using tonkerel::Song;
using tonkerel::SongCellView;

constexpr engine::RectF kRow{0.0f, 400.0f, 640.0f, 168.0f};

class SongCellViewTest : public uitest::UiTest {
protected:
    SongCellViewTest() {
        cell.onPlay = [this](const std::string& id) { played.push_back(id); };
        frame();
    }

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

    GameDataManager* hub = scene.createObject("Hub").addComponent<GameDataManager>();
    SongCellView& cell = SongCellView::build(place("Row", canvasObject, kRow));
    Song opened{"s1", "s1", "Ode to Joy", "Ludwig van Beethoven", false};
    Song closed{"s2", "s2", "Jingle Bells", "James Lord Pierpont", false};
    std::vector<std::string> played;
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
    EXPECT_NE(parts().card->color, unlockedCard) << "the locked card is drawn dimmed";
    EXPECT_LT(parts().title->color.a, 1.0f);

    hub->setSongStatus("s2", 1);
    cell.updateInfo(closed, *hub, 8);
    EXPECT_EQ(parts().bestScore->text(), "Not played yet");
    EXPECT_TRUE(shown(parts().play));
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

TEST_F(SongCellViewTest, OnlyAnUnlockedSongsPlayControlCallsTheHook) {
    hub->setSongStatus("s1", 1);
    cell.updateInfo(opened, *hub, 1);
    frame();
    tapOn(*parts().play);
    EXPECT_EQ(played, (std::vector<std::string>{"s1"}));

    cell.updateInfo(closed, *hub, 2);
    frame();
    tapOn(*parts().play);
    parts().play->click();
    EXPECT_EQ(played.size(), 1u) << "a locked song has no play control";

    cell.onPlay = nullptr;
    cell.updateInfo(opened, *hub, 1);
    EXPECT_FALSE(shown(parts().play)) << "without a hook, as on the unlock card";
}

TEST_F(SongCellViewTest, TheAdButtonAndTheFavouriteMarkShowOnceTheirHooksAreSet) {
    cell.updateInfo(closed, *hub, 2);
    EXPECT_FALSE(shown(parts().watchAd));
    EXPECT_FALSE(shown(parts().favourite));

    std::vector<std::string> ads;
    std::vector<std::pair<std::string, bool>> favourites;
    cell.onWatchAd = [&ads](const std::string& id) { ads.push_back(id); };
    cell.onFavouriteChanged = [&favourites](const std::string& id, bool on) {
        favourites.emplace_back(id, on);
    };
    SongCellView::Progress progress;
    progress.adsLeft = 3;
    progress.favourite = true;
    cell.updateInfo(closed, progress, 2);
    frame();
    ASSERT_TRUE(shown(parts().watchAd));
    EXPECT_EQ(parts().adCounter->text(), "x3");
    EXPECT_TRUE(parts().favourite->isOn());
    tapOn(*parts().watchAd);
    tapOn(*parts().favourite);
    tapOn(*parts().favourite);
    EXPECT_EQ(ads, (std::vector<std::string>{"s2"}));
    EXPECT_EQ(favourites, (std::vector<std::pair<std::string, bool>>{{"s2", false}, {"s2", true}}));

    cell.setLockState(false, 1);
    EXPECT_EQ(parts().adCounter->text(), "x1");
    cell.setLockState(true, 0);
    EXPECT_FALSE(shown(parts().watchAd)) << "an unlocked song needs no ad";
}

TEST_F(SongCellViewTest, ALongTitleIsCutWithAnEllipsisToItsRoom) {
    const engine::ApproxTextMetrics metrics;
    Song longSong{"s3", "s3", std::string(60, 'W') + " Rhapsody", "Someone", true};
    cell.updateInfo(longSong, *hub, 3);
    frame();
    const std::string& shownTitle = parts().title->text();
    const float room = engine::RectTransform::of(parts().title->gameObject())->size().x;
    EXPECT_GT(room, 100.0f);
    EXPECT_LE(metrics.measure(shownTitle, parts().title->fontSize, 0.0f).x, room);
    EXPECT_EQ(shownTitle.substr(0, 10), "WWWWWWWWWW");
    EXPECT_EQ(shownTitle.substr(shownTitle.size() - 3), "\u2026");
    EXPECT_EQ(parts().singer->text(), "Someone");
}

}  // namespace
