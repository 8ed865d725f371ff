// The other ways to play a song: the pause of a play (by P, Escape or the window losing the
// focus) with its resume count, practice from a later section at half speed, and replays: a
// kept best play watched to the same score, exported and imported again, and refused once the
// level has changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/headless_game.h"
#include "app/pause_panel.h"
#include "app/play_modes.h"
#include "app/practice_summary.h"
#include "app/replay_player.h"
#include "app/song_play_menu.h"
#include "engine/audio/audio_system.h"
#include "engine/core/scene.h"
#include "engine/platform/resources.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "framework/toast_manager.h"
#include "gameplay/game_constants.h"
#include "gameplay/song_file_lookup.h"
#include "progress/file_manager.h"
#include "progress/game_data_manager.h"
#include "progress/play_counter.h"
#include "tests/app/main_scene_fixture.h"

namespace {

using tonkerel::GameController;
using tonkerel::GameState;

// What the play said while a test watched.
struct Heard : tonkerel::PlayObserver {
    void onStateChanged(GameState, GameState to) override { states.push_back(to); }
    void onMessage(std::string_view text) override { messages.emplace_back(text); }
    void onNote(int, int, float, float, float, float) override { ++notes; }
    void onSpawn(int, int, tonkerel::BoxKind, float) override { ++spawns; }
    std::vector<GameState> states;
    std::vector<std::string> messages;
    int notes = 0;
    int spawns = 0;
};

std::string readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class PlayModesTest : public scenetest::MainSceneFixture {
protected:
    void SetUp() override {
        startEngine();
        buildScene();
        frame();
        game().addObserver(&heard);
    }
    void TearDown() override {
        tonkerel::GameConstants::autoplay = false;
        game().removeObserver(&heard);
        close();
    }

    GameController& game() { return *main->field.controller; }
    tonkerel::PlayModes& modes() { return *main->playModes; }
    // A shown part of the scene by its object's name.
    template <typename T>
    T* part(const char* name) {
        engine::GameObject* object = main->field.controller->scene().find(name);
        return object ? object->getComponent<T>() : nullptr;
    }
    bool runUntil(const std::function<bool()>& done, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0) && !done(); ++i)
            frame();
        return done();
    }
    void key(engine::Key pressed) {
        engine->input().pressKey(pressed, 0.0);
        frame();
        engine->input().releaseKey(pressed, 0.0);
        frame();
    }
    std::vector<std::string> toasts() const {
        std::vector<std::string> texts;
        for (const auto& toast : tonkerel::ToastManager::Instance()->shownToasts()) {
            if (const auto* text = toast ? toast->getComponentInChildren<engine::Text>() : nullptr)
                texts.push_back(text->text());
        }
        return texts;
    }
    float boardY() { return game().board->transform().localPosition().y; }

    Heard heard;
};

enum class PauseWay { PKey, Escape, Focus };

class PauseTest : public PlayModesTest, public ::testing::WithParamInterface<PauseWay> {
protected:
    void pause() {
        if (GetParam() == PauseWay::PKey) key(engine::Key::P);
        if (GetParam() == PauseWay::Escape) back();
        if (GetParam() == PauseWay::Focus) {
            engine->setApplicationPaused(true);
            frame();
        }
    }
    void resume() {
        if (GetParam() == PauseWay::PKey) key(engine::Key::P);
        // On the pause panel the back key resumes.
        if (GetParam() == PauseWay::Escape) back();
        if (GetParam() == PauseWay::Focus) engine->setApplicationPaused(false);
    }
};

TEST_P(PauseTest, NothingMovesOrSoundsUntilTheResumeCountHasRun) {
    tonkerel::GameConstants::autoplay = true;
    main->menu->loadNewGame(main->firstSongId());
    game().pressStart();
    ASSERT_TRUE(runUntil([&] { return heard.notes > 3; }, 30.0)) << "the boxes play themselves";

    pause();
    ASSERT_EQ(game().state, GameState::PAUSE);
    EXPECT_TRUE(part<tonkerel::PausePanel>("PauseRoot")->isShown());
    const float board = boardY();
    const float elapsed = game().elapsed;
    const int notes = heard.notes;
    const int spawns = heard.spawns;
    runFor(0.1);
    const int voices = engine->audio()->activeVoices();
    // A paused sound card holds its voices still; otherwise the ringing notes are let go.
    if (GetParam() != PauseWay::Focus) {
        EXPECT_EQ(voices, 0) << "ringing notes are let go";
    }
    runFor(3.0);
    EXPECT_FLOAT_EQ(boardY(), board);
    EXPECT_FLOAT_EQ(game().elapsed, elapsed);
    EXPECT_EQ(heard.notes, notes);
    EXPECT_EQ(heard.spawns, spawns);
    EXPECT_LE(engine->audio()->activeVoices(), voices) << "no voice starts while paused";

    heard.messages.clear();
    resume();
    EXPECT_EQ(game().state, GameState::PREPARING);
    runFor(3.9);
    EXPECT_EQ(game().state, GameState::PREPARING);
    EXPECT_FLOAT_EQ(boardY(), board);
    runFor(0.3);
    EXPECT_EQ(game().state, GameState::PLAYING);
    EXPECT_EQ(heard.messages, (std::vector<std::string>{"3", "2", "1", "Start"}));
    EXPECT_FALSE(part<tonkerel::PausePanel>("PauseRoot")->isShown());
    runFor(0.5);
    EXPECT_LT(boardY(), board);
}

INSTANTIATE_TEST_SUITE_P(Ways, PauseTest,
                         ::testing::Values(PauseWay::PKey, PauseWay::Escape, PauseWay::Focus),
                         [](const auto& info) {
                             return std::string(info.param == PauseWay::PKey     ? "PKey"
                                                : info.param == PauseWay::Escape ? "Escape"
                                                                                 : "FocusLost");
                         });

TEST_F(PlayModesTest, ThePausePanelRestartsThePlayOrLeavesForTheMenu) {
    tonkerel::GameConstants::autoplay = true;
    main->menu->loadNewGame(main->firstSongId());
    game().pressStart();
    runFor(5.0);
    key(engine::Key::P);
    ASSERT_NE(part<engine::Button>("ButtonRestart"), nullptr);
    part<engine::Button>("ButtonRestart")->click();
    frame();
    EXPECT_EQ(game().state, GameState::PREPARING);
    EXPECT_EQ(game().score, 0);
    EXPECT_TRUE(main->field.parts.startButton->activeSelf());
    game().pressStart();
    runFor(5.0);
    key(engine::Key::P);
    ASSERT_NE(part<engine::Button>("ButtonPauseMenu"), nullptr);
    part<engine::Button>("ButtonPauseMenu")->click();
    runFor(0.2);
    EXPECT_EQ(main->field.hub->currentScreen, tonkerel::ScreenType::MAIN_MENU_SCREEN);
    EXPECT_FLOAT_EQ(engine->time().timeScale(), 1.0f) << "the menu runs at its own pace again";
    // On the menu P is the free piano's, never a pause of the play left behind.
    key(engine::Key::P);
    EXPECT_EQ(game().state, GameState::PREPARING);
    EXPECT_FLOAT_EQ(engine->time().timeScale(), 1.0f);
}

TEST_F(PlayModesTest, PracticeAtHalfSpeedFromTheSecondSectionCountsEveryMissAndKeepsNothing) {
    const std::string song = main->firstSongId();
    tonkerel::GameDataManager& hub = *main->field.hub;
    const int plays = tonkerel::PlayCounter::getNumberTimePlaySong();
    modes().practice(song, 0.5f, 1);
    ASSERT_NE(game().levelData(), nullptr);
    EXPECT_FLOAT_EQ(game().speed, game().GetTrueSpeed() * 0.5f);
    const tonkerel::LevelData& level = *game().levelData();
    ASSERT_GE(game().practice().sectionStarts.size(), 2u);
    int boxesFromSection2 = 0;
    const auto& rows = level.segments.front().rows;
    for (std::size_t r = static_cast<std::size_t>(game().practice().sectionStarts[1]);
         r < rows.size(); ++r)
        boxesFromSection2 += static_cast<int>(rows[r].size());

    // Nobody plays: every box goes by untouched.
    game().pressStart();
    auto& summary = *part<tonkerel::PracticeSummary>("PracticeRoot");
    ASSERT_TRUE(runUntil([&] { return summary.isShown(); }, 200.0));

    const tonkerel::PracticeRun& run = game().practice();
    EXPECT_EQ(heard.spawns, boxesFromSection2) << "the play starts at the second section";
    EXPECT_EQ(run.missed[0], 0);
    EXPECT_EQ(run.totalMissed(), boxesFromSection2);
    EXPECT_EQ(std::count(heard.states.begin(), heard.states.end(), GameState::PRE_GAME_OVER), 0)
        << "a miss is never fatal";
    EXPECT_NE(
        summary.headline().find("Section 2: " + std::to_string(boxesFromSection2) + " missed"),
        std::string::npos)
        << summary.headline();
    EXPECT_EQ(hub.getHighScore(song), 0);
    EXPECT_EQ(hub.getHighScoreStar(song), 0);
    EXPECT_EQ(hub.getTotalNumberSongUnlock(), 0);
    EXPECT_EQ(tonkerel::PlayCounter::getNumberTimePlaySong(), plays);
    EXPECT_FALSE(main->dialogs.controller->isShowGameResult());
    EXPECT_FALSE(main->dialogs.controller->isShowRevivalDialog());

    // Again runs the same practice.
    ASSERT_NE(part<engine::Button>("ButtonPracticeAgain"), nullptr);
    part<engine::Button>("ButtonPracticeAgain")->click();
    frame();
    EXPECT_EQ(game().mode(), tonkerel::PlayMode::Practice);
    EXPECT_EQ(game().practice().firstSection, 1);
    EXPECT_FALSE(summary.isShown());
}

TEST_F(PlayModesTest, MOpensTheFocusedSongsMenuAndReturnPractisesIt) {
    main->menu->showMainMenu();
    frame();
    key(engine::Key::M);
    ASSERT_TRUE(part<tonkerel::SongPlayMenu>("SongPlayMenuRoot")->isOpen());
    key(engine::Key::Return);
    EXPECT_EQ(game().mode(), tonkerel::PlayMode::Practice);
    EXPECT_EQ(main->field.hub->currentScreen, tonkerel::ScreenType::GAME_SCREEN);
}

TEST_F(PlayModesTest, MTypedIntoTheSearchFieldStaysText) {
    main->menu->showMainMenu();
    frame();
    auto* field = part<engine::InputField>("SearchField");
    ASSERT_NE(field, nullptr);
    engine::EventSystem::current()->setSelected(field);
    field->activate();
    frame();
    ASSERT_TRUE(field->isFocused());
    key(engine::Key::M);
    EXPECT_FALSE(part<tonkerel::SongPlayMenu>("SongPlayMenuRoot")->isOpen());
}

// A bot's play of the first song that fails at its 20th box.
nlohmann::json botPlay(const std::filesystem::path& data, const std::string& importReplay = "",
                       int width = 540, int height = 960) {
    tonkerel::HeadlessOptions options;
    options.width = width;
    options.height = height;
    options.dataDir = data.string();
    options.quiet = true;
    options.seconds = 80;
    options.revive = tonkerel::ReviveChoice::No;
    if (importReplay.empty()) {
        options.song = "traditional_twinkle-twinkle-little-star";
        options.bot = true;
        options.botMiss = {20};
    } else {
        options.importReplay = importReplay;
    }
    tonkerel::HeadlessGame game(options);
    EXPECT_EQ(game.run(), 0);
    return game.report();
}

TEST(ReplayTest, TheBestPlayIsKeptAndWatchedToTheSameScoreWithoutTouchingProgress) {
    testsupport::TempDir dir;
    const nlohmann::json played = botPlay(dir / "data");
    const int score = played["final"]["score"];
    ASSERT_GT(score, 10);
    const auto kept =
        dir / "data" / "Replays" / "Best" / "traditional_twinkle-twinkle-little-star.replay";
    ASSERT_TRUE(std::filesystem::exists(kept));
    std::filesystem::copy_file(kept, dir / "copy.replay");

    const nlohmann::json watched = botPlay(dir / "data", (dir / "copy.replay").string());
    EXPECT_EQ(watched["final"]["score"], score);
    EXPECT_EQ(watched["final"]["best"], score);
    std::vector<std::string> screens;
    int dialogs = 0;
    for (const nlohmann::json& event : watched["events"]) {
        if (event["type"] == "screen") screens.push_back(event["name"]);
        if (event["type"] == "dialog") ++dialogs;
    }
    EXPECT_NE(std::find(screens.begin(), screens.end(), "replay"), screens.end());
    EXPECT_EQ(screens.back(), "menu") << "the menu comes back at the end";
    EXPECT_EQ(dialogs, 0) << "no revival offer, no result";

    // A wide window puts the board elsewhere on the screen: the touches follow it.
    const nlohmann::json wide = botPlay(dir / "data", (dir / "copy.replay").string(), 1280, 720);
    EXPECT_EQ(wide["final"]["score"], score);
}

TEST_F(PlayModesTest, AnExportedReplayImportsAgainAndAChangedLevelRefusesIt) {
    close();
    botPlay(dir.path() / "data");
    startEngine();
    buildScene();
    frame();
    const std::string song = "traditional_twinkle-twinkle-little-star";
    tonkerel::ReplayStore& store = modes().store();
    const std::string best = readAll(store.bestPath(song));

    const auto exported = modes().exportBest(song);
    ASSERT_TRUE(exported);
    EXPECT_EQ(*exported, store.exchangePath(song));
    EXPECT_EQ(readAll(*exported), best);
    std::filesystem::remove(store.bestPath(song));
    EXPECT_TRUE(modes().importReplay(*exported));
    EXPECT_EQ(readAll(store.bestPath(song)), best) << "kept again";
    EXPECT_TRUE(main->playModes->gameObject().getComponent<tonkerel::ReplayPlayer>()->isWatching());
    modes().toMenu();
    frame();

    // The same level with one more byte is another version of it.
    const std::optional<std::string> fileId = main->lookup->fileIdOf(song);
    const std::string name = fileId && !fileId->empty() ? *fileId : song;
    const std::optional<std::string> text = engine->resources().loadText("Level/" + name);
    ASSERT_TRUE(text);
    ASSERT_TRUE(tonkerel::FileManager::writeText("/" + name + ".json", *text + "\n"));
    EXPECT_FALSE(modes().watchBest(song));
    EXPECT_FALSE(modes().importReplay(*exported));
    EXPECT_FALSE(
        main->playModes->gameObject().getComponent<tonkerel::ReplayPlayer>()->isWatching());
    const std::vector<std::string> shown = toasts();
    EXPECT_NE(std::find(shown.begin(), shown.end(), tonkerel::PlayModes::kOtherLevelToast),
              shown.end());
}

}  // namespace
