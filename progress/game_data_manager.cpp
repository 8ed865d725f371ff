#include "progress/game_data_manager.h"

#include <algorithm>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/platform/preferences.h"
#include "framework/json_util.h"
#include "progress/play_counter.h"

namespace tonkerel {
namespace {

// Key names are part of the stored data: they never change.
const std::string kHighScore = "high_score_";
const std::string kHighScoreStar = "high_score_star_";
const std::string kUnlockSong = "unlock_song_";
const std::string kAdsSong = "ads_song_";
const std::string kFavoriteSong = "favorite_song_";
const std::string kTotalNumberSongUnlock = "total_number_song_unlock";
const std::string kLastSongsUnlock = "last_songs_unlock";
const std::string kLastSongId = "last_song_id";
const std::string kSetupSongDataVersion = "setup_song_data_version";
const std::string kListSongVersion = "list_song_version";
const std::string kListNewSongId = "list_new_song_id";
const std::string kSongInfo = "song_info_";
const std::string kListSongExtraId = "list_song_extra_id";
const std::string kRecentAddNewSongs = "recent_add_new_songs";
const std::string kNumberSongClient = "number_song_client";
const std::string kMusic = "music";
const std::string kSound = "sound";
const std::string kTutorial = "tutorial";
const std::string kBallId = "ball_id";
const std::string kUnlockBall = "unlock_ball_";
const std::string kNumDiamond = "num_diamond";
const std::string kClickAds = "click_ads_";
const std::string kGameConfig = "game_config";
const std::string kIsBanned = "is_banned";
const std::string kPushPlayerId = "one_signal_player_id";
const std::string kHighNumber = "high_number";
const std::string kGameData = "game_data";
const std::string kSongName = "song_name_";
const std::string kSingerName = "singer_name_";
const std::string kPlayerCoin = "player_coin";
const std::string kInitPlayerCoinStatus = "init_player_coin_status";

constexpr int kMaxStars = 3;
constexpr int kDefaultListSongVersion = 1;
constexpr int kDefaultNumberSongClient = 40;

std::string idKey(const std::string& prefix, int id) {
    return prefix + std::to_string(id);
}

std::string joinList(const std::vector<std::string>& ids) {
    std::string text;
    for (const std::string& id : ids) {
        if (!text.empty()) text += ',';
        text += id;
    }
    return text;
}

}  // namespace

GameDataManager* GameDataManager::instance_ = nullptr;

const std::string& GameDataManager::songKey(const std::string& prefix,
                                            const std::string& songId) const {
    keyScratch_.assign(prefix);
    keyScratch_ += songId;
    return keyScratch_;
}

void GameDataManager::awake() {
    instance_ = this;
    if (initBackend) initBackend();
    PlayCounter::increaseNumberTimePlayGame();
    // The very first launch runs without the backend client, so its start-up work waits a run.
    if (backendClient) backendClient->setEnabled(PlayCounter::getNumberTimePlayGame() > 1);
    if (setupSongStatus) setupSongStatus();
}

void GameDataManager::ConnectToGooglePlayService() {
    if (isSignedInToGameService) return;
    if (!gameService) {
        engine::Log::info("Connected to google play service :: False");
        return;
    }
    gameService->authenticate([](bool signedIn) {
        engine::Log::info(std::string("Connected to google play service :: ") +
                          (signedIn ? "True" : "False"));
        isSignedInToGameService = signedIn;
    });
}

void GameDataManager::update() {
    if (onBackKey && engine().input().backKeyUp()) onBackKey();
}

void GameDataManager::onDestroy() {
    if (instance_ == this) instance_ = nullptr;
}

int GameDataManager::getCount(const std::string& key) const {
    return std::max(0, store().getInt(key, 0));
}

bool GameDataManager::saveBest(const std::string& key, int value) {
    if (getCount(key) >= value) return false;
    store().setInt(key, value);
    return true;
}

// Scores.

bool GameDataManager::saveHighScore(const std::string& songId, int score) {
    return saveBest(songKey(kHighScore, songId), score);
}

int GameDataManager::getHighScore(const std::string& songId) const {
    return getCount(songKey(kHighScore, songId));
}

bool GameDataManager::saveHighScoreStar(const std::string& songId, int stars) {
    return saveBest(songKey(kHighScoreStar, songId), std::min(stars, kMaxStars));
}

int GameDataManager::getHighScoreStar(const std::string& songId) const {
    return std::clamp(store().getInt(songKey(kHighScoreStar, songId), 0), 0, kMaxStars);
}

// Song status.

void GameDataManager::setSongStatus(const std::string& songId, int status) {
    store().setInt(songKey(kUnlockSong, songId), status);
}

bool GameDataManager::isSongUnlock(const std::string& songId) const {
    return store().getInt(songKey(kUnlockSong, songId), 0) > 0;
}

void GameDataManager::setNumberAdsOfSong(const std::string& songId, int count) {
    store().setInt(songKey(kAdsSong, songId), count);
}

int GameDataManager::getNumberAdsOfSong(const std::string& songId) const {
    return getCount(songKey(kAdsSong, songId));
}

void GameDataManager::setFavoriteSong(const std::string& songId, int favorite) {
    store().setInt(songKey(kFavoriteSong, songId), favorite);
}

bool GameDataManager::isFavoriteSong(const std::string& songId) const {
    return store().getInt(songKey(kFavoriteSong, songId), 0) > 0;
}

void GameDataManager::setLastSongID(const std::string& songId) {
    store().setString(kLastSongId, songId);
}

std::string GameDataManager::getLastSongID() const {
    std::string id = store().getString(kLastSongId, defaultSongId_);
    // No song is named "": a blank entry would leave the menu without a main song.
    return id.empty() ? defaultSongId_ : id;
}

void GameDataManager::setTotalNumberSongUnlock(int n) {
    store().setInt(kTotalNumberSongUnlock, n);
}

int GameDataManager::getTotalNumberSongUnlock() const {
    return getCount(kTotalNumberSongUnlock);
}

void GameDataManager::countTotalNumberSongUnlock() {
    setTotalNumberSongUnlock(ProgressStore::saturatingAdd(getTotalNumberSongUnlock(), 1));
}

void GameDataManager::setListLastSongsUnlock(const std::string& listText) {
    store().setString(kLastSongsUnlock, listText);
}

std::vector<std::string> GameDataManager::getListLastSongsUnlock() const {
    return store().getList(kLastSongsUnlock);
}

void GameDataManager::setLastSongsUnlock(const std::string& songId) {
    std::vector<std::string> ids = getListLastSongsUnlock();
    // Two or more: the oldest goes. A well-formed list never holds more than two.
    if (ids.size() >= 2) ids.erase(ids.begin());
    ids.push_back(songId);
    setListLastSongsUnlock(joinList(ids));
}

SongProgressTable GameDataManager::readSongProgress(const SongPositions& positions,
                                                    std::size_t songs, int fields) const {
    SongProgressTable table(songs);
    if (!engine().hasPreferences()) return table;
    engine::Preferences& store = engine().preferences();
    const auto read = [&](const std::string& prefix, auto apply) {
        store.forEachInt(prefix, [&](std::string_view id, int value) {
            const auto at = positions.find(id);
            if (at != positions.end() && at->second < songs) apply(table[at->second], value);
        });
    };
    if (fields & SongProgressTable::kStars)
        read(kHighScoreStar, [](SongProgress& p, int v) { p.stars = std::clamp(v, 0, kMaxStars); });
    if (fields & SongProgressTable::kUnlock)
        read(kUnlockSong, [](SongProgress& p, int v) { p.unlocked = v > 0; });
    if (fields & SongProgressTable::kAds)
        read(kAdsSong, [](SongProgress& p, int v) { p.ads = std::max(0, v); });
    if (fields & SongProgressTable::kFavourite)
        read(kFavoriteSong, [](SongProgress& p, int v) { p.favourite = v > 0; });
    return table;
}

void GameDataManager::setupStatusListSong(int version) {
    store().setInt(kSetupSongDataVersion, version);
}

bool GameDataManager::isSetupStatusListSong(int version) const {
    return store().getInt(kSetupSongDataVersion, 0) >= version;
}

// Song lists announced by the backend.

void GameDataManager::setListSongVersion(int version) {
    store().setInt(kListSongVersion, version);
}

int GameDataManager::getListSongVersion() const {
    const int version = store().getInt(kListSongVersion, kDefaultListSongVersion);
    if (version >= 0) return version;
    engine::Log::warning("Progress: negative \"list_song_version\" read as 1");
    return kDefaultListSongVersion;
}

void GameDataManager::setListNewSong(const std::string& listText) {
    store().setString(kListNewSongId, listText);
}

std::vector<std::string> GameDataManager::getListNewSongs() const {
    return store().getList(kListNewSongId);
}

void GameDataManager::setSongInfo(const std::string& songId, const std::string& jsonText) {
    store().setString(songKey(kSongInfo, songId), jsonText);
}

std::optional<nlohmann::json> GameDataManager::getSongInfo(const std::string& songId) const {
    const std::string text = store().getString(songKey(kSongInfo, songId));
    if (text.empty()) return std::nullopt;
    nlohmann::json info;
    std::string error;
    if (!JsonUtil::TryParse(text, info, &error) || !info.is_object()) {
        engine::Log::warning("Progress: song info of \"" + songId +
                             "\" is not a JSON object, ignored" +
                             (error.empty() ? "" : ": " + error));
        return std::nullopt;
    }
    return info;
}

void GameDataManager::setListSongsExtra(const std::string& listText) {
    store().setString(kListSongExtraId, listText);
}

std::vector<std::string> GameDataManager::getListSongsExtra() const {
    return store().getList(kListSongExtraId);
}

void GameDataManager::addSongExtra(const std::string& songId) {
    const std::string old = store().getString(kListSongExtraId);
    // No check for an earlier occurrence: the new-song merge only sends ids it has not seen.
    setListSongsExtra(old.empty() ? songId : old + "," + songId);
    store().setInt(kRecentAddNewSongs, 1);
}

void GameDataManager::setNumberSongClient(int n) {
    store().setInt(kNumberSongClient, n);
}

int GameDataManager::getNumberSongClient() const {
    const int n = store().getInt(kNumberSongClient, kDefaultNumberSongClient);
    if (n > 0) return n;
    engine::Log::warning("Progress: \"number_song_client\" not positive, read as 40");
    return kDefaultNumberSongClient;
}

// Settings.

void GameDataManager::saveMusicSetting(bool on) {
    store().setInt(kMusic, on ? 1 : 0);
}
bool GameDataManager::isMusicEnale() const {
    return store().getInt(kMusic, 1) == 1;
}
void GameDataManager::saveSoundSetting(bool on) {
    store().setInt(kSound, on ? 1 : 0);
}
bool GameDataManager::isSoundEnale() const {
    return store().getInt(kSound, 1) == 1;
}
void GameDataManager::setTutorial(int shown) {
    store().setInt(kTutorial, shown);
}
bool GameDataManager::isTutorial() const {
    return store().getInt(kTutorial, 0) == 1;
}

// Economy.

int GameDataManager::addDiamond(int delta) {
    const int total = ProgressStore::saturatingAdd(getNumDiamond(), delta);
    store().setInt(kNumDiamond, total);
    return total;
}

int GameDataManager::getNumDiamond() const {
    return store().getInt(kNumDiamond, 0);
}
void GameDataManager::saveBallSelected(int ballId) {
    store().setInt(kBallId, ballId);
}
int GameDataManager::getBallSelected() const {
    return store().getInt(kBallId, 0);
}
void GameDataManager::unLockBall(int ballId) {
    store().setInt(idKey(kUnlockBall, ballId), 1);
}

bool GameDataManager::isUnlockBall(int ballId) const {
    return store().getInt(idKey(kUnlockBall, ballId), 0) == 1;
}

// Online flags.

void GameDataManager::setGameConfig(const std::string& text) {
    store().setString(kGameConfig, text);
}
std::string GameDataManager::getGameConfig() const {
    return store().getString(kGameConfig);
}
void GameDataManager::setBannedStatus(int banned) {
    store().setInt(kIsBanned, banned);
}
bool GameDataManager::isBanned() const {
    return store().getInt(kIsBanned, 0) == 1;
}
void GameDataManager::setPushPlayerID(const std::string& id) {
    store().setString(kPushPlayerId, id);
}
std::string GameDataManager::getPushPlayerID() const {
    return store().getString(kPushPlayerId);
}

void GameDataManager::setClickAdsID(int promoId, int value) {
    store().setInt(idKey(kClickAds, promoId), value);
}

bool GameDataManager::isClickAdsID(int promoId) const {
    return store().getInt(idKey(kClickAds, promoId), 0) != 0;
}

// Older keys.

bool GameDataManager::saveHighNumber(int value) {
    return saveBest(kHighNumber, value);
}
int GameDataManager::getHighNumber() const {
    return getCount(kHighNumber);
}
void GameDataManager::saveGameData(const std::string& text) {
    store().setString(kGameData, text);
}
std::string GameDataManager::getGameData() const {
    return store().getString(kGameData);
}
bool GameDataManager::canContinue() const {
    return !getGameData().empty();
}

void GameDataManager::setSongName(const std::string& songId, const std::string& name) {
    store().setString(songKey(kSongName, songId), name);
}

std::string GameDataManager::getSongName(const std::string& songId) const {
    return store().getString(songKey(kSongName, songId));
}

void GameDataManager::setSingerName(const std::string& songId, const std::string& name) {
    store().setString(songKey(kSingerName, songId), name);
}

std::string GameDataManager::getSingerName(const std::string& songId) const {
    return store().getString(songKey(kSingerName, songId));
}

void GameDataManager::setPlayerCoin(int coins) {
    store().setInt(kPlayerCoin, coins);
}
int GameDataManager::getPlayerCoin() const {
    return store().getInt(kPlayerCoin, 0);
}

void GameDataManager::addPlayerCoin(int delta) {
    setPlayerCoin(ProgressStore::saturatingAdd(getPlayerCoin(), delta));
}

void GameDataManager::setInitPlayerCoinStatus(int status) {
    store().setInt(kInitPlayerCoinStatus, status);
}

bool GameDataManager::isInitPlayerCoin() const {
    return store().getInt(kInitPlayerCoinStatus, 0) > 0;
}

}  // namespace tonkerel
