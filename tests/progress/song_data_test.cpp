#include "progress/song_data.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/resources.h"
#include "tests/support/test_engine.h"

namespace {

using tonkerel::SongData;
using Ids = std::vector<std::string>;

TEST(SongDataTest, ReadsTheTableInOrderAsLockedSongsNamedByTheirIds) {
    const SongData data = SongData::fromJsonText(R"({"songs": [
        {"id": "easy", "songName": "Easy Song", "singer": "Someone"},
        {"id": "hard"}]})");
    ASSERT_EQ(data.listSong().size(), 2u);
    EXPECT_EQ(data.builtInSongIds(), (Ids{"easy", "hard"}));
    EXPECT_EQ(data.freeSongIds(), (Ids{"easy"}));
    EXPECT_TRUE(data.isFree("easy"));
    EXPECT_FALSE(data.isFree("hard"));
    const tonkerel::Song& first = data.listSong()[0];
    EXPECT_EQ(first.id, "easy");
    EXPECT_EQ(first.fileId, "easy");
    EXPECT_EQ(first.songName, "Easy Song");
    EXPECT_EQ(first.singer, "Someone");
    EXPECT_FALSE(first.unlock);
    // A row without names still shows something in the list.
    EXPECT_EQ(data.listSong()[1].songName, "hard");
    EXPECT_EQ(data.listSong()[1].singer, "");
}

TEST(SongDataTest, ADamagedTableGivesNoSongsAndAnError) {
    const char* const tables[] = {"", "{\"songs\": [", "[]", "{\"songs\": {}}", "{\"list\": []}"};
    for (const char* text : tables) {
        SCOPED_TRACE(text);
        engine::LogCapture log;
        const SongData data = SongData::fromJsonText(text);
        EXPECT_TRUE(data.listSong().empty());
        EXPECT_TRUE(data.freeSongIds().empty());
        EXPECT_FALSE(data.isFree(""));
        EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Song table"));
    }
}

// Only a row's own fields count, and a key given twice keeps its last value, whatever its kind.
TEST(SongDataTest, ARowReadsItsOwnFieldsAndTheLastValueOfARepeatedKey) {
    const SongData data = SongData::fromJsonText(R"({"songs": [{"id": "dropped"}],
        "other": [{"id": "not-a-song"}],
        "songs": [
            {"id": 1, "id": "a", "songName": "A", "songName": 5, "difficulty": 2.5,
             "more": {"id": "nested", "singer": "inner", "difficulty": 9}},
            {"id": "b", "singer": ["s"], "difficulty": "hard"},
            {"id": "c", "singer": "C", "difficulty": 3, "difficulty": -1}],
        "tail": {"songs": 1}})");
    EXPECT_EQ(data.builtInSongIds(), (Ids{"a", "b", "c"}));
    ASSERT_EQ(data.listSong().size(), 3u);
    const tonkerel::Song& a = data.listSong()[0];
    EXPECT_EQ(a.songName, "a");
    EXPECT_EQ(a.singer, "");
    EXPECT_FLOAT_EQ(a.difficulty, 2.5f);
    EXPECT_EQ(data.listSong()[1].singer, "");
    EXPECT_EQ(data.listSong()[1].difficulty, 0.0f);
    EXPECT_EQ(data.listSong()[2].singer, "C");
    EXPECT_EQ(data.listSong()[2].difficulty, 0.0f);
}

TEST(SongDataTest, RowsThatCannotNameALevelAreSkipped) {
    engine::LogCapture log;
    const SongData data = SongData::fromJsonText(R"({"songs": [
        {"id": "a"}, {"songName": "no id"}, {"id": 7}, "b", {"id": ""}, {"id": "../escape"},
        {"id": ".hidden"}, {"id": "x/y"}, {"id": "a", "songName": "again"}, {"id": "c"}]})");
    EXPECT_EQ(data.builtInSongIds(), (Ids{"a", "c"}));
    EXPECT_EQ(data.listSong()[0].songName, "a");
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "\"../escape\""));
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "listed twice"));
    EXPECT_FALSE(data.isBuiltIn("../escape"));
}

TEST(SongDataTest, LoadsFromTheContentFolderAndLogsAMissingTable) {
    testsupport::TestEngine test;
    {
        engine::LogCapture log;
        EXPECT_TRUE(SongData::load(test.engine().resources()).listSong().empty());
        EXPECT_TRUE(log.contains(engine::LogLevel::Error, "song_table"));
    }
    test.writeContent("song_table.json", R"({"songs": [{"id": "only"}]})");
    EXPECT_EQ(SongData::load(test.engine().resources()).builtInSongIds(), (Ids{"only"}));
}

// The table the build makes: the songs of content/song_order.txt in its order (easiest first),
// and every song has its level.
TEST(SongDataTest, ShippedTableListsTheOrderedSongsAndEachHasItsLevel) {
    const engine::Resources resources({TONKEREL_BUILD_CONTENT_DIR, TONKEREL_SOURCE_CONTENT_DIR});
    const SongData data = SongData::load(resources);
    std::ifstream order(std::filesystem::path(TONKEREL_SOURCE_CONTENT_DIR) / "song_order.txt");
    Ids ordered;
    for (std::string id; order >> id;)
        ordered.push_back(id);
    ASSERT_FALSE(ordered.empty());
    EXPECT_EQ(data.builtInSongIds(), ordered);
    for (const tonkerel::Song& song : data.listSong()) {
        EXPECT_FALSE(song.songName.empty()) << song.id;
        EXPECT_FALSE(song.singer.empty()) << song.id;
        EXPECT_TRUE(resources.locate("Level/" + song.fileId).has_value()) << song.id;
    }
}

}  // namespace
