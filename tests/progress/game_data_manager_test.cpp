#include "progress/game_data_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/platform/preferences.h"
#include "progress/play_counter.h"
#include "tests/support/test_engine.h"

namespace {

using tonkerel::GameDataManager;
using Ids = std::vector<std::string>;

class GameDataManagerTest : public ::testing::Test {
protected:
    GameDataManagerTest() {
        hub = test.scene().createObject("GameDataManager").addComponent<GameDataManager>();
        hub->setDefaultSongId("first_song");
    }

    engine::Preferences& prefs() { return test.engine().preferences(); }

    testsupport::TestEngine test;
    GameDataManager* hub = nullptr;
};

TEST_F(GameDataManagerTest, FreshInstallationReadsTheDefaults) {
    EXPECT_TRUE(hub->isMusicEnale());
    EXPECT_TRUE(hub->isSoundEnale());
    EXPECT_EQ(hub->getLastSongID(), "first_song");
    EXPECT_EQ(hub->getListSongVersion(), 1);
    EXPECT_EQ(hub->getNumberSongClient(), 40);
    EXPECT_EQ(hub->getPushPlayerID(), "");
    EXPECT_EQ(hub->getHighScore("s"), 0);
    EXPECT_EQ(hub->getHighScoreStar("s"), 0);
    EXPECT_FALSE(hub->isSongUnlock("s"));
    EXPECT_FALSE(hub->isFavoriteSong("s"));
    EXPECT_FALSE(hub->isTutorial());
    EXPECT_FALSE(hub->isBanned());
    EXPECT_FALSE(hub->isUnlockBall(1));
    EXPECT_FALSE(hub->isClickAdsID(1));
    EXPECT_FALSE(hub->isSetupStatusListSong(1));
    EXPECT_FALSE(hub->canContinue());
    EXPECT_FALSE(hub->isInitPlayerCoin());
    EXPECT_TRUE(hub->getListSongsExtra().empty());
    EXPECT_TRUE(hub->getListNewSongs().empty());
    EXPECT_TRUE(hub->getListLastSongsUnlock().empty());
    EXPECT_FALSE(hub->getSongInfo("s").has_value());
}

// Each flag under its stored key, read with the test its key calls for.
TEST_F(GameDataManagerTest, FlagsApplyTheirOwnReaderTest) {
    struct Case {
        const char* key;
        int stored;
        std::function<bool(GameDataManager&)> read;
        bool expected;
    };
    const std::vector<Case> cases = {
        {"music", 2, [](GameDataManager& h) { return h.isMusicEnale(); }, false},
        {"music", 0, [](GameDataManager& h) { return h.isMusicEnale(); }, false},
        {"sound", 2, [](GameDataManager& h) { return h.isSoundEnale(); }, false},
        {"sound", 1, [](GameDataManager& h) { return h.isSoundEnale(); }, true},
        {"tutorial", 2, [](GameDataManager& h) { return h.isTutorial(); }, false},
        {"is_banned", 2, [](GameDataManager& h) { return h.isBanned(); }, false},
        {"is_banned", 1, [](GameDataManager& h) { return h.isBanned(); }, true},
        {"unlock_ball_7", 2, [](GameDataManager& h) { return h.isUnlockBall(7); }, false},
        {"unlock_song_x", 2, [](GameDataManager& h) { return h.isSongUnlock("x"); }, true},
        {"unlock_song_x", -1, [](GameDataManager& h) { return h.isSongUnlock("x"); }, false},
        {"favorite_song_x", 5, [](GameDataManager& h) { return h.isFavoriteSong("x"); }, true},
        {"click_ads_12", -1, [](GameDataManager& h) { return h.isClickAdsID(12); }, true},
        {"click_ads_12", 0, [](GameDataManager& h) { return h.isClickAdsID(12); }, false},
        {"init_player_coin_status", 2, [](GameDataManager& h) { return h.isInitPlayerCoin(); },
         true},
        {"setup_song_data_version", 4,
         [](GameDataManager& h) { return h.isSetupStatusListSong(3); }, true},
        {"setup_song_data_version", 2,
         [](GameDataManager& h) { return h.isSetupStatusListSong(3); }, false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(prefs().setInt(c.key, c.stored));
        EXPECT_EQ(c.read(*hub), c.expected) << c.key << " = " << c.stored;
    }
}

// Setters write exactly these names and values: other stores of the same data read them.
TEST_F(GameDataManagerTest, SettersWriteTheKnownKeys) {
    struct Case {
        std::function<void(GameDataManager&)> write;
        const char* key;
        int expected;
    };
    const std::vector<Case> cases = {
        {[](GameDataManager& h) { h.saveMusicSetting(false); }, "music", 0},
        {[](GameDataManager& h) { h.saveSoundSetting(true); }, "sound", 1},
        {[](GameDataManager& h) { h.setSongStatus("a", 1); }, "unlock_song_a", 1},
        {[](GameDataManager& h) { h.setNumberAdsOfSong("a", 2); }, "ads_song_a", 2},
        {[](GameDataManager& h) { h.setFavoriteSong("a", 1); }, "favorite_song_a", 1},
        {[](GameDataManager& h) { h.countTotalNumberSongUnlock(); }, "total_number_song_unlock", 1},
        {[](GameDataManager& h) { h.setupStatusListSong(5); }, "setup_song_data_version", 5},
        {[](GameDataManager& h) { h.setListSongVersion(3); }, "list_song_version", 3},
        {[](GameDataManager& h) { h.setNumberSongClient(60); }, "number_song_client", 60},
        {[](GameDataManager& h) { h.setTutorial(1); }, "tutorial", 1},
        {[](GameDataManager& h) { h.saveBallSelected(4); }, "ball_id", 4},
        {[](GameDataManager& h) { h.unLockBall(4); }, "unlock_ball_4", 1},
        {[](GameDataManager& h) { h.addDiamond(25); }, "num_diamond", 25},
        {[](GameDataManager& h) { h.setClickAdsID(9, 1); }, "click_ads_9", 1},
        {[](GameDataManager& h) { h.setBannedStatus(1); }, "is_banned", 1},
        {[](GameDataManager& h) { h.saveHighScore("a", 10); }, "high_score_a", 10},
        {[](GameDataManager& h) { h.saveHighScoreStar("a", 2); }, "high_score_star_a", 2},
        {[](GameDataManager& h) { h.addPlayerCoin(7); }, "player_coin", 7},
        {[](GameDataManager& h) { h.setInitPlayerCoinStatus(1); }, "init_player_coin_status", 1},
    };
    for (const Case& c : cases) {
        c.write(*hub);
        EXPECT_EQ(prefs().getInt(c.key, -99), c.expected) << c.key;
    }
    hub->setLastSongID("b");
    hub->setGameConfig("{}");
    hub->setPushPlayerID("p1");
    hub->saveGameData("g");
    hub->setSongName("a", "Name");
    hub->setSingerName("a", "Singer");
    hub->setSongInfo("a", R"({"song_name":"N"})");
    EXPECT_EQ(prefs().getString("last_song_id"), "b");
    EXPECT_EQ(prefs().getString("game_config"), "{}");
    EXPECT_EQ(prefs().getString("one_signal_player_id"), "p1");
    EXPECT_EQ(prefs().getString("game_data"), "g");
    EXPECT_EQ(prefs().getString("song_name_a"), "Name");
    EXPECT_EQ(prefs().getString("singer_name_a"), "Singer");
    EXPECT_EQ(prefs().getString("song_info_a"), R"({"song_name":"N"})");
    EXPECT_TRUE(hub->canContinue());
}

TEST_F(GameDataManagerTest, BestScoresAndStarsOnlyRise) {
    EXPECT_TRUE(hub->saveHighScore("s", 100));
    EXPECT_FALSE(hub->saveHighScore("s", 100));
    EXPECT_FALSE(hub->saveHighScore("s", 50));
    EXPECT_EQ(hub->getHighScore("s"), 100);

    EXPECT_TRUE(hub->saveHighScoreStar("s", 5));
    EXPECT_EQ(prefs().getInt("high_score_star_s"), 3);
    EXPECT_FALSE(hub->saveHighScoreStar("s", 3));

    EXPECT_TRUE(hub->saveHighNumber(4));
    EXPECT_FALSE(hub->saveHighNumber(4));
    EXPECT_FALSE(hub->saveHighNumber(2));
    EXPECT_TRUE(hub->saveHighNumber(9));
    EXPECT_EQ(hub->getHighNumber(), 9);
}

TEST_F(GameDataManagerTest, ExtraSongsAppendInArrivalOrderAndRaiseTheRecentFlag) {
    EXPECT_TRUE(hub->getListSongsExtra().empty());
    hub->addSongExtra("n1");
    EXPECT_EQ(prefs().getString("list_song_extra_id"), "n1");
    EXPECT_EQ(prefs().getInt("recent_add_new_songs"), 1);
    prefs().deleteKey("recent_add_new_songs");
    hub->addSongExtra("n2");
    EXPECT_EQ(prefs().getString("list_song_extra_id"), "n1,n2");
    EXPECT_EQ(prefs().getInt("recent_add_new_songs"), 1);
    EXPECT_EQ(hub->getListSongsExtra(), (Ids{"n1", "n2"}));
}

TEST_F(GameDataManagerTest, LastSongsUnlockKeepsTheTwoNewest) {
    hub->setLastSongsUnlock("a");
    EXPECT_EQ(prefs().getString("last_songs_unlock"), "a");
    hub->setLastSongsUnlock("b");
    hub->setLastSongsUnlock("c");
    EXPECT_EQ(prefs().getString("last_songs_unlock"), "b,c");
    EXPECT_EQ(hub->getListLastSongsUnlock(), (Ids{"b", "c"}));
    // A damaged longer list loses only its oldest entry, as the rule says.
    hub->setListLastSongsUnlock("w,x,y");
    hub->setLastSongsUnlock("z");
    EXPECT_EQ(prefs().getString("last_songs_unlock"), "x,y,z");
}

TEST_F(GameDataManagerTest, ListsReadBackWithoutEmptyIds) {
    const std::vector<std::pair<std::string, Ids>> cases = {
        {"", {}},
        {"a", {"a"}},
        {"a,b,c", {"a", "b", "c"}},
        {",", {}},
        {"a,,b", {"a", "b"}},
        {",a,", {"a"}},
        {"a b,c", {"a b", "c"}},
    };
    for (const auto& [text, ids] : cases) {
        hub->setListNewSong(text);
        hub->setListSongsExtra(text);
        hub->setListLastSongsUnlock(text);
        EXPECT_EQ(hub->getListNewSongs(), ids) << '"' << text << '"';
        EXPECT_EQ(hub->getListSongsExtra(), ids) << '"' << text << '"';
        EXPECT_EQ(hub->getListLastSongsUnlock(), ids) << '"' << text << '"';
    }
}

// Ids come from the network; each must keep its own keys, whatever its characters.
TEST_F(GameDataManagerTest, PerSongKeysKeepUnusualIdsApart) {
    const Ids ids = {"a", "a,b", "it's", "a b", "%_*?", "曲ü", "x\"; DROP TABLE preferences;--"};
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const int n = static_cast<int>(i) + 1;
        hub->saveHighScore(ids[i], n * 10);
        hub->setNumberAdsOfSong(ids[i], n);
        hub->setSongName(ids[i], "name " + ids[i]);
    }
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const int n = static_cast<int>(i) + 1;
        EXPECT_EQ(hub->getHighScore(ids[i]), n * 10) << ids[i];
        EXPECT_EQ(hub->getNumberAdsOfSong(ids[i]), n) << ids[i];
        EXPECT_EQ(hub->getSongName(ids[i]), "name " + ids[i]) << ids[i];
        EXPECT_TRUE(prefs().hasKey("high_score_" + ids[i])) << ids[i];
    }
}

TEST_F(GameDataManagerTest, ProgressSurvivesANewEngineOnTheSameFolder) {
    hub->saveHighScore("s", 321);
    hub->saveHighScoreStar("s", 2);
    hub->setSongStatus("s", 1);
    hub->addDiamond(40);
    hub->saveMusicSetting(false);
    hub->setLastSongID("s");
    hub->addSongExtra("n1");

    engine::EngineOptions options;
    options.dataFolder = test.dataFolder();
    options.contentRoots = {test.contentFolder()};
    options.audio = engine::AudioMode::None;
    engine::Engine second(options);
    GameDataManager* reopened =
        second.scene().createObject("GameDataManager").addComponent<GameDataManager>();
    EXPECT_EQ(reopened->getHighScore("s"), 321);
    EXPECT_EQ(reopened->getHighScoreStar("s"), 2);
    EXPECT_TRUE(reopened->isSongUnlock("s"));
    EXPECT_EQ(reopened->getNumDiamond(), 40);
    EXPECT_FALSE(reopened->isMusicEnale());
    EXPECT_EQ(reopened->getLastSongID(), "s");
    EXPECT_EQ(reopened->getListSongsExtra(), (Ids{"n1"}));
}

TEST_F(GameDataManagerTest, DamagedValuesReadAsDefaultsAndLoseNothingElse) {
    hub->saveHighScore("kept", 77);
    hub->addDiamond(5);
    engine::LogCapture log;

    ASSERT_TRUE(prefs().setInt("high_score_star_neg", -2));
    ASSERT_TRUE(prefs().setInt("high_score_star_big", 9));
    ASSERT_TRUE(prefs().setString("high_score_text", "lots"));
    ASSERT_TRUE(prefs().setInt("high_score_neg", -5));
    ASSERT_TRUE(prefs().setInt("ads_song_neg", -3));
    ASSERT_TRUE(prefs().setString("music", "on"));
    ASSERT_TRUE(prefs().setInt("last_song_id", 12));
    ASSERT_TRUE(prefs().setInt("number_song_client", -1));
    ASSERT_TRUE(prefs().setInt("list_song_version", -4));
    ASSERT_TRUE(prefs().setInt("total_number_song_unlock", -8));
    ASSERT_TRUE(prefs().setFloat("list_song_extra_id", 1.5f));

    EXPECT_EQ(hub->getHighScoreStar("neg"), 0);
    EXPECT_EQ(hub->getHighScoreStar("big"), 3);
    EXPECT_EQ(hub->getHighScore("text"), 0);
    EXPECT_EQ(hub->getHighScore("neg"), 0);
    EXPECT_TRUE(hub->saveHighScore("neg", 1));
    EXPECT_EQ(hub->getNumberAdsOfSong("neg"), 0);
    EXPECT_TRUE(hub->isMusicEnale());
    EXPECT_EQ(hub->getLastSongID(), "first_song");
    EXPECT_EQ(hub->getNumberSongClient(), 40);
    EXPECT_EQ(hub->getListSongVersion(), 1);
    EXPECT_EQ(hub->getTotalNumberSongUnlock(), 0);
    EXPECT_TRUE(hub->getListSongsExtra().empty());
    hub->addSongExtra("n1");
    EXPECT_EQ(hub->getListSongsExtra(), (Ids{"n1"}));

    hub->setSongInfo("blank", "");
    const std::vector<std::string> badInfo = {"not json", "[1,2]", "\"text\"", "42", "{\"a\":"};
    for (const std::string& text : badInfo) {
        hub->setSongInfo("bad", text);
        EXPECT_FALSE(hub->getSongInfo("bad").has_value()) << text;
    }
    EXPECT_FALSE(hub->getSongInfo("blank").has_value());
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "song info of \"bad\""));

    hub->setSongInfo("good", R"({"song_name":"Tune","singer_name":"Voice"})");
    const auto info = hub->getSongInfo("good");
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->value("song_name", ""), "Tune");

    EXPECT_EQ(hub->getHighScore("kept"), 77);
    EXPECT_EQ(hub->getNumDiamond(), 5);
}

// The walk over every song reads each kind of key once; it must give what the getters give,
// for ids that share a start, values out of range and values of the wrong type.
TEST_F(GameDataManagerTest, ReadingEverySongAtOnceGivesWhatTheGettersGive) {
    const Ids songs = {"a", "ab", "b", "star_a", "fresh"};
    hub->saveHighScoreStar("a", 2);
    prefs().setInt("high_score_star_ab", 7);
    prefs().setInt("high_score_star_b", -4);
    hub->saveHighScore("star_a", 900);  // "high_score_star_a": a score, read as stars too
    hub->setSongStatus("a", 1);
    hub->setSongStatus("ab", 5);
    hub->setSongStatus("b", -1);
    prefs().setString("unlock_song_star_a", "1");
    hub->setNumberAdsOfSong("ab", 2);
    hub->setNumberAdsOfSong("b", -3);
    hub->setFavoriteSong("b", 1);
    prefs().setFloat("favorite_song_a", 1.0f);
    hub->setFavoriteSong("unlisted", 1);

    tonkerel::SongPositions positions;
    for (std::size_t i = 0; i < songs.size(); ++i)
        positions.emplace(songs[i], i);
    const tonkerel::SongProgressTable all = hub->readSongProgress(
        positions, songs.size(),
        tonkerel::SongProgressTable::kStars | tonkerel::SongProgressTable::kUnlock |
            tonkerel::SongProgressTable::kAds | tonkerel::SongProgressTable::kFavourite);
    ASSERT_EQ(all.size(), songs.size());
    for (std::size_t i = 0; i < songs.size(); ++i) {
        const std::string& id = songs[i];
        EXPECT_EQ(all[i].stars, hub->getHighScoreStar(id)) << id;
        EXPECT_EQ(all[i].unlocked, hub->isSongUnlock(id)) << id;
        EXPECT_EQ(all[i].ads, hub->getNumberAdsOfSong(id)) << id;
        EXPECT_EQ(all[i].favourite, hub->isFavoriteSong(id)) << id;
    }
    // Only the kinds asked for are read.
    const tonkerel::SongProgressTable locks =
        hub->readSongProgress(positions, songs.size(), tonkerel::SongProgressTable::kUnlock);
    EXPECT_TRUE(locks[1].unlocked);
    EXPECT_EQ(locks[0].stars, 0);
}

TEST_F(GameDataManagerTest, DiamondsAndCoinsAddWithoutWrapping) {
    EXPECT_EQ(hub->addDiamond(10), 10);
    EXPECT_EQ(hub->addDiamond(-15), -5);  // the shop checks the balance, the store does not
    EXPECT_EQ(hub->getNumDiamond(), -5);
    hub->addDiamond(-hub->getNumDiamond());
    EXPECT_EQ(hub->addDiamond(2147483647), 2147483647);
    EXPECT_EQ(hub->addDiamond(1), 2147483647);
    hub->setPlayerCoin(3);
    hub->addPlayerCoin(4);
    EXPECT_EQ(hub->getPlayerCoin(), 7);
}

class FakeBackendClient : public engine::Component {};

// Created on an inactive object, the hub starts up when the object is switched on, once its
// scene references are assigned.
TEST(GameDataManagerStartup, RunsItsStepsInOrderAndHoldsTheBackendOnTheFirstLaunch) {
    testsupport::TestEngine test;
    for (int launch = 1; launch <= 2; ++launch) {
        std::vector<std::string> steps;
        engine::GameObject& object = test.scene().createObject("GameDataManager");
        object.setActive(false);
        GameDataManager* hub = object.addComponent<GameDataManager>();
        FakeBackendClient* backend = object.addComponent<FakeBackendClient>();
        hub->backendClient = backend;
        hub->initBackend = [&] {
            steps.push_back("init backend, instance " +
                            std::string(GameDataManager::instance() == hub ? "set" : "unset"));
        };
        hub->setupSongStatus = [&] {
            steps.push_back("song set-up, launches " +
                            std::to_string(tonkerel::PlayCounter::getNumberTimePlayGame()));
        };
        object.setActive(true);

        EXPECT_EQ(steps, (Ids{"init backend, instance set",
                              "song set-up, launches " + std::to_string(launch)}));
        EXPECT_EQ(backend->enabled(), launch > 1) << "launch " << launch;
        test.scene().destroyImmediate(object);
    }
    EXPECT_EQ(GameDataManager::instance(), nullptr);
}

}  // namespace
