// The hub of the main scene: it publishes its instance as it is created, tracks the screen the
// player is on, and owns every key of the player's progress in the preferences store: best
// scores and stars, unlocks, favourites, ad counts, balls, diamonds, settings, the backend's song
// lists and the online flags. Nothing is cached; each call reads or writes the store, and a
// damaged value reads as its default. Depends on ProgressStore, PlayCounter and JsonUtil.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/component.h"
#include "progress/game_service.h"
#include "progress/progress_store.h"
#include "progress/screen_type.h"
#include "progress/song_progress_table.h"

namespace tonkerel {

class GameDataManager : public engine::Component {
public:
    // The live hub, or nullptr before the main scene has made one.
    static GameDataManager* instance() { return instance_; }

    ScreenType currentScreen = ScreenType::MAIN_MENU_SCREEN;
    // Revivals used in the current play; a play allows two.
    int revivalCount = 0;
    // Result of the platform game-service sign-in.
    static inline bool isSignedInToGameService = false;
    // The platform game service; none means no sign-in is possible.
    static inline GameService* gameService = nullptr;
    // Signs in unless signed in already; the answer lands in isSignedInToGameService.
    static void ConnectToGooglePlayService();

    // Start-up work owned by other subsystems, assigned in the scene before the hub's object is
    // activated; the hub runs them in its creation order. Unset steps are skipped.
    // Asks the backend client to initialise.
    std::function<void()> initBackend;
    // The backend client on this object: enabled only from the second launch on.
    engine::Component* backendClient = nullptr;
    // The catalogue's one-time song status set-up.
    std::function<void()> setupSongStatus;
    // What the back key does on the current screen; the hub checks the key every frame.
    std::function<void()> onBackKey;

    // "last_song_id" of a fresh installation: the first song of the built-in table.
    void setDefaultSongId(std::string songId) { defaultSongId_ = std::move(songId); }

    // Scores: a save writes only a strictly better value and tells whether it did.
    bool saveHighScore(const std::string& songId, int score);
    int getHighScore(const std::string& songId) const;
    // More than three stars count as three.
    bool saveHighScoreStar(const std::string& songId, int stars);
    // Always 0 to 3.
    int getHighScoreStar(const std::string& songId) const;

    // Song status.
    void setSongStatus(const std::string& songId, int status);
    bool isSongUnlock(const std::string& songId) const;
    void setNumberAdsOfSong(const std::string& songId, int count);
    int getNumberAdsOfSong(const std::string& songId) const;
    void setFavoriteSong(const std::string& songId, int favorite);
    bool isFavoriteSong(const std::string& songId) const;
    void setLastSongID(const std::string& songId);
    std::string getLastSongID() const;
    void setTotalNumberSongUnlock(int n);
    int getTotalNumberSongUnlock() const;
    void countTotalNumberSongUnlock();
    void setListLastSongsUnlock(const std::string& listText);
    std::vector<std::string> getListLastSongsUnlock() const;
    // Keeps the two most recent unlocks, oldest first.
    void setLastSongsUnlock(const std::string& songId);
    // The `fields` (SongProgressTable's kinds) of every song of a list of `songs` songs whose
    // ids stand at `positions`, with one query per kind of key: the same values the getters
    // above give, for a walk over every song.
    SongProgressTable readSongProgress(const SongPositions& positions, std::size_t songs,
                                       int fields) const;
    void setupStatusListSong(int version);
    bool isSetupStatusListSong(int version) const;

    // Song lists announced by the backend.
    void setListSongVersion(int version);
    int getListSongVersion() const;
    void setListNewSong(const std::string& listText);
    std::vector<std::string> getListNewSongs() const;
    void setSongInfo(const std::string& songId, const std::string& jsonText);
    // The stored entry when it is a JSON object; nothing when absent or damaged.
    std::optional<nlohmann::json> getSongInfo(const std::string& songId) const;
    void setListSongsExtra(const std::string& listText);
    std::vector<std::string> getListSongsExtra() const;
    // Appends to the extra songs and marks them as not yet shown by the song list.
    void addSongExtra(const std::string& songId);
    void setNumberSongClient(int n);
    int getNumberSongClient() const;

    // Settings.
    void saveMusicSetting(bool on);
    bool isMusicEnale() const;
    void saveSoundSetting(bool on);
    bool isSoundEnale() const;
    void setTutorial(int shown);
    bool isTutorial() const;

    // Economy. addDiamond applies no lower bound: the shop checks the balance first.
    int addDiamond(int delta);
    int getNumDiamond() const;
    void saveBallSelected(int ballId);
    int getBallSelected() const;
    void unLockBall(int ballId);
    bool isUnlockBall(int ballId) const;

    // Online flags.
    void setGameConfig(const std::string& text);
    std::string getGameConfig() const;
    void setBannedStatus(int banned);
    bool isBanned() const;
    void setPushPlayerID(const std::string& id);
    std::string getPushPlayerID() const;
    void setClickAdsID(int promoId, int value);
    bool isClickAdsID(int promoId) const;

    // Older keys, kept so that stored data stays readable.
    bool saveHighNumber(int value);
    int getHighNumber() const;
    void saveGameData(const std::string& text);
    std::string getGameData() const;
    bool canContinue() const;
    void setSongName(const std::string& songId, const std::string& name);
    std::string getSongName(const std::string& songId) const;
    void setSingerName(const std::string& songId, const std::string& name);
    std::string getSingerName(const std::string& songId) const;
    void setPlayerCoin(int coins);
    int getPlayerCoin() const;
    void addPlayerCoin(int delta);
    void setInitPlayerCoinStatus(int status);
    bool isInitPlayerCoin() const;

protected:
    void awake() override;
    void update() override;
    void onDestroy() override;

private:
    ProgressStore store() const { return ProgressStore(engine()); }
    // A per-song key, built in one reused buffer: the song list reads several for every row it
    // fills while scrolling, and a fresh string each time would allocate. Valid until the next
    // call.
    const std::string& songKey(const std::string& prefix, const std::string& songId) const;
    // A count or score that cannot be negative; a negative stored value reads as 0.
    int getCount(const std::string& key) const;
    // Stores `value` under `key` only when it beats the stored best.
    bool saveBest(const std::string& key, int value);

    static GameDataManager* instance_;
    std::string defaultSongId_;
    mutable std::string keyScratch_;
};

}  // namespace tonkerel
