// The play session: the screen it fits, rounds into the endless phase, stars and speed, how
// many boxes a pass spawns and in which lanes, pausing by key and by the application going to
// the background, replaying, and a board at rest that ignores fingers.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "engine/input/input.h"
#include "progress/game_data_manager.h"
#include "progress/play_counter.h"
#include "tests/app/play_fixture.h"

namespace {

using playtest::levelText;
using playtest::PlayFixture;
using playtest::shortCell;
using playtest::shortRows;
using tonkerel::Box;
using tonkerel::BoxKind;
using tonkerel::GameState;

struct ScreenCase {
    float width;
    float height;
};

void PrintTo(const ScreenCase& c, std::ostream* os) {
    *os << c.width << "x" << c.height;
}

class ScreenFitTest : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(ScreenFitTest, ShowsSixAndAQuarterUnitsAcrossAndKeepsTheLinesOnScreen) {
    PlayFixture f;
    f.test.engine().input().screenSize = {GetParam().width, GetParam().height};
    f.load(shortRows(1));
    const engine::Camera& camera = *f.field.parts.camera;
    const float across = camera.screenToWorldPoint({GetParam().width, 0.0f}).x -
                         camera.screenToWorldPoint({0.0f, 0.0f}).x;
    EXPECT_NEAR(across, 6.25f, 1e-4f);
    // The lines keep their height on screen: the layout was drawn for a camera size of 5.
    const float scale = camera.orthographicSize() / tonkerel::PlayField::kLayoutCameraSize;
    EXPECT_NEAR(f.bottomY(), tonkerel::PlayField::kBottomLineY * scale, 1e-4f);
    EXPECT_NEAR(f.controller->topLine->transform().localPosition().y,
                tonkerel::PlayField::kTopLineY * scale, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenFitTest,
                         ::testing::Values(ScreenCase{540.0f, 960.0f}, ScreenCase{768.0f, 1024.0f},
                                           ScreenCase{1080.0f, 2340.0f}));

TEST(GameControllerTest, RoundsCountUpThenTheEndlessPhaseWithStarsAndSpeed) {
    PlayFixture f;
    // Four boxes: no bonus rows, so each bonus pass ends as it starts.
    f.load(shortRows(4));
    f.useBot();
    f.pressStart();
    ASSERT_TRUE(f.runUntil([&] { return f.log.headlines().size() == 5; }));

    EXPECT_EQ(f.log.headlines(),
              (std::vector<std::string>{"Round 1", "Round 2", "Round 3", "Endless", "Endless"}));
    const std::vector<std::pair<bool, int>> expected{{false, 1}, {true, 1},  {false, 2},
                                                     {true, 2},  {false, 3}, {true, 3},
                                                     {false, 4}, {true, 4},  {false, 5}};
    ASSERT_EQ(f.log.passes.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(f.log.passes[i].bonus, expected[i].first) << i;
        EXPECT_EQ(f.log.passes[i].round, expected[i].second) << i;
    }
    EXPECT_TRUE(std::none_of(f.log.spawns.begin(), f.log.spawns.end(),
                             [](const auto& s) { return s.kind == BoxKind::Bonus; }));

    // Stars at 1, 2 and 4 boxes of the four, all in round 1, never lost after.
    EXPECT_EQ(f.log.stars, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(f.controller->stars, 3);
    // The song's speed, one more for each star, then one more for each new round.
    EXPECT_EQ(f.log.speeds, (std::vector<float>{8, 9, 10, 11, 12, 13, 14, 15}));
    EXPECT_TRUE(f.log.gameOvers.empty());
}

TEST(GameControllerTest, APassSpawnsNoMoreThanNumNoteBoxes) {
    PlayFixture f;
    std::vector<std::vector<nlohmann::json>> rows;
    for (int i = 0; i < 8; ++i)
        rows.push_back({shortCell(60 + i)});
    f.load(levelText(3, rows));
    f.useBot();
    f.pressStart();
    ASSERT_TRUE(f.runUntil([&] { return f.log.passes.size() >= 5; }));

    std::vector<int> indices;
    for (const auto& spawn : f.log.spawns)
        indices.push_back(spawn.index);
    EXPECT_EQ(indices, (std::vector<int>{1, 2, 3, 1, 2, 3}));
}

class LaneRuleTest : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(LaneRuleTest, ARowAvoidsThePreviousRowsLanesAndSplitsItsPairAcrossHalves) {
    PlayFixture f(GetParam());
    f.autoplay();
    std::vector<std::vector<nlohmann::json>> rows;
    for (int i = 0; i < 40; ++i) {
        if (i % 3 == 0) {
            rows.push_back({shortCell(60)});
        } else {
            rows.push_back({shortCell(60), shortCell(64)});
        }
    }
    f.play(levelText(200, rows));
    ASSERT_TRUE(f.runUntil([&] { return f.log.spawns.size() >= 66; }));

    // Boxes of one row share their height; rows stack upward.
    std::map<float, std::vector<int>> lanesByRow;
    for (std::size_t i = 0; i < 66; ++i) {
        lanesByRow[f.log.spawns[i].y].push_back(f.log.spawns[i].lane);
    }
    ASSERT_EQ(lanesByRow.size(), 40u);
    const std::vector<int>* previous = nullptr;
    for (const auto& [y, lanes] : lanesByRow) {
        if (lanes.size() == 2) {
            EXPECT_NE(lanes[0] < 2, lanes[1] < 2) << "row at " << y;
        }
        if (previous) {
            for (int lane : lanes) {
                EXPECT_EQ(std::count(previous->begin(), previous->end(), lane), 0)
                    << "row at " << y;
            }
        }
        previous = &lanes;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, LaneRuleTest, ::testing::Values(1u, 2u, 3u, 4u));

TEST(GameControllerTest, ComingBackFromTheBackgroundRestartsAFullCountdown) {
    PlayFixture f;
    f.play(shortRows(3));
    f.seconds(2.0);
    ASSERT_EQ(f.log.messages, (std::vector<std::string>{"Round 1", "3", "2"}));

    f.test.engine().setApplicationPaused(true);
    EXPECT_EQ(f.controller->state, GameState::PAUSE);
    const float elapsed = f.controller->elapsed;
    f.seconds(3.0);
    EXPECT_EQ(f.controller->state, GameState::PAUSE);
    EXPECT_FLOAT_EQ(f.controller->elapsed, elapsed);

    f.log.messages.clear();
    f.test.engine().setApplicationPaused(false);
    EXPECT_EQ(f.controller->state, GameState::PREPARING);
    f.seconds(3.9);
    EXPECT_EQ(f.controller->state, GameState::PREPARING);
    f.seconds(0.2);
    EXPECT_EQ(f.controller->state, GameState::PLAYING);
    EXPECT_EQ(f.log.messages, (std::vector<std::string>{"3", "2", "1", "Start"}));
}

TEST(GameControllerTest, BeforeTheStartComingBackLeavesThePlayWaitingForIt) {
    PlayFixture f;
    f.load(shortRows(3));
    f.test.engine().setApplicationPaused(true);
    EXPECT_EQ(f.controller->state, GameState::PAUSE);
    f.test.engine().setApplicationPaused(false);
    f.seconds(5.0);
    EXPECT_EQ(f.controller->state, GameState::PREPARING);
    EXPECT_TRUE(f.log.messages.empty()) << "no countdown without a start";
    f.pressStart();
    f.frame();
    EXPECT_EQ(f.log.messages, (std::vector<std::string>{"Round 1", "3"}));
}

TEST(GameControllerTest, TheBackgroundOnlyPausesThePlayOnTheGameScreen) {
    PlayFixture f;
    f.play(shortRows(3));
    f.seconds(1.0);
    f.field.hub->currentScreen = tonkerel::ScreenType::MAIN_MENU_SCREEN;
    f.test.engine().setApplicationPaused(true);
    EXPECT_EQ(f.controller->state, GameState::PLAYING);
    f.test.engine().setApplicationPaused(false);
    EXPECT_EQ(f.controller->state, GameState::PLAYING);
}

TEST(GameControllerTest, ThePKeyPausesAndResumesThroughTheCount) {
    PlayFixture f;
    f.play(shortRows(3));
    ASSERT_TRUE(f.runUntilMoving());
    engine::Input& input = f.test.engine().input();
    input.pressKey(engine::Key::P, 0.0);
    f.frame();
    ASSERT_EQ(f.controller->state, GameState::PAUSE);
    const float board = f.boardY();
    f.frames(10);
    EXPECT_FLOAT_EQ(f.boardY(), board) << "the board holds still";

    input.releaseKey(engine::Key::P, 0.0);
    f.frame();
    EXPECT_EQ(f.controller->state, GameState::PAUSE);
    input.pressKey(engine::Key::P, 0.0);
    f.frame();
    EXPECT_EQ(f.controller->state, GameState::PREPARING) << "the resume count runs first";
    f.seconds(4.1);
    EXPECT_EQ(f.controller->state, GameState::PLAYING);
    f.frame();
    EXPECT_LT(f.boardY(), board);
}

TEST(GameControllerTest, ReplayStartsTheSessionOver) {
    PlayFixture f;
    f.load(shortRows(4));
    f.useBot();
    f.pressStart();
    ASSERT_TRUE(f.runUntil([&] { return f.controller->round == 2 && f.controller->moving; }));
    ASSERT_GT(f.controller->score, 0);
    ASSERT_EQ(f.controller->stars, 3);

    f.controller->replay();
    EXPECT_EQ(f.controller->score, 0);
    EXPECT_EQ(f.controller->stars, 0);
    EXPECT_EQ(f.controller->round, 1);
    EXPECT_FLOAT_EQ(f.controller->speed, f.controller->GetTrueSpeed());
    EXPECT_EQ(f.controller->boxesPassedTotal, 0);
    EXPECT_FLOAT_EQ(f.controller->tapFloor, -1000.0f);
    EXPECT_EQ(f.controller->state, GameState::PREPARING);
    EXPECT_TRUE(f.activeBoxes().empty());
    EXPECT_FLOAT_EQ(f.boardY(), 0.0f);
    EXPECT_TRUE(f.field.parts.startButton->activeSelf());
}

TEST(GameControllerTest, TheBoardAtRestTakesNoTouches) {
    PlayFixture f;
    f.play(shortRows(3));
    f.seconds(1.0);
    Box* first = f.box(1);
    ASSERT_NE(first, nullptr);
    const int lane = f.laneOf(*first) >= 2 ? 0 : 3;
    // Beside the first row: a wrong tap once the board moves.
    const engine::Vec3 beside = f.inLane(lane, *first, 1.0f);
    f.tap(0, beside);
    f.tap(1, f.on(*first, 0.5f));
    EXPECT_EQ(f.controller->state, GameState::PLAYING);
    EXPECT_FALSE(first->touched);
    EXPECT_TRUE(f.log.taps.empty());
    EXPECT_TRUE(f.controller->touchEffectPool.activeObjects().empty());

    ASSERT_TRUE(f.runUntilMoving());
    f.press(0, f.inLane(lane, *first, 1.0f));
    f.frame();
    EXPECT_EQ(f.controller->state, GameState::PRE_GAME_OVER);
}

}  // namespace

namespace {

TEST(GameControllerProgressTest, EveryStartOfASongIsCounted) {
    playtest::PlayFixture play;
    const int before = tonkerel::PlayCounter::getNumberTimePlaySong();
    play.load(playtest::shortRows(4));
    EXPECT_EQ(tonkerel::PlayCounter::getNumberTimePlaySong(), before + 1);
    play.controller->replay();
    EXPECT_EQ(tonkerel::PlayCounter::getNumberTimePlaySong(), before + 2);
}

}  // namespace
