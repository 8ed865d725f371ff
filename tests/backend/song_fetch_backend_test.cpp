// A song the operator adds to a real tonkerel-server with `songs add`: after the login it is in
// the song list, the first tap on its row fetches its level from the service while the row shows
// it coming, and the song plays with that level.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "app/song_menu_panel.h"
#include "engine/ui/button.h"
#include "engine/ui/recycling_list_view.h"
#include "gameplay/game_controller.h"
#include "gameplay/level_data.h"
#include "progress/game_data_manager.h"
#include "progress/song_catalogue.h"
#include "screens/level_fetch.h"
#include "screens/main_menu_controller.h"
#include "screens/song_cell_view.h"
#include "screens/song_list_controller.h"
#include "server/operator_commands.h"
#include "tests/backend/scene_launch.h"
#include "tests/server/support/running_service.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::SceneLaunch;

constexpr const char* kSong = "me_new-arrival";

// The shown row of `songId`, or null while the list has not brought it into sight.
tonkerel::SongCellView* rowOf(tonkerel::MainScene& main, const std::string& songId) {
    engine::RecyclingListView* list = main.songMenu->list();
    const std::vector<tonkerel::Song>& rows = main.songMenu->controller().displayedSongs();
    for (int row = list->firstVisibleRow(); row <= list->lastVisibleRow(); ++row) {
        if (row < 0 || row >= static_cast<int>(rows.size()) || rows[row].id != songId) continue;
        engine::GameObject* cell = list->cellAt(row);
        return cell ? cell->getComponent<tonkerel::SongCellView>() : nullptr;
    }
    return nullptr;
}

TEST(SongFetchBackendTest, AnAddedSongIsListedFetchedOnItsFirstPlayAndPlays) {
    testsupport::RunningService service{testsupport::ServiceBackend::Sqlite};
    ASSERT_TRUE(service.ok());
    testsupport::TempDir dir;
    std::ifstream built(std::string(TONKEREL_BUILD_CONTENT_DIR) +
                        "/Level/traditional_twinkle-twinkle-little-star.json");
    ASSERT_TRUE(built) << "the built levels are missing";
    const std::string level{std::istreambuf_iterator<char>(built), {}};
    std::ofstream(dir / "level.json") << level;
    std::ostringstream said;
    tonkerel::server::OperatorCommands commands(service.store(), said, said);
    ASSERT_EQ(commands.songsAdd({(dir / "level.json").string(), kSong, "New Arrival", "Me"}), 0)
        << said.str();

    // A device's first launch stays offline; the second logs in and hears of the new song.
    SceneLaunch game;
    game.launch(dir / "device", SceneLaunch::online(service.port()));
    tonkerel::MainScene& main = game.launch(dir / "device", SceneLaunch::online(service.port()));
    main.menu->showMainMenu();
    ASSERT_TRUE(game.runUntil([&] { return main.catalogue->getSongByID(kSong).has_value(); }));
    const std::vector<tonkerel::Song>& listed = main.songMenu->controller().displayedSongs();
    EXPECT_TRUE(std::any_of(listed.begin(), listed.end(),
                            [](const tonkerel::Song& song) { return song.id == kSong; }));
    EXPECT_FALSE(main.catalogue->hasSongData(kSong)) << "its level is still on the service";

    // Opened, as its stars or ads would; the tap on its row sends for the level.
    main.field.hub->setSongStatus(kSong, 1);
    main.songMenu->controller().reload();
    game.frame();
    tonkerel::SongCellView* row = rowOf(main, kSong);
    ASSERT_NE(row, nullptr) << "the new song leads the list";
    ASSERT_TRUE(row->parts().play->gameObject().activeInHierarchy());
    row->parts().play->click();
    EXPECT_TRUE(main.levelFetch->isFetching(kSong));
    EXPECT_TRUE(row->showsLoading());

    tonkerel::GameController& controller = *main.field.controller;
    ASSERT_TRUE(game.runUntil([&] { return controller.songId() == kSong; }));
    EXPECT_FALSE(main.levelFetch->isFetching(kSong));
    EXPECT_TRUE(main.catalogue->hasSongData(kSong)) << "the level is kept on the device";
    ASSERT_NE(controller.levelData(), nullptr);
    const int boxes = tonkerel::LevelData::fromText(kSong, level).countBoxes();
    EXPECT_GT(boxes, 0);
    EXPECT_EQ(controller.levelData()->countBoxes(), boxes) << "the service's level is played";
    controller.pressStart();
    game.frame();
    EXPECT_TRUE(controller.isPlaying());
}

}  // namespace
