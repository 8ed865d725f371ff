// Loading levels by name through the file store and the built-in content, on a test engine
// with fresh data and content folders.
#include <gtest/gtest.h>

#include <map>

#include "engine/core/log.h"
#include "gameplay/level_data.h"
#include "gameplay/level_sequencer.h"
#include "tests/support/test_engine.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using tonkerel::LevelData;
using tonkerel::LevelSequencer;

std::string levelNamed(const std::string& title) {
    return R"({"songName":")" + title +
           R"(","num_note":1,"track_1":[{"notes":[[{"num":1,"size_y":2.7,"notes":[{"note_id":60}]}]]}]})";
}

class SongTable : public tonkerel::SongFileLookup {
public:
    std::optional<std::string> fileIdOf(const std::string& songId) const override {
        const auto found = fileIds.find(songId);
        if (found == fileIds.end()) return std::nullopt;
        return found->second;
    }
    std::map<std::string, std::string> fileIds;
};

class LevelLoadingTest : public ::testing::Test {
protected:
    testsupport::TestEngine test;
};

TEST_F(LevelLoadingTest, DownloadedCopyWinsOverTheBuiltInLevel) {
    test.writeData("song.json", levelNamed("Downloaded"));
    test.writeContent("Level/song.json", levelNamed("Built in"));
    const LevelData level("song-id", "song");
    EXPECT_EQ(level.songName, "Downloaded");
    EXPECT_EQ(level.id, "song-id");
}

TEST_F(LevelLoadingTest, BuiltInLevelWhenNothingWasDownloaded) {
    test.writeContent("Level/song.json", levelNamed("Built in"));
    const LevelData level("song-id", "song");
    EXPECT_EQ(level.songName, "Built in");
    EXPECT_EQ(level.countBoxes(), 1);
}

TEST_F(LevelLoadingTest, NoLevelAnywhereGivesAnEmptyLevelAndAnError) {
    LogCapture log;
    const LevelData level("song-id", "missing");
    EXPECT_TRUE(level.segments.empty());
    EXPECT_EQ(level.numNote, 0);
    EXPECT_TRUE(log.contains(LogLevel::Error, "no downloaded or built-in level named 'missing'"));
}

TEST_F(LevelLoadingTest, SequencerLoadsTheLevelOfTheSongsFile) {
    test.writeContent("Level/file-of-a.json", levelNamed("A"));
    test.writeContent("Level/b.json", levelNamed("B"));
    test.writeContent("Level/c.json", levelNamed("C"));
    SongTable songs;
    songs.fileIds = {{"a", "file-of-a"}, {"b", ""}};

    LogCapture log;
    const LevelSequencer a("a", nullptr, &songs, test.engine().random());
    EXPECT_EQ(a.levelData.songName, "A");
    EXPECT_EQ(a.levelData.id, "a");
    const LevelSequencer b("b", nullptr, &songs, test.engine().random());
    EXPECT_EQ(b.levelData.songName, "B") << "a song without fileId is stored under its id";
    EXPECT_TRUE(log.lines().empty());

    const LevelSequencer unknown("c", nullptr, &songs, test.engine().random());
    EXPECT_EQ(unknown.levelData.songName, "C");
    const LevelSequencer noCatalogue("c", nullptr, nullptr, test.engine().random());
    EXPECT_EQ(noCatalogue.levelData.songName, "C");
    EXPECT_EQ(log.count("Unknown song id: c, loading the level of that name"), 2u);
}

}  // namespace
