// A vertical list of many rows of which only the ones in sight exist: on a ScrollView on the
// same object, it asks its data source for the number of rows, each row's height and a view
// for each row that comes into sight (plus one row of margin above and below). A row that
// scrolls out of the margin has its cell deactivated and kept; the next row to come in gets it
// back through cellView to refill. Rows stack from the top of the content, which the list
// sizes to fit them all. It jumps to a row (that row at the top of the viewport, as far as the
// content allows) at once or with an ease-in-out over some seconds of real time, which a drag
// interrupts. Depends on ScrollView, ListDataSource, RectTransform and the tweens.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/tween/tween_handle.h"

namespace engine {

class GameObject;
class ListDataSource;
class RectTransform;
class ScrollView;

enum class ListJump : std::uint8_t { Immediate, EaseInOutQuad };

class RecyclingListView : public Component {
public:
    float spacing = 0.0f;  // between rows
    float paddingTop = 0.0f;
    float paddingBottom = 0.0f;

    // The source must outlive the list or be replaced first. The list is empty until the next
    // reloadData; null leaves it empty.
    void setDataSource(ListDataSource* source);
    ListDataSource* dataSource() const { return source_; }

    // Asks the source again for everything and redraws the rows in sight, keeping the scroll
    // position as far as the new content allows.
    void reloadData();
    void jumpToRow(int row, ListJump jump = ListJump::Immediate, float seconds = 0.0f);
    bool isJumping() const;
    // Ends a jump on its way, leaving the rows where they stand (a key took over the scrolling).
    void stopJump();

    int numberOfCells() const { return count_; }
    // Rows at least partly inside the viewport; -1 when the list is empty.
    int firstVisibleRow() const;
    int lastVisibleRow() const;

    // The scroll view's vertical normalised position: 1 at the top, 0 at the bottom.
    float normalizedPosition() const;
    void setNormalizedPosition(float position);
    // List units the content is scrolled down from its top.
    float scrollOffset() const;
    void setScrollOffset(float offset);
    float maxScrollOffset() const;
    float contentHeight() const { return contentHeight_; }
    // Where a row's top sits below the content's top.
    float rowOffset(int row) const;

    // The z of the content's local position.
    void setContentDepth(float z);
    float contentDepth() const;

    // The live cell showing a row, or null when the row is not in sight.
    GameObject* cellAt(int row) const;
    int activeCellCount() const { return static_cast<int>(active_.size()); }
    int spareCellCount() const { return static_cast<int>(spare_.size()); }
    ScrollView* scrollView() const { return scroll_.get(); }

protected:
    void awake() override;
    void lateUpdate() override;
    void onDisable() override;
    void onDestroy() override;

private:
    struct Cell {
        Handle<GameObject> object;
        int row = 0;
        int kind = 0;
    };

    RectTransform* content() const;
    float viewHeight() const;
    int rowAt(float offset) const;
    void readRows();
    void fitContent();
    void refreshCells();
    void showRow(int row);
    void placeCell(GameObject& cell, int row);
    GameObject* takeSpare(int kind);
    void retireCell(std::size_t index);
    void retireAll();
    void followJump(float offset);

    Handle<ScrollView> scroll_;
    ListDataSource* source_ = nullptr;
    std::vector<float> rowTops_;
    std::vector<float> rowSizes_;
    std::vector<Cell> active_;
    std::vector<Cell> spare_;
    int count_ = 0;
    float contentHeight_ = 0.0f;
    TweenHandle jump_;
    bool refreshing_ = false;
    bool warnedMissingCell_ = false;
};

}  // namespace engine
