#include "progress/song_catalogue.h"

#include <algorithm>
#include <iterator>
#include <unordered_set>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/preferences.h"
#include "progress/file_manager.h"
#include "progress/game_data_manager.h"
#include "progress/progress_store.h"
#include "progress/song_data.h"

namespace tonkerel {
namespace {

constexpr const char* kRecentAddNewSongs = "recent_add_new_songs";
// A set-up walk counts the stars a song needs to open the next one by this rule.
constexpr int kSetupStarsToOpenNext = 2;

// Each row: while the earned unlocks stay below `bound`, the price is `value`.
struct Threshold {
    int bound;
    int value;
};
constexpr Threshold kAdsNeedToUnlock[] = {{1, 1}, {1, 2}, {99999, 3}};
constexpr int kAdsNeedAfterLastRow = 3;
constexpr Threshold kStarsNeedToUnlock[] = {{1, 1}, {99999, 2}};
constexpr int kStarsNeedAfterLastRow = 2;

template <std::size_t N>
int lookUp(const Threshold (&rows)[N], int afterLastRow, int n) {
    for (const Threshold& row : rows) {
        if (row.bound > n) return row.value;
    }
    return afterLastRow;
}

std::string joinIds(const std::vector<std::string>& ids) {
    std::string text;
    for (const std::string& id : ids)
        text += (text.empty() ? "" : ",") + id;
    return text;
}

std::string textOf(const nlohmann::json& info, const char* key, const std::string& fallback) {
    const auto it = info.find(key);
    return it != info.end() && it->is_string() ? it->get<std::string>() : fallback;
}

}  // namespace

SongCatalogue::SongCatalogue(GameDataManager& hub, const SongData* songData)
    : hub_(hub), songData_(songData) {}

const std::vector<Song>& SongCatalogue::listSongsFromData() {
    // While new songs wait to be shown the list is rebuilt, so their rows appear at once.
    const bool songsAdded = ProgressStore(hub_.engine()).getInt(kRecentAddNewSongs, 0) == 1;
    if (songsAdded || cachedListSongs_.empty()) {
        cachedListSongs_ = assemble();
        positions_.clear();
        positions_.reserve(cachedListSongs_.size());
        for (std::size_t i = 0; i < cachedListSongs_.size(); ++i)
            positions_.emplace(cachedListSongs_[i].id, i);
    }
    return cachedListSongs_;
}

SongProgressTable SongCatalogue::readProgress(int fields) const {
    return hub_.readSongProgress(positions_, cachedListSongs_.size(), fields);
}

std::vector<Song> SongCatalogue::assemble() const {
    static const std::vector<Song> none;
    const std::vector<Song>& builtIn = songData_ ? songData_->listSong() : none;
    std::unordered_set<std::string> seen;

    // The extra song stored last is the newest and comes first.
    std::vector<Song> extras;
    for (const std::string& id : hub_.getListSongsExtra()) {
        // A second row for one id would make one song two places in the unlock order.
        if ((songData_ && songData_->isBuiltIn(id)) || !seen.insert(id).second) {
            engine::Log::warning("Catalogue: extra song \"" + id + "\" already listed, skipped");
            continue;
        }
        const nlohmann::json info = hub_.getSongInfo(id).value_or(nlohmann::json::object());
        extras.emplace_back(id, id, textOf(info, "song_name", id), textOf(info, "singer_name", ""),
                            hub_.isSongUnlock(id));
    }
    std::vector<Song> list;
    list.reserve(extras.size() + builtIn.size());
    list.insert(list.end(), std::make_move_iterator(extras.rbegin()),
                std::make_move_iterator(extras.rend()));
    list.insert(list.end(), builtIn.begin(), builtIn.end());
    return list;
}

std::optional<std::size_t> SongCatalogue::indexOf(const std::string& songId) {
    listSongsFromData();
    const auto it = positions_.find(songId);
    if (it == positions_.end()) return std::nullopt;
    return it->second;
}

std::optional<Song> SongCatalogue::getSongByID(const std::string& songId) {
    const std::optional<std::size_t> index = indexOf(songId);
    if (!index) return std::nullopt;
    return cachedListSongs_[*index];
}

std::optional<Song> SongCatalogue::getPreviousSong(const std::string& songId) {
    const std::optional<std::size_t> index = indexOf(songId);
    if (!index || *index == 0) return std::nullopt;
    return cachedListSongs_[*index - 1];
}

std::optional<Song> SongCatalogue::getNextSong(const std::string& songId) {
    const std::optional<std::size_t> index = indexOf(songId);
    if (!index || *index + 1 >= cachedListSongs_.size()) return std::nullopt;
    return cachedListSongs_[*index + 1];
}

int SongCatalogue::getFirstSongLock() {
    const std::vector<Song>& list = listSongsFromData();
    const SongProgressTable progress = readProgress(SongProgressTable::kUnlock);
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!progress[i].unlocked) return i == 0 ? 0 : static_cast<int>(i - 1);
    }
    return 0;
}

std::vector<Song> SongCatalogue::songsWhere(bool unlocked) {
    const std::vector<Song>& list = listSongsFromData();
    const SongProgressTable progress = readProgress(SongProgressTable::kUnlock);
    std::vector<Song> result;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (progress[i].unlocked == unlocked) result.push_back(list[i]);
    }
    return result;
}

std::vector<Song> SongCatalogue::getListSongLocked() {
    return songsWhere(false);
}

std::vector<Song> SongCatalogue::getListSongUnLocked() {
    return songsWhere(true);
}

std::vector<std::string> SongCatalogue::getListSongIDToUnlock(const std::string& fromId, int n) {
    std::vector<std::string> ids;
    const std::optional<std::size_t> from = indexOf(fromId);
    if (!from) return ids;
    for (std::size_t i = *from + 1; i < cachedListSongs_.size(); ++i) {
        if (static_cast<int>(ids.size()) >= n) break;
        if (!hub_.isSongUnlock(cachedListSongs_[i].id)) ids.push_back(cachedListSongs_[i].id);
    }
    return ids;
}

int SongCatalogue::getNumberAdsNeedToUnLock(int unlocksEarned) {
    return lookUp(kAdsNeedToUnlock, kAdsNeedAfterLastRow, unlocksEarned);
}

int SongCatalogue::getNumberStarNeedToUnLock(int unlocksEarned) {
    return lookUp(kStarsNeedToUnlock, kStarsNeedAfterLastRow, unlocksEarned);
}

bool SongCatalogue::hasSongData(const std::string& songId) const {
    if (songData_ && songData_->isBuiltIn(songId)) return true;
    // The downloaded file the level reader prefers.
    return FileManager::isFileExist("/" + songId + ".json");
}

void SongCatalogue::initSongStatus() {
    if (hub_.isSetupStatusListSong(kSetupVersion)) return;
    // One transaction for the walk over every song: the set-up lands whole or not at all.
    engine::Preferences::Batch batch(hub_.engine().preferences());
    // Marked first, so a set-up that fails half-way is not run again on every launch.
    hub_.setupStatusListSong(kSetupVersion);
    if (!songData_) {
        engine::Log::error("Song Data is null");
        return;
    }
    // Unlocking below writes only the store, never the list.
    const std::vector<Song>& list = listSongsFromData();
    // Every song's stars, lock and ads in one read each; the walks note what they open.
    SongProgressTable progress = readProgress(SongProgressTable::kStars |
                                              SongProgressTable::kUnlock | SongProgressTable::kAds);
    const auto open = [&](std::size_t i) {
        hub_.setSongStatus(list[i].id, 1);
        progress[i].unlocked = true;
    };
    int count = 0;
    // First walk: the free song, songs with two stars and the songs right after those.
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (songData_->isFree(list[i].id) || progress[i].stars >= kSetupStarsToOpenNext) {
            open(i);
            ++count;
        } else if (progress[i].unlocked) {
            ++count;
        } else if (i > 0 && progress[i - 1].stars >= kSetupStarsToOpenNext) {
            open(i);
            ++count;
        }
    }
    // Second walk: songs already paid for with ads or stars at the growing price.
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!progress[i].unlocked && progress[i].ads >= getNumberAdsNeedToUnLock(count)) {
            open(i);
            ++count;
        } else if (progress[i].stars >= getNumberStarNeedToUnLock(count)) {
            open(i);
            ++count;
        }
    }
}

void SongCatalogue::mergeNewSongs(const nlohmann::json& response, int listVersion) {
    if (!response.is_object() || !response.contains("list_songs") ||
        !response["list_songs"].is_array()) {
        engine::Log::warning("Catalogue: new-song answer without a \"list_songs\" list, ignored");
        return;
    }
    const std::vector<std::string> extras = hub_.getListSongsExtra();
    std::unordered_set<std::string> known(extras.begin(), extras.end());
    std::vector<std::string> ids;
    for (const nlohmann::json& entry : response["list_songs"]) {
        const std::string id = entry.is_object() ? textOf(entry, "song_id", "") : "";
        if (id.empty()) {
            engine::Log::warning("Catalogue: new-song entry without a \"song_id\", skipped");
            continue;
        }
        hub_.setSongInfo(id, entry.dump());
        ids.push_back(id);
        // Built-in songs keep their place; an extra song is added once however often it is sent.
        const bool builtIn = songData_ && songData_->isBuiltIn(id);
        if (!builtIn && known.insert(id).second) hub_.addSongExtra(id);
    }
    hub_.setListNewSong(joinIds(ids));
    hub_.setListSongVersion(listVersion);
}

std::vector<std::string> SongCatalogue::unlockAfterPlay(const std::string& songId,
                                                        int starsEarned) {
    const int need = getNumberStarNeedToUnLock(hub_.getTotalNumberSongUnlock());
    const int before = hub_.getHighScoreStar(songId);
    hub_.saveHighScoreStar(songId, starsEarned);
    // Only the play that first reaches the price opens songs; replays of a paid song do not.
    if (starsEarned < need || before >= need) return {};
    const std::vector<std::string> ids = getListSongIDToUnlock(songId, starsEarned >= 3 ? 2 : 1);
    for (const std::string& id : ids)
        recordUnlock(id);
    return ids;
}

std::optional<std::string> SongCatalogue::unlockRandomSong(bool showScreen) {
    const std::vector<Song> locked = getListSongLocked();
    if (locked.empty()) return std::nullopt;
    const std::uint32_t pick =
        hub_.engine().random().below(static_cast<std::uint32_t>(locked.size()));
    const std::string id = locked[pick].id;
    if (setPendingUnlock) setPendingUnlock(id);
    recordUnlock(id);
    if (showScreen && showUnlockScreen) showUnlockScreen();
    if (reloadSongList) reloadSongList();
    return id;
}

void SongCatalogue::recordUnlock(const std::string& songId) {
    hub_.setSongStatus(songId, 1);
    hub_.setLastSongsUnlock(songId);
    hub_.countTotalNumberSongUnlock();
}

}  // namespace tonkerel
