// Fetching a song's level from the backend: one request per song while it is on its way, the
// play once it is on the device, the toast and a free row when it fails, and a row that shows
// the fetch of the song it holds now (rows are reused), with the share when the client can tell.
#include "screens/level_fetch.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "backend/backend_client.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "progress/game_data_manager.h"
#include "progress/song.h"
#include "progress/song_catalogue.h"
#include "progress/song_data.h"
#include "screens/main_menu_controller.h"
#include "screens/song_cell_view.h"
#include "tests/engine/ui_test_support.h"

namespace {

using tonkerel::LevelFetch;
using tonkerel::ScreenType;
using tonkerel::Song;
using tonkerel::SongCellView;
using Ids = std::vector<std::string>;

// Holds every level request until the test answers it, oldest first.
class HeldBackend : public tonkerel::BackendClient {
public:
    void sendHighScore(const std::string&, int, int, ScoreCallback onDone) override {
        onDone(nullptr);
    }
    void signIn(DoneCallback onDone) override { onDone(false); }
    void RQGetNewSongData(const std::string& songId, DoneCallback onDone) override {
        asked.push_back(songId);
        waiting.push_back(std::move(onDone));
    }
    float songDataProgress(const std::string&) const override { return share; }

    void answer(bool ok) {
        ASSERT_FALSE(waiting.empty()) << "a request is out";
        DoneCallback done = std::move(waiting.front());
        waiting.erase(waiting.begin());
        done(ok);
    }

    Ids asked;
    std::vector<DoneCallback> waiting;
    float share = -1.0f;
};

// Built-in songs s0 and s1 (their levels are on the device) and the extra songs x8 and x9
// (theirs are not), all open; one row of the list, with the menu behind it.
class LevelFetchTest : public uitest::UiTest {
protected:
    LevelFetchTest() {
        for (const char* id : {"x8", "x9"}) {
            hub->addSongExtra(id);
            hub->setSongStatus(id, 1);
        }
        hub->setSongStatus("s1", 1);
        MainMenuController::Parts menuParts;
        menuParts.unlockScreen = &scene.createObject("UnlockScreen");
        menuParts.unlockScreen->setActive(false);
        menu->setParts(menuParts);
        menu->setServices({nullptr, nullptr, nullptr, hub, &catalogue, &backend, levels});
        levels->setServices({&backend, menu, &catalogue, hub,
                             [this](const std::string& text) { toasts.push_back(text); }});
        services.hub = hub;
        services.catalogue = &catalogue;
        services.menu = menu;
        services.levels = levels;
        cell.setServices(&services);
        fill(extra);
    }

    using MainMenuController = tonkerel::MainMenuController;

    void fill(const Song& song) {
        cell.updateInfo(song, *hub, 1);
        frame();
    }
    void tapPlay() {
        const engine::RectF r =
            engine::RectTransform::of(cell.parts().play->gameObject())->rectInCanvas();
        tap({r.x + r.w * 0.5f, r.y + r.h * 0.5f});
    }
    bool playing(const std::string& songId) const {
        return hub->currentScreen == ScreenType::GAME_SCREEN && hub->getLastSongID() == songId;
    }
    // What the row's play control shows: the loading ring, or the play arrow and taps.
    void expectLoading(bool loading) {
        const SongCellView::Parts& parts = cell.parts();
        EXPECT_EQ(cell.showsLoading(), loading);
        EXPECT_EQ(parts.loading->activeInHierarchy(), loading);
        EXPECT_EQ(parts.playGlyph->gameObject().activeInHierarchy(), !loading);
        EXPECT_EQ(parts.play->interactable(), !loading);
        EXPECT_EQ(parts.bestScore->text() == "Downloading\u2026", loading);
    }

    tonkerel::GameDataManager* hub =
        scene.createObject("Hub").addComponent<tonkerel::GameDataManager>();
    tonkerel::SongData data = tonkerel::SongData::fromJsonText(
        R"({"songs": [{"id": "s0", "songName": "Song 0"}, {"id": "s1", "songName": "Song 1"}]})");
    tonkerel::SongCatalogue catalogue{*hub, &data};
    HeldBackend backend;
    MainMenuController* menu = scene.createObject("Menu").addComponent<MainMenuController>();
    LevelFetch* levels = scene.createObject("LevelFetch").addComponent<LevelFetch>();
    SongCellView::Services services;
    SongCellView& cell = SongCellView::build(place("Row", canvasObject, {0, 400, 640, 168}));
    Song builtIn{"s1", "s1", "Ode to Joy", "Ludwig van Beethoven", true};
    Song extra{"x9", "x9", "New Arrival", "Someone", true};
    std::vector<std::string> toasts;
};

TEST_F(LevelFetchTest, ALevelIsAskedForOnceWhileItComesAndPlaysWhenItIsThere) {
    tapPlay();
    EXPECT_EQ(backend.asked, (Ids{"x9"}));
    EXPECT_TRUE(levels->isFetching("x9"));
    expectLoading(true);

    // Neither the row nor any other caller sends a second request for the same level.
    tapPlay();
    cell.parts().play->click();
    EXPECT_FALSE(levels->fetchAndPlay("x9", true));
    EXPECT_FALSE(levels->fetch("x9", false, {}));
    levels->playSong("x9", true);
    EXPECT_EQ(backend.asked, (Ids{"x9"}));
    EXPECT_FALSE(playing("x9"));

    // Another song's level goes out beside it.
    EXPECT_TRUE(levels->fetch("x8", false, {}));
    EXPECT_EQ(levels->inFlight(), 2u);

    backend.answer(true);
    EXPECT_TRUE(playing("x9"));
    EXPECT_EQ(toasts, (std::vector<std::string>{"Download Success"}));
    EXPECT_FALSE(levels->isFetching("x9"));
    EXPECT_TRUE(levels->isFetching("x8"));
    hub->currentScreen = ScreenType::MAIN_MENU_SCREEN;
    frame();
    expectLoading(false);
}

TEST_F(LevelFetchTest, AFailedFetchSaysSoAndFreesTheRow) {
    tapPlay();
    backend.answer(false);
    EXPECT_EQ(toasts, (std::vector<std::string>{"Download Fail, try again!"}));
    EXPECT_FALSE(levels->isFetching("x9"));
    EXPECT_EQ(hub->currentScreen, ScreenType::MAIN_MENU_SCREEN);
    frame();
    expectLoading(false);

    tapPlay();
    EXPECT_EQ(backend.asked, (Ids{"x9", "x9"})) << "the next tap asks again";

    // A caller with its own wording keeps it; without a backend every fetch fails at once.
    bool ready = false;
    auto onReady = [&ready] { ready = true; };
    levels->fetch("x8", false, onReady, "Mine failed");
    backend.answer(false);
    backend.answer(false);
    levels->setServices({nullptr, menu, &catalogue, hub,
                         [this](const std::string& text) { toasts.push_back(text); }});
    levels->playSong("x8", true);
    EXPECT_FALSE(ready);
    EXPECT_EQ(levels->inFlight(), 0u);
    EXPECT_EQ(toasts,
              (std::vector<std::string>{"Download Fail, try again!", "Download Fail, try again!",
                                        "Mine failed", "Download Fail, try again!"}));
}

TEST_F(LevelFetchTest, AReusedRowShowsTheFetchOfTheSongItHoldsNow) {
    tapPlay();
    fill(builtIn);
    expectLoading(false);
    EXPECT_EQ(cell.parts().bestScore->text(), "Not played yet");
    tapPlay();
    EXPECT_TRUE(playing("s1")) << "a song on the device plays at once";
    EXPECT_EQ(backend.asked, (Ids{"x9"}));

    hub->currentScreen = ScreenType::MAIN_MENU_SCREEN;
    fill(extra);
    expectLoading(true);
    backend.answer(true);
    frame();
    expectLoading(false);
}

TEST_F(LevelFetchTest, TheRingShowsTheShareWhenTheClientCanTellAndSweepsWhenNot) {
    backend.share = 0.42f;
    tapPlay();
    frame();
    EXPECT_EQ(cell.parts().loadingText->text(), "42%");
    EXPECT_FLOAT_EQ(cell.parts().loadingRing.back()->fillAmount, 0.42f);

    backend.share = -1.0f;
    frame();
    EXPECT_EQ(cell.parts().loadingText->text(), "\u2193") << "no figures it cannot tell";
    const float before = cell.parts().loadingRing.back()->fillAmount;
    frames(6);
    EXPECT_NE(cell.parts().loadingRing.back()->fillAmount, before) << "it keeps moving";
}

TEST_F(LevelFetchTest, ALevelThatComesAfterThePlayerMovedOnIsKeptNotPlayed) {
    tapPlay();
    menu->loadNewGame("s1");
    backend.answer(true);
    EXPECT_TRUE(playing("s1"));
    EXPECT_EQ(toasts, (std::vector<std::string>{"Download Success"}));

    // Nor does an answer reach a fetch that has gone with its scene.
    levels->fetch("x8", true, {});
    scene.destroyImmediate(levels->gameObject());
    backend.answer(true);
    EXPECT_EQ(toasts.size(), 1u);
}

}  // namespace
