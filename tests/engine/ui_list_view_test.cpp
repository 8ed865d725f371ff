// The recycling list view: only rows in sight (and one either side) have cells, cells are handed
// back for reuse by kind, jumps land a row at the top, and reloading keeps the place.
#include <gtest/gtest.h>

#include <charconv>
#include <set>
#include <string>

#include "engine/core/log.h"
#include "engine/ui/list_data_source.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/recycling_list_view.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "tests/engine/ui_test_support.h"
#include "tests/support/allocation_counter.h"

namespace {

using engine::GameObject;
using engine::ListJump;

constexpr float kRow = 276.0f;
constexpr float kNotice = 200.0f;
constexpr int kNoticeRow = 3;

// Song rows 276 tall and one notice row 200 tall, each cell labelled with its row number.
class Rows : public engine::ListDataSource {
public:
    explicit Rows(engine::Scene& scene) : scene_(scene) {}

    int numberOfCells(engine::RecyclingListView&) override { return count; }
    float cellSize(engine::RecyclingListView&, int row) override {
        return row == kNoticeRow ? kNotice : kRow;
    }
    int cellKind(engine::RecyclingListView&, int row) override { return row == kNoticeRow; }
    GameObject* cellView(engine::RecyclingListView&, int row, GameObject* reused) override {
        ++calls;
        const char* name = row == kNoticeRow ? "Notice" : "Song";
        if (reused && reused->name() != name) ++wrongKindOffered;
        if (reused && !reused->activeInHierarchy()) ++inactiveOffered;
        if (giveNothing) return nullptr;
        GameObject* cell = reused ? reused : &make(name);
        char digits[12];
        const auto end = std::to_chars(digits, digits + sizeof digits, row).ptr;
        cell->getComponentInChildren<engine::Text>()->setText({digits, end});
        return cell;
    }

    int count = 100;
    int calls = 0;
    int wrongKindOffered = 0;
    int inactiveOffered = 0;
    bool giveNothing = false;
    std::set<GameObject*> made;

private:
    GameObject& make(const char* name) {
        GameObject& cell = scene_.createObject(name);
        engine::RectTransform::ensure(cell);
        cell.addComponent<engine::UiImage>();
        GameObject& label = scene_.createObject("Label", &cell);
        engine::RectTransform::ensure(label).stretchToFill();
        label.addComponent<engine::Text>();
        made.insert(&cell);
        return cell;
    }
    engine::Scene& scene_;
};

class UiListViewTest : public uitest::UiTest {
protected:
    // Three song rows fill the 828-unit viewport exactly.
    UiListViewTest() {
        GameObject& object = place("List", canvasObject, {0, 100, 640, 3 * kRow});
        object.addComponent<engine::UiImage>();
        object.addComponent<engine::RectMask>();
        scroll = object.addComponent<engine::ScrollView>();
        scroll->setContent(&engine::RectTransform::ensure(scene.createObject("Content", &object)));
        list = object.addComponent<engine::RecyclingListView>();
        list->setDataSource(&rows);
        list->reloadData();
    }
    float top(int row) const {
        return row <= kNoticeRow ? kRow * static_cast<float>(row)
                                 : kNoticeRow * kRow + kNotice + kRow * float(row - 4);
    }
    // Every live cell sits at its row and shows its number.
    void expectCellsInPlace() {
        for (int row = 0; row < rows.count; ++row) {
            GameObject* cell = list->cellAt(row);
            if (!cell) continue;
            EXPECT_TRUE(cell->activeSelf());
            EXPECT_FLOAT_EQ(engine::RectTransform::of(*cell)->anchoredPosition().y, -top(row));
            EXPECT_EQ(cell->getComponentInChildren<engine::Text>()->text(), std::to_string(row));
        }
    }

    Rows rows{scene};
    engine::ScrollView* scroll = nullptr;
    engine::RecyclingListView* list = nullptr;
};

TEST_F(UiListViewTest, OnlyRowsInSightHaveCellsAndScrollingReusesThem) {
    EXPECT_EQ(list->activeCellCount(), 4) << "three rows in sight and one below";
    EXPECT_EQ(rows.calls, 4);
    EXPECT_FLOAT_EQ(list->contentHeight(), 99 * kRow + kNotice);
    expectCellsInPlace();

    for (float offset = 0.0f; offset <= list->maxScrollOffset(); offset += 50.0f) {
        list->setScrollOffset(offset);
        EXPECT_LE(list->activeCellCount(), 7) << "up to five in sight, with the notice row";
    }
    EXPECT_EQ(rows.calls, rows.count) << "each row asked for once on the way down";
    EXPECT_LE(rows.made.size(), 8u) << "cells were reused, not made per row";
    EXPECT_EQ(rows.wrongKindOffered, 0) << "the notice cell is only offered for the notice row";
    EXPECT_EQ(rows.inactiveOffered, 0) << "a reused cell comes back active, ready to fill";
    expectCellsInPlace();
}

TEST_F(UiListViewTest, DraggingTheListBringsInNewRows) {
    drag({320, 200}, {320, 800}, 6);
    release({320, 800});
    frames(30);
    EXPECT_GT(list->firstVisibleRow(), 1);
    EXPECT_NE(list->cellAt(list->lastVisibleRow()), nullptr);
    expectCellsInPlace();
}

TEST_F(UiListViewTest, AWheelNotchMovesThreeRowsAndBringsThemIn) {
    input().turnWheel(screenOf({320, 400}), {0.0f, -1.0f});
    frame();
    EXPECT_FLOAT_EQ(list->scrollOffset(), 3 * kRow);
    EXPECT_EQ(list->firstVisibleRow(), 3);
    expectCellsInPlace();
}

TEST_F(UiListViewTest, FirstAndLastVisibleRowsCountPartlyShownRows) {
    struct Case {
        float offset;
        int first;
        int last;
    };
    const Case cases[] = {
        {0.0f, 0, 2}, {100.0f, 0, 3}, {276.0f, 1, 4}, {900.0f, 3, 6}, {1e9f, 97, 99},
    };
    for (const Case& c : cases) {
        list->setScrollOffset(std::min(c.offset, list->maxScrollOffset()));
        EXPECT_EQ(list->firstVisibleRow(), c.first) << c.offset;
        EXPECT_EQ(list->lastVisibleRow(), c.last) << c.offset;
    }
    rows.count = 0;
    list->reloadData();
    EXPECT_EQ(list->firstVisibleRow(), -1);
    EXPECT_EQ(list->lastVisibleRow(), -1);
    EXPECT_EQ(list->activeCellCount(), 0);
}

TEST_F(UiListViewTest, AnImmediateJumpPutsTheRowAtTheTop) {
    list->jumpToRow(40);
    EXPECT_FLOAT_EQ(list->scrollOffset(), top(40));
    EXPECT_EQ(list->firstVisibleRow(), 40);
    expectCellsInPlace();
    ASSERT_NE(list->cellAt(40), nullptr);

    list->jumpToRow(99);
    EXPECT_FLOAT_EQ(list->scrollOffset(), list->maxScrollOffset()) << "as far as it goes";
    EXPECT_EQ(list->lastVisibleRow(), 99);
    list->jumpToRow(-2);
    EXPECT_EQ(list->firstVisibleRow(), 0);
}

TEST_F(UiListViewTest, AnEasedJumpStartsSlowAndLandsOnTime) {
    const float target = top(60);
    list->jumpToRow(60, ListJump::EaseInOutQuad, 2.0f);
    EXPECT_TRUE(list->isJumping());
    frames(30);
    EXPECT_LT(list->scrollOffset(), 0.15f * target)
        << "a quarter of the time, an eighth of the way";
    EXPECT_GT(list->scrollOffset(), 0.10f * target);
    frames(30);
    EXPECT_NEAR(list->scrollOffset(), 0.5f * target, 0.01f * target);
    frames(61);  // two seconds and one frame
    EXPECT_FLOAT_EQ(list->scrollOffset(), target);
    EXPECT_FALSE(list->isJumping());
    EXPECT_EQ(list->firstVisibleRow(), 60);
    expectCellsInPlace();
}

TEST_F(UiListViewTest, AFingerTakesOverFromAnEasedJump) {
    list->jumpToRow(60, ListJump::EaseInOutQuad, 2.0f);
    frames(20);
    drag({320, 300}, {320, 500}, 4);
    EXPECT_FALSE(list->isJumping());
    release({320, 500});
}

TEST_F(UiListViewTest, TheNormalisedPositionRoundTrips) {
    EXPECT_FLOAT_EQ(list->normalizedPosition(), 1.0f);
    for (float value : {0.5f, 0.1f, 0.0f, 1.0f}) {
        list->setNormalizedPosition(value);
        EXPECT_NEAR(list->normalizedPosition(), value, 1e-5f);
        EXPECT_NEAR(list->scrollOffset(), (1.0f - value) * list->maxScrollOffset(), 0.05f);
    }
    list->setNormalizedPosition(0.0f);
    EXPECT_EQ(list->lastVisibleRow(), 99);
    expectCellsInPlace();
}

TEST_F(UiListViewTest, ReloadingKeepsThePlaceAndItsCells) {
    list->setContentDepth(220.0f);
    list->setScrollOffset(5000.0f);
    const int first = list->firstVisibleRow();
    const std::size_t madeBefore = rows.made.size();
    rows.count = 120;
    list->reloadData();
    EXPECT_FLOAT_EQ(list->scrollOffset(), 5000.0f);
    EXPECT_EQ(list->firstVisibleRow(), first);
    EXPECT_EQ(rows.made.size(), madeBefore) << "the same cells refilled";
    EXPECT_FLOAT_EQ(list->contentDepth(), 220.0f);
    expectCellsInPlace();

    rows.count = 10;
    list->reloadData();
    EXPECT_FLOAT_EQ(list->scrollOffset(), list->maxScrollOffset()) << "as close as it can stay";
    EXPECT_EQ(list->lastVisibleRow(), 9);
    expectCellsInPlace();
}

TEST_F(UiListViewTest, ANewSourceIsAskedNothingUntilTheReload) {
    list->setScrollOffset(3000.0f);
    Rows favourites{scene};
    favourites.count = 2;
    list->setDataSource(&favourites);
    frames(2);
    EXPECT_EQ(favourites.calls, 0) << "not asked for the old source's rows";
    EXPECT_EQ(list->activeCellCount(), 0);
    list->reloadData();
    EXPECT_EQ(favourites.calls, 2);
    EXPECT_EQ(list->scrollOffset(), 0.0f) << "two rows fit, so the list is back at the top";
    list->setDataSource(&rows);  // before favourites goes out of scope
}

TEST_F(UiListViewTest, ABadDataSourceIsLoggedNotFollowed) {
    engine::LogCapture log;
    rows.count = -5;
    list->reloadData();
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "-5 rows"));
    EXPECT_EQ(list->numberOfCells(), 0);

    rows.count = 100;
    rows.giveNothing = true;
    list->reloadData();
    frames(3);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "no cell for row 0"));
    EXPECT_EQ(log.count("no cell for row"), 1u) << "said once, not every frame";
    EXPECT_EQ(list->activeCellCount(), 0);
}

TEST_F(UiListViewTest, WarmFramesOfScrollingAndDrawingDoNotAllocate) {
    engine::DrawList drawList;
    float y = 100.0f;
    input().pressTouch(0, screenOf({320, y}), now());
    auto step = [&] {
        y += 12.0f;
        input().moveTouch(0, screenOf({320, y}), now());
        frame();
        drawList.clear();
        engine::Canvas::drawAll(scene, drawList);
    };
    // Every kind of cell made, every buffer grown.
    for (int i = 0; i < 60; ++i) {
        step();
    }
    const int firstRow = list->firstVisibleRow();
    const long before = testsupport::allocationCount();
    for (int i = 0; i < 120; ++i) {
        step();
    }
    EXPECT_EQ(testsupport::allocationCount() - before, 0);
    EXPECT_GE(list->firstVisibleRow(), firstRow + 4) << "new rows came in meanwhile";
    EXPECT_FALSE(drawList.commands().empty());
}

}  // namespace
