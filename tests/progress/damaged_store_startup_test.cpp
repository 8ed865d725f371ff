// A launch on a store whose values were damaged (wrong types, negative counts, lists with empty
// ids, song entries that are not JSON): the hub's start-up and the catalogue set-up read every
// damaged value as its default or skip it, and keep every sound value as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/platform/preferences.h"
#include "progress/game_data_manager.h"
#include "progress/song.h"
#include "progress/song_catalogue.h"
#include "progress/song_data.h"
#include "tests/support/test_engine.h"

namespace {

using tonkerel::GameDataManager;
using tonkerel::Song;
using tonkerel::SongCatalogue;
using tonkerel::SongData;
using Ids = std::vector<std::string>;

Ids idsOf(const std::vector<Song>& songs) {
    Ids ids;
    for (const Song& song : songs)
        ids.push_back(song.id);
    return ids;
}

// What an earlier run stored and must still be there after the launch.
void storeSoundProgress(engine::Preferences& prefs) {
    prefs.setInt("high_score_s0", 500);
    prefs.setInt("high_score_star_s0", 2);
    prefs.setInt("unlock_song_s5", 1);
    prefs.setInt("favorite_song_s2", 1);
    prefs.setInt("num_diamond", 40);
    prefs.setInt("music", 0);
    prefs.setInt("ball_id", 3);
    prefs.setInt("unlock_ball_3", 1);
    prefs.setString("game_config", R"({"ads_rate": 2})");
    prefs.setInt("list_song_version", 3);
    prefs.setInt("number_time_play_game", 4);
    prefs.setString("song_info_y", R"({"song_id": "y", "song_name": "Why", "singer_name": "Wye"})");
}

// Values of the wrong type or out of range. Read as stored, several would open songs.
void storeDamagedValues(engine::Preferences& prefs) {
    prefs.setString("high_score_star_s1", "2");  // as a number: s2 would open after it
    prefs.setInt("high_score_star_s3", -3);
    prefs.setInt("ads_song_s3", -5);
    prefs.setString("ads_song_s4", "3");  // as a number: enough ads to open s4
    prefs.setFloat("unlock_song_s2", 1.5f);
    prefs.setString("setup_song_data_version", "13");
    prefs.setString("list_song_extra_id", ",y,,x,");
    prefs.setString("song_info_x", "{\"song_name\": \"cut");
    prefs.setString("recent_add_new_songs", "1");
    prefs.setString("last_song_id", "");
    prefs.setString("last_songs_unlock", ",,old,");
    prefs.setInt("total_number_song_unlock", -8);
}

TEST(DamagedStoreStartup, ReadsDamagedValuesAsDefaultsAndKeepsEverythingElse) {
    testsupport::TestEngine test;
    test.writeContent("song_table.json", R"({"songs": [{"id": "s0"}, {"id": "s1"}, {"id": "s2"},
        {"id": "s3"}, {"id": "s4"}, {"id": "s5"}]})");
    engine::Preferences& prefs = test.engine().preferences();
    storeSoundProgress(prefs);
    storeDamagedValues(prefs);

    // The main scene's start-up: the table, then the hub switched on with its set-up step.
    engine::LogCapture log;
    const SongData data = SongData::load(test.engine().resources());
    engine::GameObject& object = test.scene().createObject("GameDataManager");
    object.setActive(false);
    GameDataManager* hub = object.addComponent<GameDataManager>();
    hub->setDefaultSongId(data.builtInSongIds().front());
    SongCatalogue catalogue(*hub, &data);
    hub->setupSongStatus = [&] { catalogue.initSongStatus(); };
    object.setActive(true);
    const std::vector<Song>& list = catalogue.listSongsFromData();

    // The extra songs without their empty ids, newest first; the damaged entry named by its id.
    EXPECT_EQ(idsOf(list), (Ids{"x", "y", "s0", "s1", "s2", "s3", "s4", "s5"}));
    EXPECT_EQ(list[0].songName, "x");
    EXPECT_EQ(list[0].singer, "");
    EXPECT_EQ(list[1].songName, "Why");
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "song info of \"x\""));
    // The set-up ran (its stored version was unreadable) and opened only what sound values
    // paid for: the free song, the song after a two-star song, and the song already open.
    EXPECT_EQ(idsOf(catalogue.getListSongUnLocked()), (Ids{"s0", "s1", "s5"}));
    EXPECT_EQ(prefs.getInt("setup_song_data_version", 0), SongCatalogue::kSetupVersion);
    EXPECT_EQ(hub->getLastSongID(), "s0");
    EXPECT_EQ(hub->getTotalNumberSongUnlock(), 0);

    EXPECT_EQ(prefs.getInt("number_time_play_game"), 5);
    EXPECT_EQ(hub->getHighScore("s0"), 500);
    EXPECT_EQ(hub->getHighScoreStar("s0"), 2);
    EXPECT_TRUE(hub->isFavoriteSong("s2"));
    EXPECT_EQ(hub->getNumDiamond(), 40);
    EXPECT_FALSE(hub->isMusicEnale());
    EXPECT_EQ(hub->getBallSelected(), 3);
    EXPECT_TRUE(hub->isUnlockBall(3));
    EXPECT_EQ(hub->getGameConfig(), R"({"ads_rate": 2})");
    EXPECT_EQ(hub->getListSongVersion(), 3);
    // Reading never rewrites: the backend's damaged entry stays as it came.
    EXPECT_EQ(prefs.getString("song_info_x"), "{\"song_name\": \"cut");

    // The damaged store keeps working: a first-unlock play opens the next locked song, which
    // the damaged status had hidden, and the bookkeeping starts from clean values.
    EXPECT_EQ(catalogue.unlockAfterPlay("s1", 1), (Ids{"s2"}));
    EXPECT_TRUE(hub->isSongUnlock("s2"));
    EXPECT_EQ(hub->getTotalNumberSongUnlock(), 1);
    EXPECT_EQ(prefs.getString("last_songs_unlock"), "old,s2");
    hub->addSongExtra("z");
    EXPECT_EQ(idsOf(catalogue.listSongsFromData()).front(), "z");
    EXPECT_EQ(hub->getListSongsExtra(), (Ids{"y", "x", "z"}));
}

}  // namespace
