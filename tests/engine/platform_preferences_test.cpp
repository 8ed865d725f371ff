#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <csignal>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/preferences.h"
#include "tests/support/temp_dir.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::Preferences;

class PreferencesTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    std::filesystem::path file = dir / "preferences.db";
    std::unique_ptr<Preferences> prefs = Preferences::open(file);

    void SetUp() override { ASSERT_TRUE(prefs); }

    void reopen() {
        prefs.reset();
        prefs = Preferences::open(file);
        ASSERT_TRUE(prefs);
    }
};

// Keys that would break a store splicing them into SQL, and ordinary ones.
const std::string kKeys[] = {
    "best_score_12", "", "it's", "a\"; DROP TABLE preferences; --", std::string("nul\0key", 7),
    "ключ"};

TEST_F(PreferencesTest, StoresEachTypeAndReadsItBack) {
    for (const std::string& key : kKeys) {
        ASSERT_TRUE(prefs->setInt(key + "#i", INT_MIN));
        ASSERT_TRUE(prefs->setFloat(key + "#f", -0.125f));
        ASSERT_TRUE(prefs->setString(key + "#s", key + std::string("\0tail", 5)));
    }
    for (const std::string& key : kKeys) {
        EXPECT_EQ(prefs->getInt(key + "#i", 7), INT_MIN) << key;
        EXPECT_EQ(prefs->getFloat(key + "#f", 7.0f), -0.125f) << key;
        EXPECT_EQ(prefs->getString(key + "#s", "d"), key + std::string("\0tail", 5)) << key;
    }
    // The latest write wins, whatever type it has.
    prefs->setInt("diamonds", 5);
    prefs->setInt("diamonds", INT_MAX);
    EXPECT_EQ(prefs->getInt("diamonds"), INT_MAX);
    prefs->setString("diamonds", "lots");
    EXPECT_EQ(prefs->getString("diamonds"), "lots");
    EXPECT_EQ(prefs->getInt("diamonds", -1), -1);
}

TEST_F(PreferencesTest, WrongTypeReadsGiveTheDefaultAndHasKeySeesEveryType) {
    prefs->setInt("int", 3);
    prefs->setFloat("float", 0.5f);
    prefs->setString("text", "12");

    EXPECT_EQ(prefs->getFloat("int", 9.5f), 9.5f);
    EXPECT_EQ(prefs->getString("int", "d"), "d");
    EXPECT_EQ(prefs->getInt("float", 9), 9);
    EXPECT_EQ(prefs->getString("float", "d"), "d");
    EXPECT_EQ(prefs->getInt("text", 9), 9);
    EXPECT_EQ(prefs->getFloat("text", 9.5f), 9.5f);
    for (const char* key : {"int", "float", "text"})
        EXPECT_TRUE(prefs->hasKey(key)) << key;
}

TEST_F(PreferencesTest, MissingKeysReadAsDefaultsWithoutBeingCreated) {
    EXPECT_EQ(prefs->getInt("missing", 42), 42);
    EXPECT_EQ(prefs->getFloat("missing", 0.5f), 0.5f);
    EXPECT_EQ(prefs->getString("missing", "fallback"), "fallback");
    EXPECT_EQ(prefs->getInt("missing"), 0);
    EXPECT_EQ(prefs->getString("missing"), "");
    EXPECT_FALSE(prefs->hasKey("missing"));
}

TEST_F(PreferencesTest, DeletesOneKeyOrAll) {
    prefs->setInt("a", 1);
    prefs->setString("b", "2");
    prefs->setFloat("c", 3.0f);

    EXPECT_TRUE(prefs->deleteKey("a"));
    EXPECT_TRUE(prefs->deleteKey("never-there"));
    EXPECT_FALSE(prefs->hasKey("a"));
    EXPECT_EQ(prefs->getInt("a", -1), -1);
    EXPECT_TRUE(prefs->hasKey("b"));

    EXPECT_TRUE(prefs->deleteAll());
    EXPECT_FALSE(prefs->hasKey("b"));
    EXPECT_FALSE(prefs->hasKey("c"));
    prefs->setInt("a", 4);
    EXPECT_EQ(prefs->getInt("a"), 4);
}

TEST_F(PreferencesTest, ValuesSurviveReopening) {
    prefs->setInt("stars_7", 3);
    prefs->setFloat("musicVolume", 0.8f);
    prefs->setFloat("infinite", std::numeric_limits<float>::infinity());
    prefs->setFloat("nan", std::numeric_limits<float>::quiet_NaN());
    prefs->setString("list_favorite", "7,12,44");
    prefs->setInt("gone", 1);
    prefs->deleteKey("gone");
    reopen();

    EXPECT_EQ(prefs->getInt("stars_7"), 3);
    EXPECT_EQ(prefs->getFloat("musicVolume"), 0.8f);
    EXPECT_EQ(prefs->getFloat("infinite"), std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isnan(prefs->getFloat("nan")));
    EXPECT_EQ(prefs->getString("list_favorite"), "7,12,44");
    EXPECT_FALSE(prefs->hasKey("gone"));
}

// One walk along the keys: every integer under the prefix, no key that merely shares its start
// with another, and nothing of another type.
TEST_F(PreferencesTest, ReadsEveryIntegerUnderAPrefixInKeyOrder) {
    prefs->setInt("song_b", -2);
    prefs->setInt("song_a", 1);
    prefs->setInt("song_\xFF", 3);
    prefs->setInt("song_", 4);
    prefs->setString("song_c", "1");
    prefs->setFloat("song_d", 1.0f);
    prefs->setInt("song", 9);
    prefs->setInt("songs", 9);
    prefs->setInt("sonh_a", 9);
    prefs->setInt("\xFF\xFFtail", 5);
    const auto walk = [&](std::string_view prefix) {
        std::vector<std::pair<std::string, int>> seen;
        prefs->forEachInt(prefix, [&](std::string_view rest, int value) {
            seen.emplace_back(std::string(rest), value);
        });
        return seen;
    };
    using Seen = std::vector<std::pair<std::string, int>>;
    EXPECT_EQ(walk("song_"), (Seen{{"", 4}, {"a", 1}, {"b", -2}, {"\xFF", 3}}));
    EXPECT_EQ(walk("song_a"), (Seen{{"", 1}}));
    EXPECT_EQ(walk("\xFF"), (Seen{{"\xFFtail", 5}}));
    EXPECT_EQ(walk("none_"), Seen{});
    EXPECT_EQ(walk("").size(), 8u);
    // A write is seen by the next walk.
    prefs->setInt("song_a", 6);
    prefs->deleteKey("song_b");
    EXPECT_EQ(walk("song_"), (Seen{{"", 4}, {"a", 6}, {"\xFF", 3}}));
}

// Whatever the store syncs later, a write is read back at once, and flush() returns once all
// are on the disk; closing waits for them too.
TEST_F(PreferencesTest, WritesReadBackAtOnceAndFlushWaitsForTheDisk) {
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(prefs->setInt("count_" + std::to_string(i), i));
        ASSERT_EQ(prefs->getInt("count_" + std::to_string(i), -1), i);
    }
    prefs->flush();
    prefs->flush();
    reopen();
    EXPECT_EQ(prefs->getInt("count_49", -1), 49);
    std::unique_ptr<Preferences> memory = Preferences::open(":memory:");
    ASSERT_TRUE(memory);
    memory->setInt("a", 1);
    memory->flush();
    EXPECT_EQ(memory->getInt("a"), 1);
}

using PreferencesDeathTest = PreferencesTest;

TEST_F(PreferencesDeathTest, AWriteSurvivesAKillRightAfterTheCall) {
    // A connection must not cross a fork, so the child, like a second run of the game, opens
    // its own, and is killed right after the calls: no destructor, no close, no flush at exit.
    prefs.reset();
    EXPECT_EXIT(
        {
            std::unique_ptr<Preferences> store = Preferences::open(file);
            store->setInt("diamonds", 250);
            store->setString("list_unlocked", "1,2,3");
            std::raise(SIGKILL);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    reopen();
    EXPECT_EQ(prefs->getInt("diamonds"), 250);
    EXPECT_EQ(prefs->getString("list_unlocked"), "1,2,3");
}

TEST_F(PreferencesDeathTest, ABatchLandsWholeOrNotAtAll) {
    prefs->setInt("before", 1);
    prefs.reset();
    // Killed inside a batch: none of its writes, nothing else lost.
    EXPECT_EXIT(
        {
            std::unique_ptr<Preferences> store = Preferences::open(file);
            Preferences::Batch batch(*store);
            store->setInt("setup_done", 1);
            {
                Preferences::Batch inner(*store);
                store->setInt("song_a", 1);
            }
            // The inner batch's end commits nothing: the outer one is still open.
            std::raise(SIGKILL);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    reopen();
    EXPECT_EQ(prefs->getInt("before"), 1);
    EXPECT_FALSE(prefs->hasKey("setup_done"));
    EXPECT_FALSE(prefs->hasKey("song_a"));

    {
        Preferences::Batch batch(*prefs);
        prefs->setInt("setup_done", 1);
        EXPECT_EQ(prefs->getInt("setup_done"), 1);
    }
    reopen();
    EXPECT_EQ(prefs->getInt("setup_done"), 1);
}

TEST_F(PreferencesTest, AFileThatIsNotADatabaseIsMovedAsideAndReplaced) {
    prefs.reset();
    const std::string garbage(8192, '\x5a');
    dir.write("preferences.db", garbage);

    LogCapture log;
    prefs = Preferences::open(file);
    ASSERT_TRUE(prefs);
    EXPECT_TRUE(log.contains(LogLevel::Error, "preferences.db.corrupt"));
    EXPECT_EQ(dir.read("preferences.db.corrupt"), garbage);
    EXPECT_FALSE(prefs->hasKey("anything"));
    EXPECT_TRUE(prefs->setInt("fresh", 1));

    engine::Log::clearCapture();
    reopen();
    EXPECT_EQ(prefs->getInt("fresh"), 1);
    EXPECT_FALSE(log.contains(LogLevel::Error, "corrupt"));
}

TEST_F(PreferencesTest, ADamagedDatabaseIsMovedAside) {
    // Enough rows to fill several pages, then scribble over a page in the middle.
    for (int i = 0; i < 400; ++i)
        prefs->setString("key" + std::to_string(i), std::string(64, 'v'));
    prefs.reset();
    {
        std::fstream db(file, std::ios::in | std::ios::out | std::ios::binary);
        db.seekp(2 * 4096 + 16);
        const std::string scribble(512, '\xee');
        db.write(scribble.data(), static_cast<std::streamsize>(scribble.size()));
    }

    LogCapture log;
    prefs = Preferences::open(file);
    ASSERT_TRUE(prefs);
    EXPECT_TRUE(log.contains(LogLevel::Error, "corrupt"));
    EXPECT_TRUE(std::filesystem::exists(dir / "preferences.db.corrupt"));
    EXPECT_FALSE(prefs->hasKey("key0"));
}

TEST(PreferencesOpenTest, UnopenablePathsGiveNothingAndTouchNothing) {
    testsupport::TempDir dir;
    LogCapture log;
    EXPECT_EQ(Preferences::open(dir / "no/such/folder/preferences.db"), nullptr);
    EXPECT_TRUE(log.contains(LogLevel::Error, "preferences.db"));

    std::filesystem::create_directory(dir / "a-folder");
    EXPECT_EQ(Preferences::open(dir / "a-folder"), nullptr);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "a-folder"));
    EXPECT_FALSE(std::filesystem::exists(dir / "a-folder.corrupt"));
}

TEST(PreferencesOpenTest, AnInMemoryStoreWorksAsAStandIn) {
    std::unique_ptr<Preferences> memory = Preferences::open(":memory:");
    ASSERT_TRUE(memory);
    EXPECT_TRUE(memory->setString("k", "v"));
    EXPECT_EQ(memory->getString("k"), "v");
    EXPECT_FALSE(std::filesystem::exists(":memory:"));
}

}  // namespace
