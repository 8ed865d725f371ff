// The keyboard over the game as built: Space starts a play, Down Down Return plays the third
// song of the menu, Space typed into the search field starts nothing, and the focus ring is
// drawn around the focused row, the start control and each dialog's main choice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/headless_game.h"
#include "app/result_dialogs.h"
#include "app/song_menu_panel.h"
#include "engine/platform/preferences.h"
#include "engine/platform/resources.h"
#include "engine/render/draw_list.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/recycling_list_view.h"
#include "framework/keyboard_focus.h"
#include "framework/popup_window/popup_window_manager.h"
#include "framework/popup_window/yes_no_popup_window.h"
#include "gameplay/game_constants.h"
#include "gameplay/game_result_controller.h"
#include "progress/game_data_manager.h"
#include "progress/song_data.h"
#include "screens/song_cell_view.h"
#include "tests/app/main_scene_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using nlohmann::json;
using tonkerel::HeadlessOptions;

std::vector<std::string> builtInSongs() {
    return tonkerel::SongData::load(engine::Resources(engine::Resources::defaultRoots()))
        .builtInSongIds();
}

// A headless run of `script` on a data folder whose player has the first `open` songs open.
json run(const testsupport::TempDir& dir, const std::string& script, double seconds, int open = 1,
         const std::string& song = "") {
    const std::filesystem::path data = dir.path() / "data";
    std::filesystem::create_directories(data);
    {
        auto store = engine::Preferences::open(data / "preferences.db");
        const std::vector<std::string> ids = builtInSongs();
        for (int i = 0; i < open; ++i)
            store->setInt("unlock_song_" + ids[static_cast<std::size_t>(i)], 1);
    }
    dir.write("keys.txt", script);
    HeadlessOptions options;
    options.inputs = (dir.path() / "keys.txt").string();
    options.seconds = seconds;
    options.quiet = true;
    options.dataDir = data.string();
    options.song = song;
    tonkerel::HeadlessGame game(options);
    EXPECT_EQ(game.run(), 0);
    return game.report();
}

std::vector<std::string> screensOf(const json& report) {
    std::vector<std::string> names;
    for (const json& e : report["events"]) {
        if (e["type"] == "screen") names.push_back(e["name"]);
    }
    return names;
}

TEST(KeyboardFocusFlowTest, SpaceStartsThePlayAndDownDownReturnPlaysTheThirdSong) {
    const std::vector<std::string> ids = builtInSongs();
    {
        testsupport::TempDir dir;
        const json report = run(dir, "1.0 key down Space\n1.05 key up Space\n", 3.0, 1, ids[0]);
        EXPECT_EQ(report["final"]["state"], "PLAYING");
    }
    testsupport::TempDir dir;
    const json report = run(dir,
                            "1.0 key down Down\n1.05 key up Down\n"
                            "1.2 key down Down\n1.25 key up Down\n"
                            "1.5 key down Return\n1.55 key up Return\n",
                            3.0, 3);
    EXPECT_EQ(screensOf(report), (std::vector<std::string>{"menu", "game"}));
    EXPECT_EQ(report["song"], ids[2]);
}

TEST(KeyboardFocusFlowTest, SpaceAndReturnTypedIntoTheSearchFieldStartNothing) {
    testsupport::TempDir dir;
    const json report = run(dir,
                            "0.5 tap SearchField\n"
                            // The window sends a Space as the key and as the text it types.
                            "0.6 key down Space\n0.6 type ly row\n0.65 key up Space\n"
                            "0.9 key down Down\n0.95 key up Down\n"
                            "1.0 key down Return\n1.05 key up Return\n",
                            3.0);
    EXPECT_EQ(screensOf(report), std::vector<std::string>{"menu"});
    EXPECT_EQ(report["final"]["menu"]["list"], 3) << "the search ran with what was typed";
    EXPECT_EQ(report["final"]["menu"]["listed"], json::array({"traditional_lightly-row"}));
}

// The main scene in memory, for what the ring looks like.
class FocusRingTest : public scenetest::MainSceneFixture {
protected:
    void SetUp() override {
        startEngine();
        buildScene();
        frame();
        main->menu->showMainMenu();
        settle();
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i)
            frame();
    }
    // Past the focus finding the front screen's control and the ring closing in on it.
    void settle() {
        frames(tonkerel::KeyboardFocus::kIdleLookFrames +
               static_cast<int>(tonkerel::FocusRing::kArriveSeconds * 60.0f) + 2);
    }
    // The ring's line as the canvas draws it: a command of the ring's colour outside `control`.
    bool ringDrawnAround(engine::GameObject& control) {
        engine::DrawList list;
        engine::Canvas::drawAll(engine->scene(), list);
        engine::GameObject* root = &control;
        while (root->parent())
            root = root->parent();
        const engine::RectF around = root->getComponent<engine::Canvas>()->toScreen(
            engine::RectTransform::of(control)->rectInCanvas());
        const engine::Color want = tonkerel::GameConstants::kColorBase;
        for (const engine::DrawCommand& command : list.commands()) {
            const bool ringColour = command.color.r == want.r && command.color.g == want.g &&
                                    command.color.b == want.b && command.color.a > 0.9f;
            if (command.kind == engine::DrawKind::Outline && ringColour &&
                command.rect.x < around.x && command.rect.y < around.y &&
                command.rect.x + command.rect.w > around.x + around.w &&
                command.rect.y + command.rect.h > around.y + around.h &&
                command.rect.w < around.w + 30.0f) {
                return true;
            }
        }
        return false;
    }
    engine::GameObject& firstCard() {
        auto* cell = main->songMenu->list()->cellAt(0)->getComponent<tonkerel::SongCellView>();
        return cell->parts().card->gameObject();
    }
    void key(engine::Key key) {
        engine->input().pressKey(key, engine->time().realtimeSinceStartup());
        frame();
        engine->input().releaseKey(key, engine->time().realtimeSinceStartup());
        frame();
    }
};

TEST_F(FocusRingTest, TheRingGoesAroundTheFocusedRowTheStartControlAndEachDialogsMainChoice) {
    EXPECT_TRUE(ringDrawnAround(firstCard()));

    // A press of the pointer hides it; a key brings it back.
    engine->input().pressTouch(0, {270.0f, 850.0f}, 0.0);
    frame();
    engine->input().releaseTouch(0, {270.0f, 850.0f}, 0.0);
    frame();
    EXPECT_FALSE(ringDrawnAround(firstCard()));
    key(engine::Key::Up);
    settle();
    EXPECT_TRUE(ringDrawnAround(firstCard()));

    main->menu->loadNewGame(main->firstSongId());
    settle();
    EXPECT_TRUE(ringDrawnAround(*main->field.parts.startButton));

    tonkerel::GameResultController& dialogs = *main->dialogs.controller;
    dialogs.showRevivalDialog("Song", 10, 20, 1, 9.0f);
    frames(30);
    EXPECT_EQ(main->keyboardFocus->focused(), main->dialogs.reviveButton);
    EXPECT_TRUE(ringDrawnAround(main->dialogs.reviveButton->gameObject()));
    dialogs.hideRevivalDialog();
    dialogs.showGameResult("Song", 10, 20, 1, 9.0f);
    frames(30);
    EXPECT_EQ(main->keyboardFocus->focused(), main->dialogs.replayButton);
}

TEST_F(FocusRingTest, APopupWindowOverTheMenuAnswersReturnWithItsBrightButton) {
    using Dorvane::GameComponent::Common::UI::PopupWindow::YesNoPopupWindow;
    int yes = 0;
    int no = 0;
    main->popups->Get<YesNoPopupWindow>()->Show(
        "Quit?", "Leave the game?", [&yes] { ++yes; }, [&no] { ++no; });
    frames(60);
    ASSERT_NE(main->keyboardFocus->focused(), nullptr);
    EXPECT_EQ(main->keyboardFocus->focused()->gameObject().name(), YesNoPopupWindow::kYesName);
    key(engine::Key::Return);
    EXPECT_EQ(yes, 1);
    EXPECT_EQ(no, 0);
    EXPECT_EQ(main->field.hub->currentScreen, tonkerel::ScreenType::MAIN_MENU_SCREEN)
        << "no song started under it";
}

}  // namespace
