// The song catalogue: the songs the backend announced (newest first) followed by the built-in
// songs, in unlock order, with every unlock rule: stars on the song before, rewarded ads, the
// one-time status set-up and the gift of a random song. One catalogue serves every screen; it
// caches the assembled list and rebuilds it while new songs wait to be shown. Unlock states live
// only in the progress store. Depends on GameDataManager, SongData, FileManager and ProgressStore.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "progress/song.h"
#include "progress/song_progress_table.h"

namespace tonkerel {

class GameDataManager;
class SongData;

class SongCatalogue {
public:
    // The status set-up version: a store set up at this version or later is left alone.
    static constexpr int kSetupVersion = 13;

    // `songData` may be null (the hub has no table): the set-up then only logs.
    SongCatalogue(GameDataManager& hub, const SongData* songData);

    // Hand-offs to the screens, set by the scene; unset ones are skipped.
    // Gives the main menu an unlocked song to present.
    std::function<void(const std::string&)> setPendingUnlock;
    // Presents the menu's pending unlock now.
    std::function<void()> showUnlockScreen;
    // Redraws the song list's rows.
    std::function<void()> reloadSongList;

    const std::vector<Song>& listSongsFromData();
    // The `fields` (SongProgressTable's kinds) of every song of the list listSongsFromData last
    // gave, in one query per kind of key, indexed like that list.
    SongProgressTable readProgress(int fields) const;

    std::optional<Song> getSongByID(const std::string& songId);
    std::optional<Song> getPreviousSong(const std::string& songId);
    std::optional<Song> getNextSong(const std::string& songId);
    // The index before the first locked song; 0 when the first song is locked or none is.
    int getFirstSongLock();
    std::vector<Song> getListSongLocked();
    std::vector<Song> getListSongUnLocked();
    // Up to n locked ids after the first entry with fromId, in catalogue order.
    std::vector<std::string> getListSongIDToUnlock(const std::string& fromId, int n);

    // The thresholds, by the number of unlocks already earned.
    static int getNumberAdsNeedToUnLock(int unlocksEarned);
    static int getNumberStarNeedToUnLock(int unlocksEarned);

    // True for a built-in song or one whose level has been downloaded.
    bool hasSongData(const std::string& songId) const;

    // The one-time status set-up run by the hub at start-up.
    void initSongStatus();
    // Stores the backend's new-song answer: every entry's text, the extra songs, the id list and
    // the list version. An answer without a "list_songs" list changes nothing.
    void mergeNewSongs(const nlohmann::json& response, int listVersion);
    // Saves the play's best stars and opens the songs it earned: the first id is the pending
    // unlock, a second one is queued after it. Empty when the play opened nothing.
    std::vector<std::string> unlockAfterPlay(const std::string& songId, int starsEarned);
    // A push gift: opens one locked song at random; nothing when every song is open.
    std::optional<std::string> unlockRandomSong(bool showScreen);

private:
    std::vector<Song> assemble() const;
    // Index of the first entry with that id.
    std::optional<std::size_t> indexOf(const std::string& songId);
    std::vector<Song> songsWhere(bool unlocked);
    // The bookkeeping of every earned unlock.
    void recordUnlock(const std::string& songId);

    GameDataManager& hub_;
    const SongData* songData_;
    std::vector<Song> cachedListSongs_;
    // Where each id of the cached list stands; its keys view the list's own ids.
    SongPositions positions_;
};

}  // namespace tonkerel
