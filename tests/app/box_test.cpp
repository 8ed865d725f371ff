// Boxes: their kinds and points, the catch height of a long box, holding and releasing it, the
// notes a box sounds as it is tapped, held or carried down, and bonus boxes that go by.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/scene.h"
#include "engine/ui/text.h"
#include "tests/app/play_fixture.h"

namespace {

using playtest::cell;
using playtest::levelText;
using playtest::note;
using playtest::PlayFixture;
using playtest::shortRows;
using tonkerel::Box;
using tonkerel::BoxKind;
using tonkerel::GameOverCause;
using tonkerel::GameState;

Box& looseBox(testsupport::TestEngine& test, int num, float height) {
    Box* box = test.scene().createObject("Box").addComponent<Box>();
    box->initBox(1, num, 1.0f, 240.0f, nullptr, nullptr, {0.0f, 0.0f, 1.0f});
    box->setScaleBox(height, num);
    return *box;
}

struct ScoreCase {
    const char* name;
    int num;
    float height;
    float heldMax;
    BoxKind kind;
    int points;
};

void PrintTo(const ScoreCase& c, std::ostream* os) {
    *os << c.name;
}

class BoxScoreTest : public ::testing::TestWithParam<ScoreCase> {};

TEST_P(BoxScoreTest, KindAndPoints) {
    const ScoreCase& c = GetParam();
    testsupport::TestEngine test;
    Box& box = looseBox(test, c.num, c.height);
    box.heldMax = c.heldMax;
    EXPECT_EQ(box.kind(), c.kind);
    EXPECT_EQ(box.calculateScore(), c.points);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BoxScoreTest,
    ::testing::Values(ScoreCase{"Short", 1, 2.7f, 0.0f, BoxKind::Short, 1},
                      ScoreCase{"TallOneNoteBox", 1, 8.1f, 0.0f, BoxKind::Short, 1},
                      ScoreCase{"Bonus", 999, 2.7f, 0.0f, BoxKind::Bonus, 5},
                      // Never held, so it never gets a point.
                      ScoreCase{"MultiNoteShort", 3, 2.7f, 0.0f, BoxKind::MultiShort, 0},
                      ScoreCase{"JustUnderLong", 2, 3.99f, 0.0f, BoxKind::MultiShort, 0},
                      ScoreCase{"LongNotHeld", 2, 4.0f, 0.0f, BoxKind::Long, 0},
                      ScoreCase{"LongHeldOneTile", 2, 8.1f, 2.7f, BoxKind::Long, 1},
                      ScoreCase{"LongHeldPastOneTile", 2, 8.1f, 2.71f, BoxKind::Long, 2},
                      ScoreCase{"LongHeldWhole", 4, 5.4f, 5.4f, BoxKind::Long, 2}),
    [](const auto& info) { return std::string(info.param.name); });

struct CatchCase {
    float relY;
    bool caught;
};

void PrintTo(const CatchCase& c, std::ostream* os) {
    *os << "tap " << c.relY << " up";
}

class LongBoxCatchTest : public ::testing::TestWithParam<CatchCase> {};

TEST_P(LongBoxCatchTest, IsCaughtOnlyBelowFiveAndAHalfTiles) {
    testsupport::TestEngine test;
    Box& box = looseBox(test, 2, 10.8f);
    EXPECT_EQ(box.touchedBox(GetParam().relY, 0.0f), GetParam().caught);
    EXPECT_EQ(box.touched, GetParam().caught);
    EXPECT_EQ(box.holding, GetParam().caught);
}

INSTANTIATE_TEST_SUITE_P(Heights, LongBoxCatchTest,
                         ::testing::Values(CatchCase{0.0f, true}, CatchCase{5.39f, true},
                                           CatchCase{5.4f, false}, CatchCase{6.0f, false}));

TEST(BoxPlayTest, ASecondTapOnATouchedBoxIsRefusedAndSilent) {
    PlayFixture f;
    f.play(shortRows(3));
    ASSERT_TRUE(f.runUntilMoving());
    Box* first = f.box(1);
    ASSERT_NE(first, nullptr);
    f.press(0, f.on(*first, 0.5f));
    f.frame();
    ASSERT_TRUE(first->touched);
    ASSERT_EQ(f.log.notes.size(), 1u);

    EXPECT_FALSE(first->touchedBox(0.5f, f.boardY()));
    const engine::Vec3 at = first->transform().localPosition();
    f.controller->touchResolver().tap(*first, {at.x, at.y + 0.5f});
    f.frames(10);
    EXPECT_EQ(f.log.notes.size(), 1u);
    EXPECT_EQ(f.log.taps, std::vector<int>{1});
}

TEST(BoxPlayTest, ALongBoxTappedTooHighIsNotCaughtAndGoesByMissed) {
    PlayFixture f;
    Box* tall = f.loneBoxNearBottom(cell(2, 10.8f, {note(60)}), 0.5f);
    ASSERT_NE(tall, nullptr);
    f.tap(0, f.on(*tall, 6.0f));
    EXPECT_FALSE(tall->touched);
    EXPECT_TRUE(f.log.taps.empty());
    EXPECT_EQ(f.controller->state, GameState::PLAYING) << "the tap itself is no wrong tap";

    ASSERT_TRUE(f.runUntil([&] { return !f.log.gameOvers.empty(); }, 600));
    EXPECT_EQ(f.log.gameOvers, std::vector<GameOverCause>{GameOverCause::MissedBox});
}

TEST(BoxPlayTest, ALongBoxLetGoEarlyScoresTheDistanceHeldForGood) {
    PlayFixture f;
    Box* tall = f.loneBoxNearBottom(cell(4, 10.8f, {note(60)}), 0.5f);
    ASSERT_NE(tall, nullptr);
    const engine::Vec3 finger = f.on(*tall, 0.3f);
    f.press(0, finger);
    f.frame();
    ASSERT_TRUE(tall->holding);
    ASSERT_TRUE(f.runUntil([&] { return tall->heldMax > 3.0f; }, 120));
    f.release(0, finger);
    f.frame();

    EXPECT_TRUE(tall->scored);
    EXPECT_EQ(f.controller->score, 2);
    EXPECT_EQ(f.controller->score, static_cast<int>(std::ceil(tall->heldMax / 2.7f)));
    ASSERT_NE(tall->scoreLabel, nullptr);
    EXPECT_EQ(tall->scoreLabel->getComponent<engine::Text>()->text(), "+2");

    // A new finger on the same box neither holds it on nor counts as a wrong tap.
    const float bar = tall->holdBarHeight();
    f.press(1, f.on(*tall, 1.0f));
    f.frames(10);
    EXPECT_EQ(f.controller->score, 2);
    EXPECT_FLOAT_EQ(tall->holdBarHeight(), bar);
    EXPECT_EQ(f.controller->state, GameState::PLAYING);
}

TEST(BoxPlayTest, AHeldLongBoxFinishesWithinSevenTenthsOfItsTop) {
    PlayFixture f;
    Box* tall = f.loneBoxNearBottom(cell(2, 5.4f, {note(60)}), 0.5f);
    ASSERT_NE(tall, nullptr);
    f.press(0, f.on(*tall, 0.3f));
    f.frame();
    float barBefore = tall->holdBarHeight();
    ASSERT_TRUE(f.runUntil(
        [&] {
            if (tall->scored) return true;
            barBefore = tall->holdBarHeight();
            return false;
        },
        120));

    const float step = f.controller->speed * PlayFixture::kStep;
    EXPECT_GE(tall->holdBarHeight() + Box::kHoldFinishMargin, tall->height);
    EXPECT_LT(barBefore + Box::kHoldFinishMargin, tall->height);
    EXPECT_NEAR(tall->holdBarHeight(), barBefore + step, 1e-4f);
    EXPECT_EQ(f.controller->score, 2) << "held to about 4.2 of 5.4";
    EXPECT_FALSE(tall->parts().holdHead->activeSelf());
    EXPECT_FALSE(tall->parts().longBody->activeSelf());
    f.seconds(0.35);
    EXPECT_NEAR(tall->bodyAlpha, 0.3f, 1e-4f);
    EXPECT_EQ(f.controller->score, 2) << "the finger still down adds nothing more";
}

TEST(BoxPlayTest, AHeldLongBoxSoundsEachNoteAsTheHoldReachesIt) {
    PlayFixture f;
    Box* tall = f.loneBoxNearBottom(cell(2, 8.1f, {note(60), note(64, 2.0f)}), 0.5f);
    ASSERT_NE(tall, nullptr);
    f.press(0, f.on(*tall, 0.3f));
    f.frame();
    // The note at the bottom edge sounds on the tap itself.
    ASSERT_EQ(f.log.notes.size(), 1u);
    EXPECT_EQ(f.log.notes[0].noteId, 60);
    const float tapBoard = tall->tapBoardY;

    ASSERT_TRUE(f.runUntil([&] { return f.log.notes.size() == 2; }, 120));
    EXPECT_EQ(f.log.notes[1].noteId, 64);
    const float moved = tapBoard - f.boardY();
    EXPECT_GE(moved, 2.0f - 1e-4f);
    EXPECT_LT(moved, 2.0f + f.controller->speed * PlayFixture::kStep + 1e-4f);
}

TEST(BoxPlayTest, AMultiNoteShortBoxSoundsItsNotesAsTheBoardCarriesItDown) {
    PlayFixture f;
    Box* box = f.loneBoxNearBottom(cell(3, 2.7f, {note(60), note(62, 1.0f), note(64, 2.0f)}), 1.0f);
    ASSERT_NE(box, nullptr);
    f.tap(0, f.on(*box, 0.2f));
    ASSERT_TRUE(box->touched);
    ASSERT_EQ(f.log.notes.size(), 1u);
    EXPECT_EQ(f.log.notes[0].noteId, 60);
    EXPECT_EQ(f.controller->score, 0) << "a multi-note short box is worth nothing";

    // Each note is due once the board has carried the box its height plus the tap's offset
    // (the finger landed a frame's move above where it was put down).
    const float step = f.controller->speed * PlayFixture::kStep;
    EXPECT_NEAR(box->tapOffset, 0.2f + step, 1e-4f);
    for (const auto& [noteId, height] : {std::pair{62, 1.0f}, std::pair{64, 2.0f}}) {
        const float due = height + box->tapOffset;
        const std::size_t heard = f.log.notes.size();
        ASSERT_TRUE(f.runUntil([&] { return f.log.notes.size() > heard; }, 60)) << noteId;
        EXPECT_EQ(f.log.notes.back().noteId, noteId);
        const float moved = box->tapBoardY - f.boardY();
        EXPECT_GE(moved, due - 1e-4f) << noteId;
        EXPECT_LT(moved, due + step + 1e-4f) << noteId;
    }
    f.frames(30);
    EXPECT_EQ(f.log.notes.size(), 3u) << "each note sounds once";
}

TEST(BoxPlayTest, ABonusBoxLeftAloneDoesNotEndThePlay) {
    PlayFixture f;
    // Ten boxes earn one bonus row; the bot leaves its boxes (11 and 12 of the play) alone.
    f.load(shortRows(10));
    f.useBot({11, 12});
    f.pressStart();
    ASSERT_TRUE(f.runUntil([&] { return f.log.passes.size() >= 3; }));

    EXPECT_TRUE(std::any_of(f.log.spawns.begin(), f.log.spawns.end(),
                            [](const auto& s) { return s.kind == BoxKind::Bonus; }));
    EXPECT_TRUE(f.log.passes[1].bonus);
    EXPECT_FALSE(f.log.passes[2].bonus);
    EXPECT_EQ(f.log.passes[2].round, 2);
    EXPECT_TRUE(f.log.gameOvers.empty());
    EXPECT_EQ(std::count(f.log.states.begin(), f.log.states.end(), GameState::PRE_GAME_OVER), 0);
    EXPECT_EQ(f.controller->score, 10) << "only the song's boxes were played";
}

}  // namespace
