#include "app/play_modes_setup.h"

#include "app/main_scene.h"
#include "app/pause_panel.h"
#include "app/play_modes.h"
#include "app/play_recorder.h"
#include "app/play_report.h"
#include "app/practice_summary.h"
#include "app/replay_player.h"
#include "app/song_menu_panel.h"
#include "app/song_play_menu.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/platform/data_folder.h"
#include "engine/ui/button.h"
#include "engine/ui/recycling_list_view.h"
#include "framework/focus_default.h"
#include "screens/ball_shop_controller.h"
#include "screens/leaderboard_controller.h"
#include "screens/menu_navigator.h"
#include "screens/song_cell_view.h"
#include "screens/song_list_focus.h"

namespace tonkerel {

PlayModes& PlayModesSetup::install(MainScene& main) {
    GameController& game = *main.field.controller;
    engine::Scene& scene = game.scene();
    engine::GameObject& canvas = *main.field.canvas;
    PausePanel& pause = PausePanel::build(canvas, game, *main.field.hub);
    PracticeSummary& summary = PracticeSummary::build(canvas, game, *main.field.hub);
    SongPlayMenu& songMenu = SongPlayMenu::build(canvas);
    // The notices still cover every screen.
    main.menuLayout.bannedNotice->setAsLastSibling();
    main.menuLayout.updateNotice->setAsLastSibling();

    engine::GameObject& object = scene.createObject("PlayModes");
    PlayModes& modes = *object.addComponent<PlayModes>();
    PlayRecorder& recorder = *object.addComponent<PlayRecorder>();
    ReplayPlayer& player = *object.addComponent<ReplayPlayer>();
    MainMenuController* menu = main.menu;
    player.setup(&game, main.field.hub, canvas,
                 [menu](const std::string& songId) { menu->loadNewGame(songId); });

    PlayModes::Parts parts;
    parts.game = &game;
    parts.menu = menu;
    parts.hub = main.field.hub;
    parts.catalogue = main.catalogue.get();
    parts.files = main.lookup.get();
    parts.pause = &pause;
    parts.summary = &summary;
    parts.songMenu = &songMenu;
    parts.recorder = &recorder;
    parts.player = &player;
    parts.showToast = &MainScene::showToast;
    SongMenuPanel* list = main.songMenu;
    MainScene* whole = &main;
    parts.focusedSong = [list, whole]() -> std::string {
        // Only while the list is the front screen: the piano, the shop and the ranks keep M.
        const MainScene& at = *whole;
        if (at.piano.isOpen() || at.ballShop.shop->isShowSelectedBallMenu() ||
            at.ranks.controller->isShowLeaderboard() ||
            at.navigator->isOpen(at.menuLayout.tutorialView))
            return "";
        SongListFocus* focus = list->list()->gameObject().getComponent<SongListFocus>();
        const int row = focus ? focus->focusedRowIndex() : -1;
        const std::vector<Song>& songs = list->controller().displayedSongs();
        return row >= 0 && row < static_cast<int>(songs.size())
                   ? songs[static_cast<std::size_t>(row)].id
                   : "";
    };
    modes.setup(parts, game.engine().dataFolder().root() / "Replays");
    recorder.setup(&game, &modes.store());

    PlayModes* self = &modes;
    pause.onRestart = [self] { self->restart(); };
    pause.onMenu = [self] { self->toMenu(); };
    summary.onAgain = [self] { self->restart(); };
    summary.onMenu = [self] { self->toMenu(); };
    player.onEnded = [self] { self->endWatching(); };
    songMenu.onPractice = [self](const std::string& songId, float factor, int section) {
        self->practice(songId, factor, section);
    };
    songMenu.onWatch = [self](const std::string& songId) { self->watchBest(songId); };
    songMenu.onExport = [self](const std::string& songId) { self->exportBest(songId); };
    songMenu.onImport = [self](const std::string& songId) {
        self->importReplay(self->store().exchangePath(songId));
    };
    // Hidden now, so named by their panels rather than found.
    for (engine::Button* control :
         {pause.resumeButton(), summary.againButton(), songMenu.practiceButton()})
        control->gameObject().addComponent<FocusDefault>();
    return modes;
}

void PlayModesSetup::reportTo(MainScene& main, PlayReport& report) {
    PlayReport* target = &report;
    engine::Scene& scene = main.field.controller->scene();
    if (auto* pause = scene.find("PauseRoot"))
        pause->getComponent<PausePanel>()->onShown = [target] { target->onScreen("pause"); };
    if (auto* summary = scene.find("PracticeRoot"))
        summary->getComponent<PracticeSummary>()->onShown = [target] {
            target->onScreen("practiceSummary");
        };
    if (auto* menu = scene.find("SongPlayMenuRoot"))
        menu->getComponent<SongPlayMenu>()->onShown = [target] { target->onScreen("songMenu"); };
    main.playModes->gameObject().getComponent<ReplayPlayer>()->onStarted = [target] {
        target->onScreen("replay");
    };
}

}  // namespace tonkerel
