// The main menu's scrolling song list: one of three lists (every song, the favourites, the
// results of a search), rows numbered 1, 2, 3... and, in the list of every song, one notice row
// in front of the first song the player cannot reach yet. It scrolls to the player's frontier,
// announces newly arrived songs once, and comes back to the row the player left. The search
// waits until the text has three characters and a second has passed, and a longer text only
// looks among the previous results. It is the data source of the engine's recycling list view:
// only the rows in sight exist, one SongCellView each, sharing one set of services.
// Sizes are in list units; the screen says how many of its own units one list unit is.
// Depends on the engine's UI (list view, input field, toggles, slider) and preferences (one
// batch for each walk over the songs), SongCatalogue, GameDataManager, ProgressStore (the
// new-songs flag), SongData and SongCellView.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/list_data_source.h"
#include "progress/song.h"
#include "progress/song_progress_table.h"
#include "screens/song_cell_view.h"

namespace engine {
class GameObject;
class InputField;
class RecyclingListView;
class Slider;
class TextMetrics;
class Toggle;
}  // namespace engine

namespace tonkerel {

class GameDataManager;
class SongCatalogue;
class SongData;

class SongListController : public engine::Component, public engine::ListDataSource {
public:
    // The kinds of list.
    static constexpr int kAllSongs = 1;
    static constexpr int kFavourites = 2;
    static constexpr int kSearch = 3;

    static constexpr int kNoNotice = 9999;
    static constexpr const char* kNoticeId = "text_notice";
    static constexpr float kNoticeRowSize = 200.0f;
    static constexpr float kSongRowSize = 276.0f;
    // Where the list's content sits in depth after each rebuild.
    static constexpr float kContentDepth = 220.0f;
    static constexpr float kScrollSeconds = 2.0f;
    static constexpr float kSearchDelaySeconds = 1.0f;
    static constexpr int kSearchMinCharacters = 3;
    // A locked song with fewer ads watched than this can take the notice.
    static constexpr int kNoticeAdsBelow = 3;
    static constexpr int kNoticeStarsAtMost = 1;
    static constexpr const char* kNewSongsToast = "New songs update!!!";

    // Row kinds for the list view's reuse.
    static constexpr int kSongRowKind = 0;
    static constexpr int kNoticeRowKind = 1;

    struct Parts {
        engine::RecyclingListView* list = nullptr;
        engine::InputField* searchField = nullptr;
        engine::Toggle* searchBySongName = nullptr;
        engine::Toggle* searchBySinger = nullptr;
        engine::Slider* slider = nullptr;  // optional
        // The row templates: each makes a new row under the list's content. Without a song
        // template a plain SongCellView is built; without a notice template an empty row.
        std::function<SongCellView&(engine::GameObject& content)> makeSongRow;
        std::function<engine::GameObject&(engine::GameObject& content)> makeNoticeRow;
    };

    struct Services {
        SongCatalogue* catalogue = nullptr;
        GameDataManager* hub = nullptr;
        // The built-in songs; unlocking every song needs them.
        const SongData* songData = nullptr;
        std::function<void(const std::string& text)> showToast;
    };

    // Connects the search field, the toggles and the slider.
    void setParts(const Parts& parts);
    const Parts& parts() const { return parts_; }
    void setServices(const Services& services);
    // What the rows' controls reach beyond the list (the menu, the backend, audio, ads); the
    // list fills in the hub, the catalogue, the toasts and itself.
    void setCellServices(const SongCellView::Services& services);
    void setTextMetrics(const engine::TextMetrics* metrics) { metrics_ = metrics; }
    // How many of the list view's units one list unit is.
    void setListUnit(float units) { listUnit_ = units; }

    // Rebuilds the rows for `kind` and redraws, scrolling to where that list starts when
    // `scroll` is set.
    void loadListSong(int kind, bool scroll);
    // Rebuilds the current list and goes back to the row the player left.
    void reloadData();
    // Redraws the rows as they are (the stored progress changed).
    void reload();

    // The search controls.
    void searchSong();
    void searchSongValueChange();
    void onToggleSearchBySongName();
    void onToggleSearchBySinger();
    // The songs matching `text`, narrowing the previous search when `text` extends it.
    std::vector<Song> filterSongs(const std::string& text);

    void unlockAllSong();

    // The catalogue's searches.
    const std::vector<Song>& listSongsFromData() const;
    std::optional<Song> getSongByID(const std::string& songId) const;
    std::optional<Song> getPreviousSong(const std::string& songId) const;
    std::optional<Song> getNextSong(const std::string& songId) const;
    int getFirstSongLock() const;
    // Best stars of the song before or after, 0 when there is none.
    int getStarOfLastSong(const std::string& songId) const;
    int getStarOfNextSong(const std::string& songId) const;

    // A row's height in list units.
    float getCellViewSize(int row) const;
    // The number a row shows: rows after the notice count without it.
    int rowNumber(int row) const;

    const std::vector<Song>& displayedSongs() const { return displayedSongs_; }
    int noticeIndex() const { return noticeIndex_; }
    int currentListType() const { return currentListType_; }
    const std::string& lastSearchText() const { return lastSearchText_; }
    bool searchDone() const { return searchDone_; }
    int savedStartIndex() const { return savedStartIndex_; }

    int numberOfCells(engine::RecyclingListView& list) override;
    float cellSize(engine::RecyclingListView& list, int row) override;
    engine::GameObject* cellView(engine::RecyclingListView& list, int row,
                                 engine::GameObject* reused) override;
    int cellKind(engine::RecyclingListView& list, int row) override;

protected:
    void update() override;
    void onDisable() override;

private:
    // loadListSong, from the list's top or where it stands.
    void rebuild(int kind, bool scroll, bool fromTop);
    void addRow(const Song& song);
    // Gives the frontier: the index before the first locked song, as getFirstSongLock.
    int buildAllSongs();
    void buildFavourites();
    // The catalogue's `fields` for every song of listSongsFromData, as last built.
    SongProgressTable readProgress(int fields) const;
    // Whether the notice goes in front of catalogue song `index`, a locked one.
    bool takesNotice(const std::vector<Song>& songs, std::size_t index) const;
    const std::string& searchText() const;
    bool isNotice(int row) const { return row == noticeIndex_; }
    SongCellView& makeSongRow(engine::GameObject& content);
    engine::GameObject& makeNoticeRow(engine::GameObject& content);
    void toast(const std::string& text) const;

    Parts parts_;
    Services services_;
    SongCellView::Services cellServices_;
    const engine::TextMetrics* metrics_ = nullptr;
    float listUnit_ = 1.0f;

    std::vector<Song> displayedSongs_;
    std::size_t rowsBuilt_ = 0;
    int noticeIndex_ = kNoNotice;
    int currentListType_ = kAllSongs;
    std::vector<Song> searchResults_;
    std::string lastSearchText_;
    float searchTimer_ = 0.0f;
    bool searchDone_ = true;
    // The row above the first one in sight when the list was last hidden (the list keeps it
    // ready); -1 at the top. Unset until the list has been hidden once.
    int savedStartIndex_ = -1;
    bool hasSavedPosition_ = false;
};

}  // namespace tonkerel
