// Levels that are well formed but cannot be played (a board that stands still or climbs, a
// box taller than any screen, a box of countless notes, a file far larger than any level):
// `check` names the value, and the game refuses the level with a logged reason instead of
// starting a play that could never end.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/headless_game.h"
#include "engine/core/log.h"
#include "engine/ui/text.h"
#include "framework/toast_manager.h"
#include "gameplay/level_limits.h"
#include "progress/file_manager.h"
#include "screens/main_menu_controller.h"
#include "tests/app/main_scene_fixture.h"
#include "tests/app/play_fixture.h"
#include "tests/support/temp_dir.h"
#include "tools/level/level_check.h"

namespace {

using engine::LogLevel;
using nlohmann::json;
using playtest::GameState;
using playtest::PlayFixture;
using ::testing::Contains;
using ::testing::HasSubstr;
using tonkerel::LevelCheck;
using tonkerel::LevelLimits;

json& firstCell(json& level) {
    return level["track_1"][0]["notes"][0][0];
}

struct UnplayableCase {
    const char* name;
    std::function<void(json&)> spoil;
    const char* problem;
};

void PrintTo(const UnplayableCase& c, std::ostream* os) {
    *os << c.name;
}

class UnplayableLevelTest : public ::testing::TestWithParam<UnplayableCase> {};

// The play would hear of the refusal.
struct RefusalLog : tonkerel::PlayObserver {
    void onLevelRefused(std::string_view songId, std::string_view reason) override {
        refused.push_back(std::string(songId) + ": " + std::string(reason));
    }
    std::vector<std::string> refused;
};

TEST_P(UnplayableLevelTest, CheckNamesTheValueAndTheGameStartsNoPlay) {
    json level = json::parse(playtest::shortRows(3));
    GetParam().spoil(level);
    const std::string text = level.dump();
    EXPECT_THAT(LevelCheck::checkText(text).problems, Contains(HasSubstr(GetParam().problem)));

    engine::LogCapture log;
    PlayFixture f;
    f.load(text);
    EXPECT_TRUE(log.contains(LogLevel::Error,
                             std::string("Level test cannot be played: ") + GetParam().problem))
        << "the reason is logged";
    EXPECT_EQ(f.controller->levelData(), nullptr);
    EXPECT_FALSE(f.field.parts.startButton->activeSelf());
    f.pressStart();
    f.seconds(6);
    EXPECT_EQ(f.controller->state, GameState::PREPARING);
    EXPECT_TRUE(f.log.spawns.empty());

    RefusalLog heard;
    f.controller->addObserver(&heard);
    EXPECT_FALSE(f.controller->initGame("test"));
    EXPECT_THAT(heard.refused, Contains(HasSubstr(std::string("test: ") + GetParam().problem)));
    f.controller->removeObserver(&heard);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnplayableLevelTest,
    ::testing::Values(UnplayableCase{"BoardStandsStill", [](json& l) { l["speed_offset"] = -8; },
                                     "speed_offset -8 starts the board at 0 units a second"},
                      UnplayableCase{"BoardClimbs", [](json& l) { l["speed_offset"] = -100; },
                                     "speed_offset -100 starts the board at -92 units a second"},
                      UnplayableCase{
                          "BoxTallerThanAnyScreen", [](json& l) { firstCell(l)["size_y"] = 3e38; },
                          "segment 1, row 1, cell 1: size_y 3e+38 is taller than the 270 units"},
                      UnplayableCase{"HundredThousandNotesInABox",
                                     [](json& l) {
                                         json& notes = firstCell(l)["notes"];
                                         for (int i = 1; i < 100000; ++i)
                                             notes.push_back(playtest::note(60 + i % 12));
                                     },
                                     "segment 1, row 1, cell 1: 100000 notes in one box"}),
    [](const ::testing::TestParamInfo<UnplayableCase>& info) { return info.param.name; });

TEST(UnplayableLevelTest, AFileOverTheCapIsNeitherReadNorPlayed) {
    const std::size_t size = LevelLimits::kLargestFileBytes + 1;
    const std::string said = "the file has " + std::to_string(size) + " bytes";
    testsupport::TempDir dir;
    // Sparse: its size alone must refuse it, before a byte is read.
    dir.write("huge.json", "");
    std::filesystem::resize_file(dir / "huge.json", size);
    std::ostringstream out;
    EXPECT_EQ(LevelCheck::run({(dir / "huge.json").string()}, out), 1);
    EXPECT_THAT(out.str(), HasSubstr(said));
    EXPECT_THAT(LevelCheck::checkText(std::string(size, ' ')).problems, Contains(HasSubstr(said)));

    engine::LogCapture log;
    PlayFixture f;
    f.load(std::string(size, ' '));
    EXPECT_TRUE(log.contains(LogLevel::Error, "Level test could not be read: " + said));
    EXPECT_TRUE(log.contains(LogLevel::Error, "Level test cannot be played"));
    EXPECT_EQ(f.controller->levelData(), nullptr);
}

// In the game as it is built, the player is told: the menu's song start meets the refusal.
class UnplayableLevelInTheGameTest : public scenetest::MainSceneFixture {};

TEST_F(UnplayableLevelInTheGameTest, AToastSaysTheSongCannotBePlayedAndNoPlayStarts) {
    startEngine().input().screenSize = {1080.0f, 1920.0f};
    buildScene();
    frame();
    json level = json::parse(playtest::shortRows(3));
    level["speed_offset"] = -8;
    ASSERT_TRUE(tonkerel::FileManager::writeText("/stuck.json", level.dump()));
    main->menu->loadNewGame("stuck");
    frame();
    std::vector<std::string> toasts;
    for (const auto& toast : tonkerel::ToastManager::Instance()->shownToasts()) {
        if (const auto* text = toast ? toast->getComponentInChildren<engine::Text>() : nullptr)
            toasts.push_back(text->text());
    }
    EXPECT_THAT(toasts, Contains(std::string(tonkerel::GameController::kRefusedToast)));
    tonkerel::GameController& game = *main->field.controller;
    game.pressStart();
    runFor(6);
    EXPECT_EQ(game.state, GameState::PREPARING);
    EXPECT_EQ(game.levelData(), nullptr);
}

TEST(UnplayableLevelHeadlessTest, ARunAskedToPlayItSaysWhyAndExitsTwo) {
    testsupport::TempDir dir;
    json level = json::parse(playtest::shortRows(3));
    level["speed_offset"] = -100;
    dir.write("data/climbing.json", level.dump());
    tonkerel::HeadlessOptions options;
    options.song = "climbing";
    options.bot = true;
    options.seconds = 5;
    options.quiet = true;
    options.dataDir = (dir / "data").string();
    tonkerel::HeadlessGame game(options);
    EXPECT_EQ(game.run(), 2);
    bool refused = false;
    for (const json& e : game.report()["events"])
        refused |= e["type"] == "levelRefused" && e["songId"] == "climbing";
    EXPECT_TRUE(refused);
    for (const json& e : game.report()["events"]) EXPECT_NE(e["type"], "spawn") << "no play started";
}

}  // namespace
