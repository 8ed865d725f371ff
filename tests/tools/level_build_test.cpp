// `tonkerel-level build`: the files it writes, its exit status and one line per problem; and
// the song sources we ship, which the build turns into the game's levels and song table.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "progress/song_data.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/level_tool_run.h"
#include "tools/level/level_check.h"
#include "tools/level/level_tool.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Ids = std::vector<std::string>;

using Result = tooltest::ToolRun;

Result runBuild(std::vector<std::string> args) { return tooltest::runLevelTool("build", std::move(args)); }

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<std::string> filesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    if (!std::filesystem::is_directory(folder)) return names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

Ids idsOfTable(const std::string& text) {
    return tonkerel::SongData::fromJsonText(text).builtInSongIds();
}

std::string song(const std::string& title, const std::string& melody) {
    return "title: " + title + "\nsinger: Tester\ntempo: 120\nmelody:\n  " + melody + "\n";
}

class LevelBuildTest : public ::testing::Test {
protected:
    LevelBuildTest() {
        dir.write("a_first.song", song("First", "C4 D4 E4*2"));
        dir.write("b_second.song", song("Second", "G3&B3+D4*2 ( C4 D4/2 E4/2 )"));
        dir.write("order.txt", "b_second\n  a_first  \n\n");
    }
    std::string path(const std::string& name) const { return (dir / name).string(); }

    testsupport::TempDir dir;
};

TEST_F(LevelBuildTest, WritesALevelPerSongAndTheTableInTheOrdersOrder) {
    const Result result =
        runBuild({path("a_first.song"), path("b_second.song"), "-o", path("out/Level"), "--order",
                  path("order.txt"), "--table", path("out/song_table.json")});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_THAT(result.out, HasSubstr("a_first.json: 3 boxes"));
    EXPECT_THAT(result.out, HasSubstr("b_second.json: 3 boxes"));
    EXPECT_EQ(filesIn(dir / "out/Level"), (Ids{"a_first.json", "b_second.json"}));
    const std::string level = dir.read("out/Level/a_first.json");
    EXPECT_TRUE(tonkerel::LevelCheck::checkText(level).problems.empty());
    EXPECT_EQ(idsOfTable(dir.read("out/song_table.json")), (Ids{"b_second", "a_first"}));
    EXPECT_EQ(
        tonkerel::SongData::fromJsonText(dir.read("out/song_table.json")).listSong()[1].songName,
        "First");

    // Built again, every byte is the same.
    ASSERT_EQ(runBuild({path("a_first.song"), "-o", path("again")}).status, 0);
    EXPECT_EQ(dir.read("again/a_first.json"), level);
}

TEST_F(LevelBuildTest, EachProblemIsOneLineAndExitsWithOne) {
    dir.write("c_bad.song", song("Bad", "C4 Q4\nD4*z"));
    const Result bad = runBuild({path("a_first.song"), path("c_bad.song"), "-o", path("out"),
                                 "--order", path("order.txt"), "--table", path("table.json")});
    EXPECT_EQ(bad.status, 1);
    EXPECT_THAT(bad.err, HasSubstr(path("c_bad.song") + ":5: 'Q4' is not a note"));
    EXPECT_THAT(bad.err, HasSubstr(path("c_bad.song") + ":6: bad duration '*z'"));
    EXPECT_EQ(std::count(bad.err.begin(), bad.err.end(), '\n'), 2) << bad.err;
    // The good song is still built; the table, which needs every song, is not written.
    EXPECT_EQ(filesIn(dir / "out"), (Ids{"a_first.json"}));
    EXPECT_FALSE(std::filesystem::exists(dir / "table.json"));

    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    dir.write("extra.txt", "a_first\nb_second\nz_missing\n");
    dir.write("twice/a_first.song", song("Again", "C4"));
    dir.write("level.json", "{}");
    const Case cases[] = {
        {{path("a_first.song"), "-o", path("o"), "--order", path("order.txt")},
         "--order and --table go together"},
        {{path("a_first.song"), path("b_second.song"), path("c_bad.song"), "-o", path("o")},
         "c_bad.song:5: 'Q4' is not a note"},
        {{path("level.json"), "-o", path("o")}, "level.json: not a song source"},
        {{path("a_first.song"), path("twice/a_first.song"), "-o", path("o")},
         "another song given has the id \"a_first\""},
        {{path("absent.song"), "-o", path("o")}, "absent.song: no such file"},
        {{path("a_first.song"), "-o", path("level.json")}, "level.json: cannot create the folder"},
        {{path("a_first.song"), "-o", path("o"), "--order", path("absent.txt"), "--table",
          path("t.json")},
         "absent.txt: no such file"},
        // Every id of the order has its song (and, below, every song its place there).
        {{path("a_first.song"), "-o", path("o"), "--order", path("extra.txt"), "--table",
          path("t.json")},
         "extra.txt: line 2: \"b_second\" is listed, but neither a song source"},
    };
    for (const Case& c : cases) {
        const Result result = runBuild(c.args);
        EXPECT_EQ(result.status, 1) << c.message;
        EXPECT_THAT(result.err, HasSubstr(c.message));
    }
    dir.write("just_a.txt", "a_first\n");
    const Result unlisted = runBuild({path("a_first.song"), path("b_second.song"), "-o", path("o"),
                                      "--order", path("just_a.txt"), "--table", path("t.json")});
    EXPECT_EQ(unlisted.status, 1);
    EXPECT_THAT(unlisted.err, HasSubstr("\"b_second\" is not in " + path("just_a.txt")));
    EXPECT_FALSE(std::filesystem::exists(dir / "t.json"));

    EXPECT_NE(runBuild({"-o", path("o")}).status, 0) << "a song is required";
    EXPECT_NE(runBuild({path("a_first.song")}).status, 0) << "the folder is required";
}

// The sources in content/songs and the ready-made levels in content/levels, as the build turns
// them into build/content at every build.
class ShippedSongSourcesTest : public ::testing::Test {
protected:
    static std::vector<std::filesystem::path> filesOf(const std::filesystem::path& folder,
                                                      const std::string& extension) {
        std::vector<std::filesystem::path> files;
        if (!std::filesystem::is_directory(folder)) return files;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.path().extension() == extension) files.push_back(entry.path());
        }
        std::sort(files.begin(), files.end());
        return files;
    }
    static std::vector<std::filesystem::path> sources() { return filesOf(kSongs, ".song"); }
    static std::vector<std::filesystem::path> readyMade() { return filesOf(kLevels, ".json"); }
    static Ids orderedIds() {
        std::istringstream lines(readFile(kContent / "song_order.txt"));
        Ids ids;
        for (std::string id; lines >> id;)
            ids.push_back(id);
        return ids;
    }

    static inline const std::filesystem::path kContent = TONKEREL_SOURCE_CONTENT_DIR;
    static inline const std::filesystem::path kSongs = kContent / "songs";
    static inline const std::filesystem::path kLevels = kContent / "levels";
    static inline const std::filesystem::path kBuilt = TONKEREL_BUILD_CONTENT_DIR;
    testsupport::TempDir dir;
};

TEST_F(ShippedSongSourcesTest, EverySourceBuildsIntoTheLevelTheBuildShips) {
    ASSERT_FALSE(sources().empty());
    for (const std::filesystem::path& source : sources()) {
        const Result result = runBuild({source.string(), "-o", dir.path().string()});
        ASSERT_EQ(result.status, 0) << result.err;
        const std::string name = source.stem().string() + ".json";
        EXPECT_TRUE(tonkerel::LevelCheck::checkText(dir.read(name)).problems.empty()) << name;
        // Compared whole, but reported by name: a level is long.
        EXPECT_TRUE(dir.read(name) == readFile(kBuilt / "Level" / name))
            << name << ": the build's copy is not what its source makes";
    }
    for (const std::filesystem::path& level : readyMade()) {
        const std::string name = level.filename().string();
        EXPECT_TRUE(tonkerel::LevelCheck::checkText(readFile(level)).problems.empty()) << name;
        EXPECT_TRUE(readFile(level) == readFile(kBuilt / "Level" / name))
            << name << ": the build's copy is not the ready-made level";
    }
}

TEST_F(ShippedSongSourcesTest, TheSongOrderListsEverySourceOnce) {
    Ids ids = orderedIds();
    ASSERT_FALSE(ids.empty());
    Ids stems;
    for (const std::filesystem::path& file : sources())
        stems.push_back(file.stem().string());
    for (const std::filesystem::path& file : readyMade())
        stems.push_back(file.stem().string());
    std::sort(ids.begin(), ids.end());
    std::sort(stems.begin(), stems.end());
    EXPECT_EQ(ids, stems) << "content/song_order.txt must list each song of content/songs and "
                             "each level of content/levels once";
}

// The table the game reads is what `build` makes from the listed sources in their order.
TEST_F(ShippedSongSourcesTest, TheBuiltTableIsWhatBuildMakesFromTheSources) {
    std::vector<std::string> args;
    std::vector<std::string> levels;
    for (const std::string& id : orderedIds()) {
        const std::filesystem::path song = kSongs / (id + ".song");
        if (std::filesystem::exists(song))
            args.push_back(song.string());
        else
            levels.push_back((kLevels / (id + ".json")).string());
    }
    args.insert(args.end(),
                {"-o", (dir / "Level").string(), "--order", (kContent / "song_order.txt").string(),
                 "--table", (dir / "song_table.json").string()});
    if (!levels.empty()) {
        args.push_back("--level");
        args.insert(args.end(), levels.begin(), levels.end());
    }
    const Result result = runBuild(args);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(dir.read("song_table.json") == readFile(kBuilt / "song_table.json"))
        << "the build's song table is not what the sources make";
    EXPECT_EQ(idsOfTable(readFile(kBuilt / "song_table.json")), orderedIds());
    EXPECT_FALSE(std::filesystem::exists(kContent / "song_table.json"))
        << "the table is made by the build, never committed";
    EXPECT_TRUE(filesIn(kContent / "Level").empty())
        << "levels are made by the build from content/songs and content/levels, never committed";
}

}  // namespace
