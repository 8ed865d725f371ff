// `tonkerel-level build --level`: a song of one's own, converted from MIDI, joins the songs built
// from sources: checked, copied as it is, and placed in the song table where the order says.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "progress/song_data.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/level_tool_run.h"
#include "tools/level/level_tool.h"
#include "tools/level/midi_writer.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using tonkerel::MidiWriter;

using Result = tooltest::ToolRun;

Result runTool(const std::vector<std::string>& args) { return tooltest::runLevelTool(args); }

class LevelBuildReadyMadeTest : public ::testing::Test {
protected:
    LevelBuildReadyMadeTest() {
        dir.write("songs/a_song.song",
                  "title: A Song\nsinger: Tester\ntempo: 120\nmelody:\n  C4 D4 E4*2\n");
        // A tune of our own: eight rising notes a beat apart, over a held bass.
        MidiWriter writer;
        const int melody = writer.addTrack("Right hand");
        const int bass = writer.addTrack("Left hand");
        for (int i = 0; i < 8; ++i)
            writer.addNote(melody, {60 + 2 * (i % 4), static_cast<double>(i), 1, 90});
        writer.addNote(bass, {36, 0, 8, 70});
        std::string error;
        EXPECT_TRUE(writer.save(path("own.mid"), error)) << error;
        std::filesystem::create_directory(dir / "levels");
        const Result converted =
            runTool({"convert", path("own.mid"), "-o", path("levels/me_own-tune.json"), "--title",
                     "Own Tune", "--singer", "Me"});
        EXPECT_EQ(converted.status, 0) << converted.err;
    }
    std::string path(const std::string& name) const { return (dir / name).string(); }
    Result build(std::vector<std::string> args) {
        args.insert(args.begin(), "build");
        return runTool(args);
    }

    testsupport::TempDir dir;
};

TEST_F(LevelBuildReadyMadeTest, AConvertedLevelJoinsTheTableInTheOrdersPlace) {
    dir.write("order.txt", "a_song\nme_own-tune\n");
    const Result result =
        build({path("songs/a_song.song"), "-o", path("out/Level"), "--order", path("order.txt"),
               "--table", path("out/song_table.json"), "--level", path("levels/me_own-tune.json")});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_THAT(result.out, HasSubstr("me_own-tune.json: 8 boxes, copied from " +
                                      path("levels/me_own-tune.json")));
    EXPECT_EQ(dir.read("out/Level/me_own-tune.json"), dir.read("levels/me_own-tune.json"));

    const tonkerel::SongData table =
        tonkerel::SongData::fromJsonText(dir.read("out/song_table.json"));
    EXPECT_EQ(table.builtInSongIds(), (std::vector<std::string>{"a_song", "me_own-tune"}));
    ASSERT_EQ(table.listSong().size(), 2u);
    EXPECT_EQ(table.listSong()[1].songName, "Own Tune");
    EXPECT_EQ(table.listSong()[1].singer, "Me");

    // Moved to the front of the order, it unlocks first; a level alone builds without a table.
    dir.write("order.txt", "me_own-tune\na_song\n");
    ASSERT_EQ(
        build({path("songs/a_song.song"), "-o", path("out/Level"), "--order", path("order.txt"),
               "--table", path("out/song_table.json"), "--level", path("levels/me_own-tune.json")})
            .status,
        0);
    EXPECT_EQ(tonkerel::SongData::fromJsonText(dir.read("out/song_table.json")).builtInSongIds(),
              (std::vector<std::string>{"me_own-tune", "a_song"}));
    const Result alone = build({"--level", path("levels/me_own-tune.json"), "-o", path("alone")});
    EXPECT_EQ(alone.status, 0) << alone.err;
    EXPECT_TRUE(std::filesystem::exists(dir / "alone/me_own-tune.json"));
}

TEST_F(LevelBuildReadyMadeTest, ABadLevelOrAMismatchedOrderIsRefusedInOneClearLine) {
    const std::string song = path("songs/a_song.song");
    const std::string own = path("levels/me_own-tune.json");
    dir.write("levels/broken.json", R"({"songName": "Broken", "track_1": 5})");
    dir.write("levels/a_song.json", dir.read("levels/me_own-tune.json"));
    dir.write("levels/words.txt", "not a level");
    dir.write("full.txt", "a_song\nme_own-tune\n\nz_gone\n");
    dir.write("just_song.txt", "a_song\n");
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{song, "-o", path("o"), "--order", path("full.txt"), "--table", path("t.json"), "--level",
          own},
         path("full.txt") + ": line 4: \"z_gone\" is listed, but neither a song source "
                            "z_gone.song nor a level file z_gone.json was given"},
        {{"-o", path("o"), "--order", path("just_song.txt"), "--table", path("t.json")},
         "\"a_song\" is listed, but neither"},
        {{song, "-o", path("o"), "--order", path("just_song.txt"), "--table", path("t.json"),
          "--level", own},
         own + ": \"me_own-tune\" is not in " + path("just_song.txt")},
        {{"--level", path("levels/broken.json"), "-o", path("o")},
         path("levels/broken.json") + ": \"track_1\" should be an array, not 5"},
        {{"--level", path("levels/words.txt"), "-o", path("o")},
         "words.txt: not a level file: its name must end in \".json\""},
        {{own, "-o", path("o")}, "(a ready-made level goes after --level)"},
        {{song, "-o", path("o"), "--level", path("levels/a_song.json")},
         "a_song.json: another song given has the id \"a_song\" (" + song + ")"},
        {{"--level", path("levels/absent.json"), "-o", path("o")}, "absent.json: no such file"},
        {{"-o", path("o")}, "give at least one song source or --level file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const Result result = build(c.args);
        EXPECT_EQ(result.status, 1);
        EXPECT_THAT(result.err, HasSubstr(c.message));
        EXPECT_THAT(result.err, Not(HasSubstr("warning")));
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "t.json")) << "no table unless all is well";

    // The good level is still copied beside the refused one, which is not.
    const Result mixed = build({"--level", own, path("levels/broken.json"), "-o", path("mixed")});
    EXPECT_EQ(mixed.status, 1);
    EXPECT_THAT(mixed.err, Not(HasSubstr(own))) << mixed.err;
    EXPECT_TRUE(std::filesystem::exists(dir / "mixed/me_own-tune.json"));
    EXPECT_FALSE(std::filesystem::exists(dir / "mixed/broken.json"));
}

}  // namespace
