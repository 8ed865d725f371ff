#include "screens/song_list_focus.h"

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/recycling_list_view.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_image.h"
#include "framework/keyboard_focus.h"
#include "progress/game_data_manager.h"
#include "screens/song_cell_view.h"
#include "screens/song_list_controller.h"

namespace tonkerel {
namespace {

// A scroll position this close to a row's top still shows the row whole.
constexpr float kWholeSlack = 0.5f;

bool canPress(const engine::Button* button) {
    return button && button->gameObject().activeInHierarchy() && button->interactable();
}

}  // namespace

void SongListFocus::setSongs(SongListController* songs, const GameDataManager* hub) {
    songs_ = songs;
    hub_ = hub;
}

void SongListFocus::onEnable() {
    // Back from a play, Return plays that song again and Down goes on to the next.
    if (hub_) songId_ = hub_->getLastSongID();
    row_ = -1;
}

engine::RecyclingListView* SongListFocus::list() const {
    return songs_ ? songs_->parts().list : nullptr;
}

bool SongListFocus::isSongRow(int row) const {
    return songs_ && row >= 0 && row < static_cast<int>(songs_->displayedSongs().size()) &&
           row != songs_->noticeIndex();
}

bool SongListFocus::hasFocusRows() const {
    if (!songs_) return false;
    const std::size_t rows = songs_->displayedSongs().size();
    return rows > (songs_->noticeIndex() == SongListController::kNoNotice ? 0u : 1u);
}

bool SongListFocus::inSight(int row) const {
    const engine::RecyclingListView* view = list();
    return view && row >= view->firstVisibleRow() && row <= view->lastVisibleRow();
}

int SongListFocus::firstSongInSight() const {
    const engine::RecyclingListView* view = list();
    if (!view || view->firstVisibleRow() < 0) return -1;
    int row = view->firstVisibleRow();
    // A row cut by the top edge is passed for the next one, when that one is in sight.
    if (view->rowOffset(row) < view->scrollOffset() - kWholeSlack && row < view->lastVisibleRow())
        ++row;
    if (!isSongRow(row)) ++row;
    return isSongRow(row) ? row : -1;
}

int SongListFocus::rowOfFocusedSong() {
    if (songId_.empty() || !songs_) return -1;
    const std::vector<Song>& rows = songs_->displayedSongs();
    if (isSongRow(row_) && rows[static_cast<std::size_t>(row_)].id == songId_) return row_;
    row_ = -1;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        if (rows[row].id == songId_ && isSongRow(static_cast<int>(row))) {
            row_ = static_cast<int>(row);
            break;
        }
    }
    return row_;
}

int SongListFocus::focusedRowIndex() {
    const int row = rowOfFocusedSong();
    return row >= 0 && inSight(row) ? row : firstSongInSight();
}

void SongListFocus::focusRow(int row) {
    if (!isSongRow(row)) return;
    songId_ = songs_->displayedSongs()[static_cast<std::size_t>(row)].id;
    row_ = row;
}

bool SongListFocus::moveFocus(int rows) {
    const int from = focusedRowIndex();
    if (from < 0 || rows == 0) return false;
    const int direction = rows > 0 ? 1 : -1;
    int to = from;
    for (int left = rows * direction; left > 0; --left) {
        int next = to + direction;
        if (!isSongRow(next)) next += direction;
        if (!isSongRow(next)) break;
        to = next;
    }
    if (to == from) return false;
    focusRow(to);
    bringIntoSight(to);
    return true;
}

void SongListFocus::bringIntoSight(int row) {
    engine::RecyclingListView* view = list();
    if (!view || !view->scrollView() || !view->scrollView()->viewport()) return;
    // The keys have the list now: a glide or a fling would carry the row away again.
    view->stopJump();
    view->scrollView()->stopMovement();
    const float top = view->rowOffset(row);
    const float bottom = top + songs_->cellSize(*view, row);
    // The list's bottom padding is the room its fading edge takes: a row comes up above it.
    const float height = view->scrollView()->viewport()->size().y - view->paddingBottom;
    const float offset = view->scrollOffset();
    if (top < offset) {
        view->setScrollOffset(top);
    } else if (bottom > offset + height) {
        view->setScrollOffset(bottom - height);
    }
}

SongCellView* SongListFocus::cellOf(int row) const {
    const engine::RecyclingListView* view = list();
    engine::GameObject* cell = view && isSongRow(row) ? view->cellAt(row) : nullptr;
    return cell ? cell->getComponent<SongCellView>() : nullptr;
}

bool SongListFocus::pressFocused() {
    const int row = focusedRowIndex();
    if (row < 0) return false;
    focusRow(row);
    bringIntoSight(row);
    const SongCellView* cell = cellOf(row);
    if (!cell) return false;
    engine::Button* control = cell->unlocked() ? cell->parts().play : cell->parts().watchAd;
    if (!canPress(control)) return false;
    control->click();
    return true;
}

bool SongListFocus::pressRowKey() {
    const int row = focusedRowIndex();
    if (row < 0) return false;
    focusRow(row);
    bringIntoSight(row);
    const SongCellView* cell = cellOf(row);
    engine::Toggle* heart = cell ? cell->parts().favourite : nullptr;
    return heart && heart->gameObject().activeInHierarchy() &&
           KeyboardFocus::press(heart->gameObject());
}

engine::GameObject* SongListFocus::focusedRow() {
    const SongCellView* cell = cellOf(focusedRowIndex());
    if (!cell) return nullptr;
    return cell->parts().card ? &cell->parts().card->gameObject() : &cell->gameObject();
}

void SongListFocus::focusRowAt(const engine::GameObject& pressed) {
    const engine::RecyclingListView* view = list();
    if (!view) return;
    for (int row = view->firstVisibleRow(); row >= 0 && row <= view->lastVisibleRow(); ++row) {
        const engine::GameObject* cell = view->cellAt(row);
        for (const engine::GameObject* at = &pressed; cell && at; at = at->parent()) {
            if (at == cell) {
                focusRow(row);
                return;
            }
        }
    }
}

}  // namespace tonkerel
