// The song panel as the menu shows it: hidden at start, rows and the notice row at their list
// sizes in canvas units, the count line, a search typed into the field narrowing the list, the
// switches, a long text showing its end, the scroll bar and a row's play control. And the panel
// in the main scene: the menu's tabs fill it and a song played from it comes back to its row.
#include "app/song_menu_panel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_scene.h"
#include "engine/core/engine.h"
#include "engine/platform/preferences.h"
#include "engine/platform/resources.h"
#include "engine/render/text_metrics.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/recycling_list_view.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "progress/game_data_manager.h"
#include "progress/song_catalogue.h"
#include "progress/song_data.h"
#include "screens/level_fetch.h"
#include "screens/main_menu_controller.h"
#include "screens/song_cell_view.h"
#include "tests/app/main_scene_fixture.h"
#include "tests/engine/ui_test_support.h"

namespace {

using tonkerel::SongCellView;
using tonkerel::SongListController;
using tonkerel::SongMenuPanel;

std::string songTable(int count) {
    std::string text = R"({"songs": [)";
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        if (i) text += ',';
        text += R"({"id": "s)" + n + R"(", "songName": "Song )" + n + R"(", "singer": "Singer )" +
                n + R"("})";
    }
    return text + "]}";
}

engine::Vec2 centreOf(const engine::Component& part) {
    const engine::RectF r = engine::RectTransform::of(part.gameObject())->rectInCanvas();
    return {r.x + r.w * 0.5f, r.y + r.h * 0.5f};
}

class SongMenuPanelTest : public uitest::UiTest {
protected:
    SongMenuPanelTest() : data(tonkerel::SongData::fromJsonText(songTable(40))) {
        hub->setSongStatus("s0", 1);
        hub->setSongStatus("s1", 1);
        menu->setServices({nullptr, nullptr, nullptr, hub, &catalogue, nullptr});
        levels->setServices({nullptr, menu, &catalogue, hub, {}});
        SongCellView::Services rows;
        rows.menu = menu;
        rows.levels = levels;
        controller().setCellServices(rows);
    }

    SongListController& controller() const { return panel.controller(); }
    void show() {
        panel.gameObject().setActive(true);
        controller().loadListSong(SongListController::kAllSongs, false);
        frame();
    }
    SongCellView* row(int index) const {
        engine::GameObject* cell = panel.list()->cellAt(index);
        return cell ? cell->getComponent<SongCellView>() : nullptr;
    }
    void typeIntoSearch(const std::string& text) {
        tap(centreOf(*panel.searchField()));
        input().typeText(text);
        frame();
    }
    float rowHeight(int index) const {
        return engine::RectTransform::of(*panel.list()->cellAt(index))->rectInCanvas().h;
    }

    tonkerel::GameDataManager* hub =
        scene.createObject("Hub").addComponent<tonkerel::GameDataManager>();
    tonkerel::SongData data;
    tonkerel::SongCatalogue catalogue{*hub, &data};
    tonkerel::MainMenuController* menu =
        scene.createObject("Menu").addComponent<tonkerel::MainMenuController>();
    tonkerel::LevelFetch* levels =
        scene.createObject("LevelFetch").addComponent<tonkerel::LevelFetch>();
    SongMenuPanel& panel = SongMenuPanel::build(canvasObject, {&catalogue, hub, &data, {}});
};

TEST_F(SongMenuPanelTest, ShownItListsTheSongsAtTheirSizesUnderACountLine) {
    EXPECT_EQ(panel.gameObject().name(), "MenuPanel");
    EXPECT_FALSE(panel.gameObject().activeSelf()) << "hidden at start";
    ASSERT_NE(panel.gameObject().findChild("Body"), nullptr) << "the menu fits the list by it";
    show();

    EXPECT_EQ(controller().noticeIndex(), 2);
    EXPECT_FLOAT_EQ(rowHeight(0), SongListController::kSongRowSize * SongMenuPanel::kListUnit);
    EXPECT_FLOAT_EQ(rowHeight(2), SongListController::kNoticeRowSize * SongMenuPanel::kListUnit);
    EXPECT_EQ(panel.countLine()->text(), "40 songs");
    EXPECT_EQ(row(3)->parts().number->text(), "3");
    EXPECT_GE(panel.list()->lastVisibleRow(), 4) << "a screen shows several rows";

    tap(centreOf(*row(1)->parts().play));
    EXPECT_EQ(hub->currentScreen, tonkerel::ScreenType::GAME_SCREEN);
    EXPECT_EQ(hub->getLastSongID(), "s1");
}

TEST_F(SongMenuPanelTest, TypingNarrowsTheListAfterASecondAndTheSwitchesWiden) {
    show();
    typeIntoSearch("song 3");
    frames(70);
    EXPECT_EQ(controller().currentListType(), SongListController::kSearch);
    // "Song 3" and "Song 30" to "Song 39".
    EXPECT_EQ(controller().displayedSongs().size(), 11u);
    EXPECT_EQ(panel.countLine()->text(), "11 songs found");

    tap(centreOf(*panel.searchBySongName()));
    EXPECT_FALSE(panel.searchBySongName()->isOn());
    frames(70);
    EXPECT_TRUE(controller().displayedSongs().empty()) << "no singer is called that";
    EXPECT_EQ(panel.countLine()->text(), "0 songs found");
}

TEST_F(SongMenuPanelTest, ALongSearchShowsItsEndAndStopsAtTheLimit) {
    show();
    typeIntoSearch("short");
    frame();
    const engine::Text& shown = *panel.searchField()
                                     ->gameObject()
                                     .findChild("TextWindow")
                                     ->findChild("Text")
                                     ->getComponent<engine::Text>();
    EXPECT_EQ(shown.text(), "short");
    EXPECT_EQ(shown.align, engine::TextAlign::Left);

    input().typeText(std::string(200, 'w') + "end");
    frame();
    frame();
    EXPECT_EQ(panel.searchField()->text().size(),
              static_cast<std::size_t>(SongMenuPanel::kSearchCharacterLimit));
    const engine::ApproxTextMetrics metrics;
    const float room = engine::RectTransform::of(shown.gameObject())->size().x;
    EXPECT_LE(metrics.measure(shown.text(), shown.fontSize, 0.0f).x, room);
    EXPECT_EQ(shown.text().substr(0, 3), "\u2026") << "the start gives way";
    EXPECT_EQ(shown.text().substr(shown.text().size() - 4), "wwww") << "the end, where typing goes";
    EXPECT_EQ(shown.align, engine::TextAlign::Right);
}

TEST_F(SongMenuPanelTest, TheScrollBarDragsTheList) {
    show();
    const engine::RectF bar =
        engine::RectTransform::of(panel.slider()->gameObject())->rectInCanvas();
    const engine::Vec2 top{bar.x + bar.w * 0.5f, bar.y + bar.h - 40.0f};
    drag(top, {top.x, bar.y + 1.0f}, 6);
    release({top.x, bar.y + 1.0f});
    EXPECT_LT(panel.list()->normalizedPosition(), 0.01f);
    EXPECT_EQ(panel.list()->lastVisibleRow(), panel.list()->numberOfCells() - 1);
}

// The main scene on a song table of its own.
class SongMenuSceneTest : public scenetest::MainSceneFixture {
protected:
    void SetUp() override {
        dir.write("content/song_table.json", songTable(30));
        engine::EngineOptions options;
        // The test's song table first; the shipped sounds behind it.
        options.contentRoots = engine::Resources::defaultRoots();
        options.contentRoots.insert(options.contentRoots.begin(), dir.path() / "content");
        startEngine(options);
        buildScene();
        // A player ten songs in, before the menu starts.
        for (int i = 0; i < 10; ++i) {
            main->field.hub->setSongStatus('s' + std::to_string(i), 1);
            main->field.hub->saveHighScoreStar('s' + std::to_string(i), 2);
        }
        frame();
    }
    void frames(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f) + 1; ++i)
            frame();
    }
    SongListController& list() { return main->songMenu->controller(); }
};

TEST_F(SongMenuSceneTest, TheMenuGlidesToTheFrontierItsTabsFillTheListAndAPlayComesBack) {
    tonkerel::GameDataManager& hub = *main->field.hub;
    // The menu starts on every song and glides to the frontier as it shows.
    main->menu->showMainMenu();
    frames(SongListController::kScrollSeconds);
    EXPECT_EQ(main->songMenu->list()->firstVisibleRow(), 7);
    EXPECT_EQ(list().currentListType(), SongListController::kAllSongs);
    EXPECT_EQ(list().displayedSongs().size(), 31u) << "thirty songs and the notice";

    hub.setFavoriteSong("s4", 1);
    main->menu->selectListSong(2);
    EXPECT_EQ(list().currentListType(), SongListController::kFavourites);
    ASSERT_EQ(list().displayedSongs().size(), 1u);
    main->menu->selectListSong(1);

    for (int i = 0; i < 30; ++i)
        hub.setSongStatus('s' + std::to_string(i), 1);
    list().loadListSong(SongListController::kAllSongs, false);
    main->songMenu->list()->jumpToRow(20);
    frame();
    main->menu->loadNewGame("s0");
    frame();
    EXPECT_FALSE(main->songMenu->gameObject().activeInHierarchy());
    main->menu->showMainMenu();
    frame();
    EXPECT_EQ(main->songMenu->list()->firstVisibleRow(), 20);
}

}  // namespace
