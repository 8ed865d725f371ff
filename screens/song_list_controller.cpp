#include "screens/song_list_controller.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/platform/preferences.h"
#include "engine/render/text_metrics.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/recycling_list_view.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "progress/game_data_manager.h"
#include "progress/progress_store.h"
#include "progress/song_catalogue.h"
#include "progress/song_data.h"

namespace tonkerel {
namespace {

// Set while songs the backend announced wait to be shown; the list clears it once it has.
constexpr const char* kRecentAddNewSongs = "recent_add_new_songs";

// Characters (not bytes) of `text`, counted up to `limit`.
int countCharacters(std::string_view text, int limit) {
    int count = 0;
    for (char byte : text) {
        if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80 && ++count >= limit) break;
    }
    return count;
}

// The lower-case letter of the scripts titles come in (Latin, Greek, Cyrillic); others as
// they are.
char32_t lowerLetter(char32_t c) {
    if (c >= U'A' && c <= U'Z') return c + 32;
    if (c < 0xC0) return c;
    if (c <= 0xDE) return c == 0xD7 ? c : c + 32;
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return c | 1;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c + 1 : c;
    if (c == 0x178) return 0xFF;
    if (c == 0x386) return 0x3AC;
    if (c >= 0x388 && c <= 0x38A) return c + 37;
    if (c == 0x38C) return 0x3CC;
    if (c == 0x38E || c == 0x38F) return c + 63;
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 32;
    if (c >= 0x400 && c <= 0x40F) return c + 80;
    if (c >= 0x410 && c <= 0x42F) return c + 32;
    return c;
}

void appendUtf8(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// `text` lower-cased into `out`. A byte that is not UTF-8 becomes U+FFFD, so a stray byte of
// a search never matches half of a letter in a title.
void lowerInto(std::string_view text, std::string& out) {
    out.clear();
    std::size_t position = 0;
    while (position < text.size()) {
        // A run of ASCII is lowered in one go: a search lowers every title and singer.
        std::size_t end = position;
        while (end < text.size() && static_cast<unsigned char>(text[end]) < 0x80)
            ++end;
        if (end > position) {
            const std::size_t at = out.size();
            out.resize(at + (end - position));
            for (std::size_t i = position; i < end; ++i) {
                const char c = text[i];
                out[at + (i - position)] = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
            }
            position = end;
            continue;
        }
        appendUtf8(lowerLetter(engine::decodeUtf8(text, position)), out);
    }
}

}  // namespace

void SongListController::setParts(const Parts& parts) {
    parts_ = parts;
    engine::Handle<SongListController> self(this);
    if (parts_.searchField) {
        parts_.searchField->onValueChanged.addListener([self](const std::string&) {
            if (self) self->searchSongValueChange();
        });
    }
    if (parts_.searchBySongName) {
        parts_.searchBySongName->onValueChanged.addListener([self](bool) {
            if (self) self->onToggleSearchBySongName();
        });
    }
    if (parts_.searchBySinger) {
        parts_.searchBySinger->onValueChanged.addListener([self](bool) {
            if (self) self->onToggleSearchBySinger();
        });
    }
    if (parts_.list) {
        parts_.list->setDataSource(this);
        if (parts_.slider && parts_.list->scrollView())
            parts_.list->scrollView()->setVerticalSlider(parts_.slider);
    }
}

void SongListController::setServices(const Services& services) {
    services_ = services;
    setCellServices(cellServices_);
}

void SongListController::setCellServices(const SongCellView::Services& services) {
    cellServices_ = services;
    cellServices_.hub = services_.hub;
    cellServices_.catalogue = services_.catalogue;
    cellServices_.songList = this;
    if (!cellServices_.showToast) cellServices_.showToast = services_.showToast;
}

// Building the lists.

void SongListController::loadListSong(int kind, bool scroll) {
    rebuild(kind, scroll, true);
}

void SongListController::rebuild(int kind, bool scroll, bool fromTop) {
    // One store lock for the walk over the songs and the rows filled after it, instead of one
    // per read.
    engine::Preferences::Batch batch(engine().preferences());
    if (kind == kSearch && searchText().empty()) kind = kAllSongs;
    currentListType_ = kind;
    rowsBuilt_ = 0;
    noticeIndex_ = kNoNotice;
    int scrollTarget = -2;
    if (kind == kAllSongs) {
        scrollTarget = buildAllSongs() - 2;
    } else if (kind == kFavourites) {
        buildFavourites();
    } else if (kind == kSearch) {
        for (const Song& song : filterSongs(searchText()))
            addRow(song);
    }
    displayedSongs_.resize(rowsBuilt_);

    engine::RecyclingListView* list = parts_.list;
    if (list) {
        list->setDataSource(this);
        list->reloadData();
        if (fromTop) list->jumpToRow(0, engine::ListJump::Immediate);
        list->setContentDepth(kContentDepth);
    }

    const ProgressStore store(engine());
    if (store.getInt(kRecentAddNewSongs, 0) == 1) {
        store.deleteKey(kRecentAddNewSongs);
        // The new songs lead the catalogue: they show first.
        if (kind == kAllSongs) {
            if (list) list->jumpToRow(0, engine::ListJump::Immediate);
            toast(kNewSongsToast);
            return;
        }
    }
    if (scroll && list) {
        list->jumpToRow(std::max(scrollTarget, 0), engine::ListJump::EaseInOutQuad, kScrollSeconds);
    }
}

// Rows are written over the previous list's, so a list rebuilt with the same songs keeps its
// strings' room instead of allocating them all again.
void SongListController::addRow(const Song& song) {
    if (rowsBuilt_ < displayedSongs_.size()) {
        displayedSongs_[rowsBuilt_] = song;
    } else {
        displayedSongs_.push_back(song);
    }
    ++rowsBuilt_;
}

int SongListController::buildAllSongs() {
    const std::vector<Song>& songs = listSongsFromData();
    if (!services_.hub) {
        for (const Song& song : songs)
            addRow(song);
        return 0;
    }
    // The walk finds the frontier on its way: the notice stands at or after the first locked
    // song. Every lock is read in one query; the catalogue's own search would read them again.
    const SongProgressTable progress = readProgress(SongProgressTable::kUnlock);
    std::size_t firstLocked = songs.size();
    for (std::size_t i = 0; i < songs.size(); ++i) {
        if (noticeIndex_ == kNoNotice && !progress[i].unlocked) {
            firstLocked = std::min(firstLocked, i);
            if (takesNotice(songs, i)) {
                noticeIndex_ = static_cast<int>(i);
                addRow(Song(kNoticeId, "", "", "", false));
            }
        }
        addRow(songs[i]);
    }
    return firstLocked >= 1 && firstLocked < songs.size() ? static_cast<int>(firstLocked - 1) : 0;
}

// The notice marks the frontier: the first locked song that neither its own ads nor the stars
// of the song before have brought close to opening. The walk has seen that it is locked.
bool SongListController::takesNotice(const std::vector<Song>& songs, std::size_t index) const {
    if (index == 0) return false;
    const GameDataManager& hub = *services_.hub;
    const std::string& id = songs[index].id;
    return hub.getNumberAdsOfSong(id) < kNoticeAdsBelow &&
           hub.getHighScoreStar(id) <= kNoticeStarsAtMost &&
           hub.getHighScoreStar(songs[index - 1].id) <= kNoticeStarsAtMost;
}

void SongListController::buildFavourites() {
    if (!services_.hub) return;
    const std::vector<Song>& songs = listSongsFromData();
    const SongProgressTable progress = readProgress(SongProgressTable::kFavourite);
    std::unordered_set<std::string> listed;
    for (std::size_t i = 0; i < songs.size(); ++i) {
        if (progress[i].favourite && listed.insert(songs[i].id).second) addRow(songs[i]);
    }
}

void SongListController::reloadData() {
    const bool songsAdded = ProgressStore(engine()).getInt(kRecentAddNewSongs, 0) == 1;
    // Rebuilt where it stands: a list never hidden yet (the menu at start-up) keeps its place,
    // and its glide to the frontier goes on.
    rebuild(currentListType_, false, false);
    if (songsAdded || !hasSavedPosition_ || !parts_.list) return;
    // The row that was at the top goes back there; a list grown shorter stops at its end.
    parts_.list->jumpToRow(savedStartIndex_ + 1, engine::ListJump::Immediate);
}

void SongListController::reload() {
    if (parts_.list) parts_.list->reloadData();
}

void SongListController::onDisable() {
    // A list never filled (the panel hidden as it is built) has no place to come back to.
    if (!parts_.list || parts_.list->numberOfCells() == 0) return;
    savedStartIndex_ = std::max(-1, parts_.list->firstVisibleRow() - 1);
    hasSavedPosition_ = true;
}

// The search.

const std::string& SongListController::searchText() const {
    static const std::string none;
    return parts_.searchField ? parts_.searchField->text() : none;
}

void SongListController::searchSong() {
    loadListSong(kSearch, false);
}

void SongListController::searchSongValueChange() {
    if (searchText().empty()) {
        loadListSong(kSearch, false);
    } else {
        searchDone_ = false;
    }
}

void SongListController::onToggleSearchBySongName() {
    searchDone_ = false;
    lastSearchText_.clear();
}

void SongListController::onToggleSearchBySinger() {
    searchDone_ = false;
    lastSearchText_.clear();
}

// The timer keeps running between searches, so an edit long after the last search runs at the
// next frame, and quick typing runs one search a second.
void SongListController::update() {
    if (countCharacters(searchText(), kSearchMinCharacters) < kSearchMinCharacters) return;
    searchTimer_ += engine().time().deltaTime();
    if (searchTimer_ > kSearchDelaySeconds && !searchDone_) {
        loadListSong(kSearch, false);
        searchTimer_ = 0.0f;
        searchDone_ = true;
    }
}

std::vector<Song> SongListController::filterSongs(const std::string& text) {
    const bool narrows =
        !lastSearchText_.empty() && text.find(lastSearchText_) != std::string::npos;
    if (!narrows) engine::Log::info("search From all song");
    const std::vector<Song>& source = narrows ? searchResults_ : listSongsFromData();
    // A missing toggle cannot be switched off.
    const bool byName = !parts_.searchBySongName || parts_.searchBySongName->isOn();
    const bool bySinger = !parts_.searchBySinger || parts_.searchBySinger->isOn();

    std::vector<Song> matches;
    if (byName || bySinger) {
        std::string needle;
        std::string field;
        lowerInto(text, needle);
        const auto contains = [&](const std::string& value) {
            lowerInto(value, field);
            return field.find(needle) != std::string::npos;
        };
        for (const Song& song : source) {
            if ((byName && contains(song.songName)) || (bySinger && contains(song.singer)))
                matches.push_back(song);
        }
    }
    searchResults_.swap(matches);
    lastSearchText_ = text;
    return searchResults_;
}

// Unlocking.

void SongListController::unlockAllSong() {
    if (!services_.songData || !services_.hub) {
        engine::Log::error("Song Data is null");
        return;
    }
    {
        engine::Preferences::Batch batch(engine().preferences());
        for (const Song& song : listSongsFromData())
            services_.hub->setSongStatus(song.id, 1);
    }
    loadListSong(kAllSongs, true);
}

// The catalogue's searches.

const std::vector<Song>& SongListController::listSongsFromData() const {
    static const std::vector<Song> none;
    return services_.catalogue ? services_.catalogue->listSongsFromData() : none;
}

std::optional<Song> SongListController::getSongByID(const std::string& songId) const {
    if (!services_.catalogue) return std::nullopt;
    return services_.catalogue->getSongByID(songId);
}

std::optional<Song> SongListController::getPreviousSong(const std::string& songId) const {
    if (!services_.catalogue) return std::nullopt;
    return services_.catalogue->getPreviousSong(songId);
}

std::optional<Song> SongListController::getNextSong(const std::string& songId) const {
    if (!services_.catalogue) return std::nullopt;
    return services_.catalogue->getNextSong(songId);
}

SongProgressTable SongListController::readProgress(int fields) const {
    return services_.catalogue ? services_.catalogue->readProgress(fields)
                               : SongProgressTable(listSongsFromData().size());
}

int SongListController::getFirstSongLock() const {
    return services_.catalogue ? services_.catalogue->getFirstSongLock() : 0;
}

int SongListController::getStarOfLastSong(const std::string& songId) const {
    const std::optional<Song> song = getPreviousSong(songId);
    return song && services_.hub ? services_.hub->getHighScoreStar(song->id) : 0;
}

int SongListController::getStarOfNextSong(const std::string& songId) const {
    const std::optional<Song> song = getNextSong(songId);
    return song && services_.hub ? services_.hub->getHighScoreStar(song->id) : 0;
}

// The rows.

float SongListController::getCellViewSize(int row) const {
    return isNotice(row) ? kNoticeRowSize : kSongRowSize;
}

int SongListController::rowNumber(int row) const {
    return row < noticeIndex_ ? row + 1 : row;
}

int SongListController::numberOfCells(engine::RecyclingListView& /*list*/) {
    return static_cast<int>(displayedSongs_.size());
}

float SongListController::cellSize(engine::RecyclingListView& /*list*/, int row) {
    return getCellViewSize(row) * listUnit_;
}

int SongListController::cellKind(engine::RecyclingListView& /*list*/, int row) {
    return isNotice(row) ? kNoticeRowKind : kSongRowKind;
}

engine::GameObject* SongListController::cellView(engine::RecyclingListView& list, int row,
                                                 engine::GameObject* reused) {
    if (row < 0 || row >= static_cast<int>(displayedSongs_.size()) || !list.scrollView() ||
        !list.scrollView()->content()) {
        return nullptr;
    }
    engine::GameObject& content = list.scrollView()->content()->gameObject();
    if (isNotice(row)) return reused ? reused : &makeNoticeRow(content);

    SongCellView* cell = reused ? reused->getComponent<SongCellView>() : nullptr;
    if (!cell) cell = &makeSongRow(content);
    cell->setServices(&cellServices_);
    cell->setTextMetrics(metrics_);
    const Song& song = displayedSongs_[static_cast<std::size_t>(row)];
    const SongCellView::Progress progress =
        services_.hub ? SongCellView::readProgress(*services_.hub, song) : SongCellView::Progress{};
    cell->updateInfo(song, progress, rowNumber(row));
    return &cell->gameObject();
}

SongCellView& SongListController::makeSongRow(engine::GameObject& content) {
    return parts_.makeSongRow ? parts_.makeSongRow(content) : SongCellView::build(content);
}

engine::GameObject& SongListController::makeNoticeRow(engine::GameObject& content) {
    if (parts_.makeNoticeRow) return parts_.makeNoticeRow(content);
    engine::GameObject& row = content.scene().createObject("NoticeRow", &content);
    engine::RectTransform::ensure(row);
    return row;
}

void SongListController::toast(const std::string& text) const {
    if (services_.showToast) services_.showToast(text);
}

}  // namespace tonkerel
