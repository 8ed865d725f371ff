// `tonkerel-level songtable`: the table the game reads, made from level files.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "progress/song_data.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/level_tool_run.h"
#include "tools/level/level_tool.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using Ids = std::vector<std::string>;

using Result = tooltest::ToolRun;

Result runTool(std::vector<std::string> args) { return tooltest::runLevelTool("songtable", std::move(args)); }

Ids idsOfTable(const std::string& text) {
    return tonkerel::SongData::fromJsonText(text).builtInSongIds();
}

std::vector<std::string> filesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Three levels: one in long keys, one in short keys, one with neither title nor singer.
class SongTableTest : public ::testing::Test {
protected:
    SongTableTest() {
        dir.write("levels/alpha.json",
                  R"({"songName": "Alpha Tune", "singer": "Ann", "num_note": 1, "track_1": []})");
        dir.write("levels/beta.json", R"({"b1": "Beta \"Song\" ü", "a1": "Bo", "e1": 2})");
        dir.write("levels/gamma.json", R"({"songName": "", "num_note": 3})");
    }
    std::string level(const std::string& id) const {
        return (dir / ("levels/" + id + ".json")).string();
    }
    std::string path(const std::string& name) const { return (dir / name).string(); }

    testsupport::TempDir dir;
};

TEST_F(SongTableTest, WritesTheTableInTheGivenOrderNamingSongsFromTheirLevels) {
    const Result result =
        runTool({level("gamma"), level("alpha"), level("beta"), "-o", path("table.json")});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, path("table.json") + ": 3 songs\n");
    EXPECT_EQ(dir.read("table.json"), R"({
  "songs": [
    {
      "id": "gamma",
      "songName": "gamma",
      "singer": ""
    },
    {
      "id": "alpha",
      "songName": "Alpha Tune",
      "singer": "Ann"
    },
    {
      "id": "beta",
      "songName": "Beta \"Song\" ü",
      "singer": "Bo"
    }
  ]
}
)");
    EXPECT_THAT(result.err, HasSubstr(level("gamma") + ": warning: no songName"));
    EXPECT_THAT(result.err, HasSubstr(level("gamma") + ": warning: no singer"));
    EXPECT_THAT(result.err, Not(HasSubstr("alpha")));
    EXPECT_EQ(filesIn(dir.path()), (Ids{"levels", "table.json"})) << "no temporary file is left";

    // Without -o the same table is printed; a path without ".json" finds the level too.
    const Result printed = runTool({level("gamma"), path("levels/alpha"), level("beta")});
    ASSERT_EQ(printed.status, 0) << printed.err;
    EXPECT_EQ(printed.out, dir.read("table.json"));
}

TEST_F(SongTableTest, AnOrderFileSetsTheCatalogueOrder) {
    const struct {
        const char* name;
        const char* order;
        int status;
        Ids ids;
        std::vector<std::string> messages;
    } cases[] = {
        {"every id, blank lines and spaces ignored",
         "beta\n\n  gamma \r\nalpha\n",
         0,
         {"beta", "gamma", "alpha"},
         {}},
        {"unlisted levels follow in their own order",
         "gamma",
         0,
         {"gamma", "alpha", "beta"},
         {"alpha.json: warning: \"alpha\" is not in", "beta.json: warning: \"beta\" is not in"}},
        {"an id without a level",
         "beta\nomega\nalpha\n",
         1,
         {},
         {"order.txt: line 2: no level \"omega\" among the files given"}},
        {"an id listed twice",
         "beta\nalpha\nbeta\n",
         1,
         {},
         {"order.txt: line 3: \"beta\" is listed twice"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write("order.txt", c.order);
        dir.write("table.json", "old table");
        const Result result = runTool({level("alpha"), level("beta"), level("gamma"), "--order",
                                       path("order.txt"), "-o", path("table.json")});
        EXPECT_EQ(result.status, c.status) << result.err;
        for (const std::string& message : c.messages)
            EXPECT_THAT(result.err, HasSubstr(message));
        if (c.status == 0) {
            EXPECT_EQ(idsOfTable(dir.read("table.json")), c.ids);
        } else {
            EXPECT_EQ(dir.read("table.json"), "old table");
        }
    }
    const Result missing =
        runTool({level("alpha"), "--order", path("absent.txt"), "-o", path("table.json")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_THAT(missing.err, HasSubstr("absent.txt: no such file"));
}

TEST_F(SongTableTest, ABadLevelFailsWithItsReasonAndWritesNothing) {
    dir.write("levels/broken.json", R"({"songName": "cut)");
    dir.write("levels/list.json", "[1, 2]");
    dir.write("other/alpha.json", R"({"songName": "Another Alpha"})");
    dir.write("levels/two words.json", R"({"songName": "Spaced"})");
    dir.write("levels/.hidden.json", R"({"songName": "Hidden"})");
    const struct {
        std::string file;
        std::string message;
    } cases[] = {
        {level("absent"), level("absent") + ": no such file"},
        {level("broken"), level("broken") + ": invalid JSON: "},
        {level("list"), level("list") + ": the level is not a JSON object"},
        {path("other/alpha.json"),
         path("other/alpha.json") + ": the id \"alpha\" is already given by " + level("alpha")},
        {level("two words"), "the game would skip the id \"two words\""},
        {level(".hidden"), "the game would skip the id \".hidden\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        dir.write("table.json", "old table");
        const Result result =
            runTool({level("alpha"), c.file, level("beta"), "-o", path("table.json")});
        EXPECT_EQ(result.status, 1);
        EXPECT_THAT(result.err, HasSubstr(c.message));
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(dir.read("table.json"), "old table");
    }
    EXPECT_EQ(filesIn(dir.path()), (Ids{"levels", "other", "table.json"}));

    const Result unwritable = runTool({level("alpha"), "-o", path("no/such/folder/table.json")});
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_THAT(unwritable.err, HasSubstr("cannot create"));
    EXPECT_NE(runTool({}).status, 0) << "a level is required";
}

}  // namespace
