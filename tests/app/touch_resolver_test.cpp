// Fingers on the moving board: taps on one row, holds that slide off, taps beside a row that
// fail the play and those that are forgiven, and where a lane ends for a failed tap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/app/play_fixture.h"

namespace {

using playtest::cell;
using playtest::levelText;
using playtest::note;
using playtest::PlayFixture;
using playtest::shortCell;
using playtest::shortRows;
using tonkerel::Box;
using tonkerel::GameOverCause;
using tonkerel::GameState;

// A lane with no box of the given row, away from the box's own lane.
int emptyLaneBeside(const PlayFixture& f, const Box& box) {
    const int taken = f.laneOf(box);
    return taken >= 2 ? 0 : 3;
}

TEST(TouchResolverTest, TwoFingersOnTwoBoxesOfOneRowBothScore) {
    PlayFixture f;
    f.play(levelText(2, {{shortCell(60), shortCell(64)}}));
    ASSERT_TRUE(f.runUntilMoving());
    Box* left = f.box(1);
    Box* right = f.box(2);
    ASSERT_TRUE(left && right);
    ASSERT_FLOAT_EQ(left->transform().position().y, right->transform().position().y);
    ASSERT_TRUE(f.runUntilNearBottom(*left, 1.0f));

    f.press(0, f.on(*left, 0.5f));
    f.press(1, f.on(*right, 0.5f));
    f.frame();
    EXPECT_EQ(f.log.taps, (std::vector<int>{1, 2}));
    EXPECT_EQ(f.controller->touchEffectPool.activeObjects().size(), 2u) << "one effect a finger";
    f.release(0, f.on(*left, 0.5f));
    f.release(1, f.on(*right, 0.5f));
    f.frame();
    EXPECT_EQ(f.controller->score, 2);
    EXPECT_TRUE(left->scored && right->scored);
    EXPECT_EQ(f.controller->state, GameState::PLAYING);
}

TEST(TouchResolverTest, AFingerSlidingOffAHeldLongBoxEndsTheHoldThatFrame) {
    PlayFixture f;
    Box* tall = f.loneBoxNearBottom(cell(4, 10.8f, {note(60)}), 0.5f);
    ASSERT_NE(tall, nullptr);
    f.press(0, f.on(*tall, 0.3f));
    f.frames(20);
    ASSERT_TRUE(tall->holding);
    ASSERT_FALSE(tall->scored);
    const auto& held = f.controller->touchResolver().touchedLastFrame();
    ASSERT_EQ(std::count(held.begin(), held.end(), tall), 1);

    f.move(0, f.inLane(emptyLaneBeside(f, *tall), *tall, 2.0f));
    f.frame();
    EXPECT_TRUE(tall->scored);
    EXPECT_EQ(std::count(held.begin(), held.end(), tall), 0);
    EXPECT_GT(f.controller->score, 0);
    EXPECT_EQ(f.controller->score, static_cast<int>(std::ceil(tall->heldMax / 2.7f)));
    EXPECT_EQ(f.controller->state, GameState::PLAYING) << "sliding is no wrong tap";
}

TEST(TouchResolverTest, ATapOnATouchedShortBoxDoesNothing) {
    PlayFixture f;
    f.play(shortRows(3));
    ASSERT_TRUE(f.runUntilMoving());
    Box* first = f.box(1);
    ASSERT_NE(first, nullptr);
    f.tap(0, f.on(*first, 0.5f));
    ASSERT_EQ(f.controller->score, 1);
    const std::size_t notes = f.log.notes.size();

    f.tap(1, f.on(*first, 0.6f));
    f.frames(5);
    EXPECT_EQ(f.log.taps, std::vector<int>{1});
    EXPECT_EQ(f.log.notes.size(), notes);
    EXPECT_EQ(f.controller->score, 1);
    EXPECT_EQ(f.controller->state, GameState::PLAYING);
}

TEST(TouchResolverTest, AMissBelowTheLastTappedTopIsForgivenAboveItFails) {
    PlayFixture f;
    f.play(shortRows(3));
    ASSERT_TRUE(f.runUntilMoving());
    Box* first = f.box(1);
    Box* second = f.box(2);
    ASSERT_TRUE(first && second);
    f.tap(0, f.on(*first, 0.5f));
    EXPECT_FLOAT_EQ(f.controller->tapFloor, first->getTopAnchorLocal());

    // Beside the row just played: late, not wrong.
    f.tap(1, f.inLane(emptyLaneBeside(f, *first), *first, 1.0f));
    EXPECT_EQ(f.controller->state, GameState::PLAYING);

    // Beside the next row: wrong, and the play is over two seconds later.
    const int lane = emptyLaneBeside(f, *second);
    f.press(2, f.inLane(lane, *second, 1.0f));
    f.frame();
    ASSERT_EQ(f.controller->state, GameState::PRE_GAME_OVER);
    const engine::Vec3 fail = f.controller->parts().failBox->transform().position();
    EXPECT_FLOAT_EQ(fail.x, f.laneX(lane));
    EXPECT_NEAR(fail.y, second->transform().position().y, 1e-4f);
    f.seconds(2.0 - 2 * PlayFixture::kStep);
    EXPECT_EQ(f.controller->state, GameState::PRE_GAME_OVER);
    f.frames(3);
    EXPECT_EQ(f.controller->state, GameState::GAME_OVER);
    EXPECT_EQ(f.log.gameOvers, std::vector<GameOverCause>{GameOverCause::WrongTap});
}

// The first row starts below the board's origin; a tap under it must not be read as a tap
// that high above the origin, on the row after.
TEST(TouchResolverTest, ATapBelowTheBoardOriginDoesNotReachTheRowAbove) {
    PlayFixture f;
    f.play(shortRows(3));
    ASSERT_TRUE(f.runUntilMoving());
    Box* second = f.box(2);
    ASSERT_NE(second, nullptr);
    const float mirrored = f.boardY() - 2.0f;  // as far below the origin as row 2 is above it
    f.tap(0, {second->transform().position().x, mirrored, 0.0f});
    EXPECT_FALSE(second->touched);
    EXPECT_TRUE(f.log.taps.empty());
    EXPECT_EQ(f.controller->state, GameState::PLAYING) << "nothing is beside that spot";
}

struct EdgeCase {
    const char* name;
    float dx;  // from the centre of an empty lane
    float dy;  // above the bottom of the row's box
    bool fails;
};

void PrintTo(const EdgeCase& c, std::ostream* os) {
    *os << c.name;
}

class WrongTapEdgeTest : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(WrongTapEdgeTest, FailsOnlyInsideALaneBesideABoxRow) {
    const EdgeCase& c = GetParam();
    PlayFixture f;
    f.play(shortRows(1));
    ASSERT_TRUE(f.runUntilMoving());
    Box* first = f.box(1);
    ASSERT_NE(first, nullptr);
    // An inner lane, so both of its edges face another lane.
    const int lane = f.laneOf(*first) == 1 ? 2 : 1;
    const float y = first->transform().position().y + c.dy;
    f.controller->showPreGameOver({f.laneX(lane) + c.dx, y, 0.0f});
    EXPECT_EQ(f.controller->state == GameState::PRE_GAME_OVER, c.fails);
}

INSTANTIATE_TEST_SUITE_P(Cases, WrongTapEdgeTest,
                         ::testing::Values(EdgeCase{"LaneCentre", 0.0f, 1.0f, true},
                                           EdgeCase{"LeftEdgeCounts", -0.78f, 1.0f, true},
                                           EdgeCase{"RightEdgeDoesNot", 0.78f, 1.0f, false},
                                           EdgeCase{"JustInsideRightEdge", 0.77f, 1.0f, true},
                                           EdgeCase{"RowBottomCounts", 0.0f, 0.0f, true},
                                           EdgeCase{"RowTopDoesNot", 0.0f, 2.7f, false},
                                           EdgeCase{"BelowTheRow", 0.0f, -0.1f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
