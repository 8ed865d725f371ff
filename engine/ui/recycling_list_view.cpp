#include "engine/ui/recycling_list_view.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/list_data_source.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"

namespace engine {
namespace {

constexpr std::size_t kCellReserve = 32;

}  // namespace

void RecyclingListView::awake() {
    active_.reserve(kCellReserve);
    spare_.reserve(kCellReserve);
    scroll_ = gameObject().getComponent<ScrollView>();
    if (!scroll_) {
        Log::error("Recycling list view '" + gameObject().name() + "' has no scroll view");
        return;
    }
    scroll_->onValueChanged.addListener([self = Handle<RecyclingListView>(this)](Vec2) {
        if (self) self->refreshCells();
    });
}

void RecyclingListView::onDisable() {
    engine().tweens().stop(jump_);
}

void RecyclingListView::onDestroy() {
    engine().tweens().stopAll(this);
}

void RecyclingListView::lateUpdate() {
    // The viewport may have changed size without the content moving.
    refreshCells();
}

RectTransform* RecyclingListView::content() const {
    return scroll_ ? scroll_->content() : nullptr;
}

float RecyclingListView::viewHeight() const {
    const RectTransform* view = scroll_ ? scroll_->viewport() : nullptr;
    return view ? view->size().y : 0.0f;
}

void RecyclingListView::setDataSource(ListDataSource* source) {
    if (source_ == source) return;
    source_ = source;
    retireAll();
    // Nothing is asked of the new source until reloadData.
    count_ = 0;
    rowTops_.clear();
    rowSizes_.clear();
}

void RecyclingListView::reloadData() {
    if (!content()) {
        Log::error("Recycling list view '" + gameObject().name() + "' has no content to fill");
        return;
    }
    const float offset = scrollOffset();
    warnedMissingCell_ = false;
    retireAll();
    readRows();
    fitContent();
    setScrollOffset(std::clamp(offset, 0.0f, maxScrollOffset()));
}

void RecyclingListView::readRows() {
    count_ = 0;
    if (source_) {
        const int count = source_->numberOfCells(*this);
        if (count < 0) {
            Log::error("List data source gave " + std::to_string(count) + " rows; showing none");
        }
        count_ = std::max(0, count);
    }
    rowTops_.resize(static_cast<std::size_t>(count_));
    rowSizes_.resize(static_cast<std::size_t>(count_));
    float top = paddingTop;
    for (int row = 0; row < count_; ++row) {
        float size = source_->cellSize(*this, row);
        if (!std::isfinite(size) || size < 0.0f) {
            Log::warning("List data source gave row " + std::to_string(row) + " the size " +
                         std::to_string(size) + "; using 0");
            size = 0.0f;
        }
        rowTops_[static_cast<std::size_t>(row)] = top;
        rowSizes_[static_cast<std::size_t>(row)] = size;
        top += size + (row + 1 < count_ ? spacing : 0.0f);
    }
    contentHeight_ = top + paddingBottom;
    // A wheel notch moves about three rows, as a desktop list does.
    if (scroll_ && count_ > 0 && rowSizes_[0] > 0.0f)
        scroll_->wheelStep = 3.0f * (rowSizes_[0] + spacing);
}

// Rows hang from the content's top edge, which spans the viewport's width.
void RecyclingListView::fitContent() {
    RectTransform* box = content();
    box->setAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    box->pivot = {0.5f, 1.0f};
    box->sizeDelta = {0.0f, contentHeight_};
    box->setAnchoredPosition({0.0f, box->anchoredPosition().y});
}

float RecyclingListView::scrollOffset() const {
    const RectTransform* box = content();
    return box ? box->anchoredPosition().y : 0.0f;
}

float RecyclingListView::maxScrollOffset() const {
    return std::max(0.0f, contentHeight_ - viewHeight());
}

void RecyclingListView::setScrollOffset(float offset) {
    if (!scroll_ || !content()) return;
    scroll_->setContentPosition({scroll_->contentPosition().x, offset});
    refreshCells();
}

float RecyclingListView::normalizedPosition() const {
    return scroll_ ? scroll_->verticalNormalizedPosition() : 0.0f;
}

void RecyclingListView::setNormalizedPosition(float position) {
    if (!scroll_) return;
    engine().tweens().stop(jump_);
    scroll_->setVerticalNormalizedPosition(position);
    refreshCells();
}

float RecyclingListView::rowOffset(int row) const {
    if (count_ == 0) return 0.0f;
    return rowTops_[static_cast<std::size_t>(std::clamp(row, 0, count_ - 1))];
}

void RecyclingListView::setContentDepth(float z) {
    if (RectTransform* box = content()) {
        const Vec3 at = box->localPosition();
        box->setLocalPosition({at.x, at.y, z});
    }
}

float RecyclingListView::contentDepth() const {
    const RectTransform* box = content();
    return box ? box->localPosition().z : 0.0f;
}

int RecyclingListView::rowAt(float offset) const {
    const auto after = std::upper_bound(rowTops_.begin(), rowTops_.end(), offset);
    return std::clamp(static_cast<int>(after - rowTops_.begin()) - 1, 0, count_ - 1);
}

int RecyclingListView::firstVisibleRow() const {
    if (count_ == 0) return -1;
    const float top = scrollOffset();
    int row = rowAt(top);
    // In the spacing below a row, the next row is the first one that shows.
    const auto index = static_cast<std::size_t>(row);
    if (rowTops_[index] + rowSizes_[index] <= top && row + 1 < count_) ++row;
    return row;
}

int RecyclingListView::lastVisibleRow() const {
    if (count_ == 0) return -1;
    const float bottom = scrollOffset() + viewHeight();
    const auto below = std::lower_bound(rowTops_.begin(), rowTops_.end(), bottom);
    const int row = static_cast<int>(below - rowTops_.begin()) - 1;
    return std::clamp(row, firstVisibleRow(), count_ - 1);
}

GameObject* RecyclingListView::cellAt(int row) const {
    for (const Cell& cell : active_) {
        if (cell.row == row) return cell.object.get();
    }
    return nullptr;
}

void RecyclingListView::refreshCells() {
    if (refreshing_ || !content()) return;
    refreshing_ = true;
    if (!source_ || count_ == 0) {
        retireAll();
    } else {
        const int first = std::max(0, firstVisibleRow() - 1);
        const int last = std::min(count_ - 1, lastVisibleRow() + 1);
        for (std::size_t i = active_.size(); i-- > 0;) {
            const Cell& cell = active_[i];
            if (!cell.object || cell.row < first || cell.row > last) retireCell(i);
        }
        for (int row = first; row <= last; ++row) {
            if (!cellAt(row)) showRow(row);
        }
    }
    refreshing_ = false;
}

void RecyclingListView::showRow(int row) {
    const int kind = source_->cellKind(*this, row);
    // Handed over active, so the source fills it like a fresh one.
    GameObject* reused = takeSpare(kind);
    if (reused) reused->setActive(true);
    GameObject* view = source_->cellView(*this, row, reused);
    if (reused && view != reused) {
        reused->setActive(false);
        spare_.push_back({reused, -1, kind});
    }
    if (!view) {
        // Once per reload: the row is asked for again every frame it stays in sight.
        if (!warnedMissingCell_) {
            Log::error("List data source gave no cell for row " + std::to_string(row));
        }
        warnedMissingCell_ = true;
        return;
    }
    placeCell(*view, row);
    active_.push_back({view, row, kind});
}

void RecyclingListView::placeCell(GameObject& cell, int row) {
    if (!RectTransform::of(cell)) {
        Log::warning("List cell '" + cell.name() + "' had no rectangle; gave it one");
    }
    RectTransform& rect = RectTransform::ensure(cell);
    GameObject& holder = content()->gameObject();
    if (cell.parent() != &holder) cell.setParent(&holder, false);
    rect.setAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    rect.pivot = {0.5f, 1.0f};
    rect.sizeDelta = {0.0f, rowSizes_[static_cast<std::size_t>(row)]};
    rect.setAnchoredPosition({0.0f, -rowTops_[static_cast<std::size_t>(row)]});
    cell.setActive(true);
}

GameObject* RecyclingListView::takeSpare(int kind) {
    for (std::size_t i = spare_.size(); i-- > 0;) {
        if (!spare_[i].object) {
            spare_.erase(spare_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (spare_[i].kind != kind) continue;
        GameObject* object = spare_[i].object.get();
        spare_.erase(spare_.begin() + static_cast<std::ptrdiff_t>(i));
        return object;
    }
    return nullptr;
}

void RecyclingListView::retireCell(std::size_t index) {
    Cell cell = active_[index];
    active_.erase(active_.begin() + static_cast<std::ptrdiff_t>(index));
    if (!cell.object) return;
    cell.object->setActive(false);
    cell.row = -1;
    spare_.push_back(cell);
}

void RecyclingListView::retireAll() {
    while (!active_.empty())
        retireCell(active_.size() - 1);
}

bool RecyclingListView::isJumping() const {
    return engine().tweens().isActive(jump_);
}

void RecyclingListView::jumpToRow(int row, ListJump jump, float seconds) {
    if (count_ == 0 || !scroll_) return;
    TweenManager& tweens = engine().tweens();
    tweens.stop(jump_);
    scroll_->stopMovement();
    const float target = std::clamp(rowOffset(row), 0.0f, maxScrollOffset());
    if (jump == ListJump::Immediate || !(seconds > 0.0f)) {
        setScrollOffset(target);
        return;
    }
    jump_ = tweens.value(this, scrollOffset(), target, seconds)
                .ease(Ease::InOutQuad)
                .realTime()
                .onUpdate([this](float offset) { followJump(offset); });
}

void RecyclingListView::stopJump() {
    engine().tweens().stop(jump_);
}

void RecyclingListView::followJump(float offset) {
    // A finger on the list takes over from the jump.
    if (scroll_ && scroll_->isDragging()) {
        engine().tweens().stop(jump_);
        return;
    }
    setScrollOffset(offset);
}

}  // namespace engine
