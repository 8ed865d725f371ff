// The song list's rows under the keyboard: one song row has the focus at a time (the notice row
// is passed over), Up and Down move it and bring it into sight, and Space or Return do what a
// tap on its play control does: play the song, or for a locked one watch the ad towards its
// unlock; F sets or clears its favourite mark. The focus stays on a song while its row is in
// sight; once the list is scrolled away from it (the wheel, a drag, a new list), the first song
// fully in sight has it. Shown again, the list starts on the song played last. It sits on the
// list view's object.
// Depends on FocusList, KeyboardFocus, the recycling list view, SongListController, SongCellView
// and GameDataManager (the song played last).
#pragma once

#include <string>

#include "framework/focus_list.h"

namespace engine {
class RecyclingListView;
}

namespace tonkerel {

class GameDataManager;
class SongCellView;
class SongListController;

class SongListFocus : public FocusList {
public:
    // Both must outlive it; without a hub the list starts on the first song in sight.
    void setSongs(SongListController* songs, const GameDataManager* hub);

    // The row of the list that has the focus now, -1 when it shows no song.
    int focusedRowIndex();

    bool hasFocusRows() const override;
    bool moveFocus(int rows) override;
    bool pressFocused() override;
    engine::GameObject* focusedRow() override;
    void focusRowAt(const engine::GameObject& pressed) override;
    // F turns the focused song's heart on or off, as a click on it does.
    engine::Key rowKey() const override { return engine::Key::F; }
    bool pressRowKey() override;

protected:
    void onEnable() override;

private:
    engine::RecyclingListView* list() const;
    bool isSongRow(int row) const;
    bool inSight(int row) const;
    int firstSongInSight() const;
    // The row of the song with the focus, when the list still shows it.
    int rowOfFocusedSong();
    void focusRow(int row);
    void bringIntoSight(int row);
    SongCellView* cellOf(int row) const;

    SongListController* songs_ = nullptr;
    const GameDataManager* hub_ = nullptr;
    std::string songId_;
    // Where that song stood when last looked for, so a list that kept its rows is not searched.
    int row_ = -1;
};

}  // namespace tonkerel
