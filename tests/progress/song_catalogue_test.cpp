/*
 * Checks how the song catalogue joins stored extra songs with the built-in table, finds and
 * unlocks songs, and sets up lock states. Each test gives it a GameDataManager, which keeps the
 * persistent state, and a pointer to the loaded table, then calls the catalogue and reads the
 * outcome back through either of them or the preferences. Since the merged list is cached, tests
 * that add songs also depend on the new-songs flag for a rebuild. Unlock prices depend on how many
 * songs were earned before, so the stored total has to be set before a play is simulated.
 */
#include "progress/song_catalogue.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/platform/preferences.h"
#include "progress/game_data_manager.h"
#include "progress/song_data.h"
#include "tests/support/test_engine.h"

namespace {

using tonkerel::GameDataManager;
using tonkerel::Song;
using tonkerel::SongCatalogue;
using tonkerel::SongData;
using Ids = std::vector<std::string>;

// Six built-in songs, s0 (the free one) to s5.
constexpr const char* kTable = R"({"songs": [
    {"id": "s0", "songName": "Song 0", "singer": "Singer 0"}, {"id": "s1"}, {"id": "s2"},
    {"id": "s3"}, {"id": "s4"}, {"id": "s5"}]})";

// Writes the six-song table into the engine's content folder and loads it.
SongData loadTable(testsupport::TestEngine& test) {
    test.writeContent("song_table.json", kTable);
    return SongData::load(test.engine().resources());
}

// The pointer does not own the component, which belongs to an object in the test's scene, so it
// must not be used after that engine is gone.
GameDataManager* makeHub(testsupport::TestEngine& test) {
    return test.scene().createObject("GameDataManager").addComponent<GameDataManager>();
}

Ids idsOf(const std::vector<Song>& songs) {
    Ids ids;
    for (const Song& song : songs)
        ids.push_back(song.id);
    return ids;
}

// Member order matters here: the table is loaded through the engine and the hub lives in its
// scene, and the catalogue refers to both, so it is declared last and destroyed first.
class SongCatalogueTest : public ::testing::Test {
protected:
    Ids unlockedIds() { return idsOf(catalogue.getListSongUnLocked()); }
    void unlock(const Ids& ids) {
        for (const std::string& id : ids)
            hub->setSongStatus(id, 1);
    }
    void addExtra(const std::string& id, const std::string& name, const std::string& singer) {
        // The JSON is joined from raw text, so an argument holding a quote or a backslash would
        // produce an entry that does not parse.
        hub->setSongInfo(id, R"({"song_id": ")" + id + R"(", "song_name": ")" + name +
                                 R"(", "singer_name": ")" + singer + R"("})");
        hub->addSongExtra(id);
    }

    testsupport::TestEngine test;
    SongData data = loadTable(test);
    GameDataManager* hub = makeHub(test);
    SongCatalogue catalogue{*hub, &data};
};

TEST_F(SongCatalogueTest, ExtraSongsComeFirstNewestFirstWithTheirStoredNames) {
    addExtra("a", "Song A", "Singer A");
    addExtra("b", "Song B", "Singer B");
    hub->setSongStatus("b", 1);
    const std::vector<Song>& list = catalogue.listSongsFromData();
    EXPECT_EQ(idsOf(list), (Ids{"b", "a", "s0", "s1", "s2", "s3", "s4", "s5"}));
    EXPECT_EQ(list[0].songName, "Song B");
    EXPECT_EQ(list[0].singer, "Singer B");
    EXPECT_EQ(list[0].fileId, "b");
    EXPECT_TRUE(list[0].unlock);
    EXPECT_FALSE(list[1].unlock);
    EXPECT_EQ(list[2].songName, "Song 0");
}

TEST_F(SongCatalogueTest, ExtraSongsWithoutUsableEntriesOrAlreadyListedAreHandled) {
    hub->setSongInfo("damaged", "{not json");
    // The stored order is oldest first and the listing reverses it. The second no_info is dropped
    // and the first keeps its place, so damaged comes out ahead of no_info; s3 stays at its
    // built-in position.
    hub->setListSongsExtra("no_info,damaged,s3,no_info");
    engine::LogCapture log;
    const std::vector<Song>& list = catalogue.listSongsFromData();
    EXPECT_EQ(idsOf(list), (Ids{"damaged", "no_info", "s0", "s1", "s2", "s3", "s4", "s5"}));
    // Without a readable entry the id stands in for the song name, and the singer is left empty.
    EXPECT_EQ(list[0].songName, "damaged");
    EXPECT_EQ(list[1].singer, "");
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "\"s3\" already listed"));
}

TEST_F(SongCatalogueTest, TheCacheIsRebuiltOnlyWhileNewSongsWaitToBeShown) {
    EXPECT_EQ(catalogue.listSongsFromData().size(), 6u);
    // Written without the new-songs flag: the cached list stands.
    hub->setListSongsExtra("quiet");
    EXPECT_EQ(catalogue.listSongsFromData().size(), 6u);
    // Unlike the plain list setter, adding an extra through this helper raises the flag. The
    // rebuild then picks up "quiet" as well, giving 6 + 2 = 8 songs.
    addExtra("loud", "Loud", "");
    EXPECT_EQ(idsOf(catalogue.listSongsFromData()).front(), "loud");
    EXPECT_EQ(catalogue.listSongsFromData().size(), 8u);
    // The song list clears the flag once it has shown them; later extras wait for a rebuild.
    test.engine().preferences().deleteKey("recent_add_new_songs");
    hub->setListSongsExtra("quiet,loud,later");
    EXPECT_EQ(catalogue.listSongsFromData().size(), 8u);
}

TEST_F(SongCatalogueTest, SearchesWalkTheCatalogueInOrder) {
    addExtra("x", "X", "");
    ASSERT_TRUE(catalogue.getSongByID("s2").has_value());
    EXPECT_EQ(catalogue.getSongByID("s2")->id, "s2");
    EXPECT_FALSE(catalogue.getSongByID("S2").has_value());
    // Neighbours are taken from the merged list, so stepping back from the first built-in song
    // reaches the extra one.
    EXPECT_EQ(catalogue.getPreviousSong("s0")->id, "x");
    EXPECT_FALSE(catalogue.getPreviousSong("x").has_value());
    EXPECT_EQ(catalogue.getNextSong("x")->id, "s0");
    EXPECT_FALSE(catalogue.getNextSong("s5").has_value());
    EXPECT_FALSE(catalogue.getNextSong("unknown").has_value());
    EXPECT_FALSE(catalogue.getPreviousSong("unknown").has_value());

    unlock({"x", "s0", "s3"});
    EXPECT_EQ(unlockedIds(), (Ids{"x", "s0", "s3"}));
    EXPECT_EQ(idsOf(catalogue.getListSongLocked()), (Ids{"s1", "s2", "s4", "s5"}));
    // The search starts after the given song, skips open ones and stops at the requested count.
    // From s2 with a count of 5, s3 is already open, which leaves s4 and s5.
    EXPECT_EQ(catalogue.getListSongIDToUnlock("s0", 2), (Ids{"s1", "s2"}));
    EXPECT_EQ(catalogue.getListSongIDToUnlock("s2", 5), (Ids{"s4", "s5"}));
    EXPECT_EQ(catalogue.getListSongIDToUnlock("s2", 0), Ids{});
    EXPECT_EQ(catalogue.getListSongIDToUnlock("unknown", 2), Ids{});
    unlock({"s4", "s5"});
    // The search does not wrap round: s1 and s2 are still locked, but they lie before s3.
    EXPECT_EQ(catalogue.getListSongIDToUnlock("s3", 2), Ids{});
}

TEST_F(SongCatalogueTest, FirstSongLockIsTheIndexBeforeTheFirstLockedSong) {
    // With s0 and s1 open, the first locked index is 2 and the result is 1. With nothing open the
    // index is 0 and the result stays at 0 instead of -1. Zero is also the answer when every song
    // is open, so it cannot tell these cases apart.
    const struct {
        Ids unlocked;
        int expected;
    } cases[] = {
        {{}, 0},           {{"s0"}, 0},
        {{"s0", "s1"}, 1}, {{"s0", "s1", "s2", "s3", "s4"}, 4},
        {{"s1", "s2"}, 0}, {{"s0", "s1", "s2", "s3", "s4", "s5"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.unlocked));
        // The hub keeps its state between cases, so every song is locked again first.
        for (const Song& song : data.listSong())
            hub->setSongStatus(song.id, 0);
        unlock(c.unlocked);
        EXPECT_EQ(catalogue.getFirstSongLock(), c.expected);
    }
}

TEST(SongCatalogueThresholdTest, FirstUnlockIsCheapThenThePriceStays) {
    // The price steps up once, when the earned count goes from 0 to 1; a negative count is priced
    // like 0.
    const struct {
        int earned, ads, stars;
    } cases[] = {{-1, 1, 1},    {0, 1, 1},     {1, 3, 2},         {2, 3, 2},
                 {99998, 3, 2}, {99999, 3, 2}, {2147483647, 3, 2}};
    for (const auto& c : cases) {
        EXPECT_EQ(SongCatalogue::getNumberAdsNeedToUnLock(c.earned), c.ads) << c.earned;
        EXPECT_EQ(SongCatalogue::getNumberStarNeedToUnLock(c.earned), c.stars) << c.earned;
    }
}

TEST_F(SongCatalogueTest, HasSongDataForBuiltInAndDownloadedLevels) {
    test.writeData("fetched.json", "{}");
    EXPECT_TRUE(catalogue.hasSongData("s0"));
    EXPECT_TRUE(catalogue.hasSongData("s5"));
    EXPECT_TRUE(catalogue.hasSongData("fetched"));
    EXPECT_FALSE(catalogue.hasSongData("elsewhere"));
    EXPECT_FALSE(catalogue.hasSongData("../data/fetched"));
}

// A play on `song` with the store holding `total` earned unlocks, the song's best `before`
// and songs s0 to s2 open; what it opens and the total afterwards.
TEST(SongCatalogueUnlockTest, UnlockAfterPlayOpensSongsByStarsEarned) {
    // A play opens songs when its stars reach the price and the earlier best had not. With a total
    // of 1 the price is two stars: a best of 1 followed by 2 stars opens s3, while a best of 2
    // followed by 3 stars opens nothing. The search begins after the played song, so playing s4
    // opens s5 and leaves s3 locked.
    const struct {
        const char* name;
        int total;
        int before;
        const char* song;
        int stars;
        Ids opened;
    } cases[] = {
        {"first unlock needs one star", 0, 0, "s2", 1, {"s3"}},
        {"first unlock, no star", 0, 0, "s2", 0, {}},
        {"later unlocks need two stars", 1, 0, "s2", 1, {}},
        {"two stars after an unlock", 1, 0, "s2", 2, {"s3"}},
        {"three stars open two", 1, 0, "s2", 3, {"s3", "s4"}},
        {"three stars on the first unlock open two", 0, 0, "s2", 3, {"s3", "s4"}},
        {"best already paid: replay opens nothing", 1, 2, "s2", 3, {}},
        {"best below the price, now reached", 1, 1, "s2", 2, {"s3"}},
        {"skips open songs", 0, 0, "s0", 3, {"s3", "s4"}},
        {"near the end opens what is left", 0, 0, "s4", 3, {"s5"}},
        {"unknown song", 0, 0, "zz", 3, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Totals and best stars persist, so each case needs its own engine.
        testsupport::TestEngine fresh;
        const SongData table = loadTable(fresh);
        GameDataManager* gdm = makeHub(fresh);
        SongCatalogue songs(*gdm, &table);
        for (const char* id : {"s0", "s1", "s2"})
            gdm->setSongStatus(id, 1);
        gdm->setTotalNumberSongUnlock(c.total);
        gdm->saveHighScoreStar(c.song, c.before);

        EXPECT_EQ(songs.unlockAfterPlay(c.song, c.stars), c.opened);
        // The total grows by the number of songs opened, not by the stars earned.
        EXPECT_EQ(gdm->getTotalNumberSongUnlock(), c.total + static_cast<int>(c.opened.size()));
        // The best is kept as a maximum even when nothing opens, including for the unknown id.
        EXPECT_EQ(gdm->getHighScoreStar(c.song), std::max(c.before, c.stars));
        for (const std::string& id : c.opened)
            EXPECT_TRUE(gdm->isSongUnlock(id)) << id;
        if (!c.opened.empty()) {
            EXPECT_EQ(gdm->getListLastSongsUnlock(), c.opened);
        }
    }
}

TEST_F(SongCatalogueTest, FreshInstallSetUpOpensOnlyTheFreeSongAndRunsOnce) {
    catalogue.initSongStatus();
    EXPECT_EQ(unlockedIds(), (Ids{"s0"}));
    EXPECT_EQ(test.engine().preferences().getInt("setup_song_data_version", 0), 13);
    // The free song does not count as earned, so the next unlock still has the first, cheaper
    // price.
    EXPECT_EQ(hub->getTotalNumberSongUnlock(), 0);

    // Three stars would pay for s3 if set-up ran again; the stored version 13 prevents that.
    hub->saveHighScoreStar("s3", 3);
    catalogue.initSongStatus();
    EXPECT_EQ(unlockedIds(), (Ids{"s0"}));
}

TEST_F(SongCatalogueTest, SetUpOfAnOlderStoreOpensWhatItsStarsAndAdsPaidFor) {
    // s1 has two stars: it and s2 after it open. s3 was open already. s4 had three ads
    // watched, s5 only one (the price is 3 by then).
    hub->saveHighScoreStar("s1", 2);
    hub->setSongStatus("s3", 1);
    hub->setNumberAdsOfSong("s4", 3);
    hub->setNumberAdsOfSong("s5", 1);
    catalogue.initSongStatus();
    EXPECT_EQ(unlockedIds(), (Ids{"s0", "s1", "s2", "s3", "s4"}));
}

TEST_F(SongCatalogueTest, SetUpIsSkippedForAStoreAlreadyAtThisVersion) {
    // A stored version above 13 also counts as done, so not even the free song is opened.
    hub->setupStatusListSong(14);
    catalogue.initSongStatus();
    EXPECT_TRUE(unlockedIds().empty());
}

TEST_F(SongCatalogueTest, SetUpWithoutASongTableLogsAndIsNotRetried) {
    SongCatalogue bare(*hub, nullptr);
    engine::LogCapture log;
    bare.initSongStatus();
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Song Data is null"));
    // The version is recorded although no song could be set up, so later calls skip the work.
    EXPECT_TRUE(hub->isSetupStatusListSong(13));
    EXPECT_TRUE(bare.listSongsFromData().empty());
}

TEST_F(SongCatalogueTest, MergeNewSongsStoresEntriesAndAddsOnlyNewExtras) {
    addExtra("old", "Old", "");
    const nlohmann::json answer = nlohmann::json::parse(R"({"list_songs": [
        {"song_id": "n1", "song_name": "New 1", "singer_name": "One"},
        {"song_id": "s2", "song_name": "Built in"},
        {"song_name": "no id"},
        {"song_id": "old", "song_name": "Old again"},
        {"song_id": "n2", "song_name": "New 2"}]})");
    // The entry without an id is skipped. The other four are stored and listed as new, but s2 is
    // built in and "old" is already an extra, so just n1 and n2 join the extras.
    catalogue.mergeNewSongs(answer, 7);
    EXPECT_EQ(hub->getListSongsExtra(), (Ids{"old", "n1", "n2"}));
    EXPECT_EQ(hub->getListNewSongs(), (Ids{"n1", "s2", "old", "n2"}));
    EXPECT_EQ(hub->getListSongVersion(), 7);
    EXPECT_EQ((*hub->getSongInfo("s2"))["song_name"], "Built in");
    EXPECT_EQ(idsOf(catalogue.listSongsFromData()),
              (Ids{"n2", "n1", "old", "s0", "s1", "s2", "s3", "s4", "s5"}));
    EXPECT_EQ(catalogue.getSongByID("n1")->singer, "One");

    engine::LogCapture log;
    catalogue.mergeNewSongs(nlohmann::json::parse(R"({"error": true})"), 9);
    // An answer without list_songs leaves the stored version at 7 instead of moving it to 9.
    EXPECT_EQ(hub->getListSongVersion(), 7);
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "list_songs"));
}

TEST_F(SongCatalogueTest, RandomUnlockPicksOnlyLockedSongsAndTellsTheScreens) {
    std::vector<std::string> pending;
    int shown = 0;
    int reloads = 0;
    catalogue.setPendingUnlock = [&](const std::string& id) { pending.push_back(id); };
    catalogue.showUnlockScreen = [&] { ++shown; };
    catalogue.reloadSongList = [&] { ++reloads; };
    unlock({"s0", "s2", "s4"});

    std::set<std::string> opened;
    for (int i = 0; i < 3; ++i) {
        // The argument decides whether the unlock screen is shown, so three draws show it once,
        // while the pending and reload callbacks run each time.
        const std::optional<std::string> id = catalogue.unlockRandomSong(i == 0);
        ASSERT_TRUE(id.has_value());
        EXPECT_TRUE(opened.insert(*id).second) << *id << " opened twice";
    }
    EXPECT_EQ(opened, (std::set<std::string>{"s1", "s3", "s5"}));
    EXPECT_EQ(std::set<std::string>(pending.begin(), pending.end()), opened);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(reloads, 3);
    EXPECT_EQ(hub->getTotalNumberSongUnlock(), 3);
    // The list of last unlocks holds two ids, so the third draw pushes out the first.
    EXPECT_EQ(hub->getListLastSongsUnlock(), (Ids{pending[1], pending[2]}));

    // With no locked song left the call returns empty and runs neither the screen nor the reload
    // callback, even when asked to show the screen.
    EXPECT_FALSE(catalogue.unlockRandomSong(true).has_value());
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(reloads, 3);
}

// Over many seeds, every locked song can be drawn and no open one ever is.
TEST(SongCatalogueRandomTest, EveryLockedSongCanBeDrawn) {
    std::set<std::string> drawn;
    for (std::uint64_t seed = 1; seed <= 64; ++seed) {
        // A draw opens its song, so each seed starts on a new engine with the same three songs
        // locked.
        testsupport::TestEngine test(seed);
        const SongData table = loadTable(test);
        GameDataManager* gdm = makeHub(test);
        SongCatalogue songs(*gdm, &table);
        for (const char* id : {"s0", "s1", "s3"})
            gdm->setSongStatus(id, 1);
        drawn.insert(*songs.unlockRandomSong(false));
    }
    EXPECT_EQ(drawn, (std::set<std::string>{"s2", "s4", "s5"}));
}

}  // namespace
