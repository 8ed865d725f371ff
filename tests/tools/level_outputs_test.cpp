// Where the level tool's outputs go: never over one of its inputs, never replacing a pipe or a
// device, and one line with exit status 1 for each output it could not write.
#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/tools/level_tool_run.h"
#include "tools/level/midi_writer.h"

namespace {

using ::testing::HasSubstr;
using tooltest::runLevelTool;

class LevelOutputsTest : public ::testing::Test {
protected:
    LevelOutputsTest() {
        tonkerel::MidiWriter midi;
        const int track = midi.addTrack("Melody");
        for (int i = 0; i < 8; ++i)
            midi.addNote(track, {60 + i, static_cast<double>(i), 1});
        std::string error;
        EXPECT_TRUE(midi.save(path("song.mid"), error)) << error;
        mid = dir.read("song.mid");
        std::filesystem::create_hard_link(dir / "song.mid", dir / "linked.mid");
        EXPECT_EQ(::mkfifo(path("pipe.json").c_str(), 0600), 0);
    }
    std::string path(const std::string& name) const { return (dir / name).string(); }
    static int lines(const std::string& text) {
        return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    }

    testsupport::TempDir dir;
    std::string mid;
};

TEST_F(LevelOutputsTest, ConvertWritesNoOutputThatIsItsInputAndReportsEveryFailedWrite) {
    struct Case {
        std::string output;
        std::string message;
    };
    const Case cases[] = {
        {path("song.mid"), "is the MIDI file itself"},
        {(dir.path() / "." / "song.mid").string(), "is the MIDI file itself"},
        {path("linked.mid"), "is the MIDI file itself"},
        {"/dev/full", "cannot write: No space left on device"},
        {path("pipe.json"), "cannot be opened: nothing reads the pipe"},
        {path("missing/song.json"),
         "cannot create: the folder " + path("missing") + " does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        const tooltest::ToolRun run = runLevelTool("convert", {path("song.mid"), "-o", c.output});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(lines(run.err), 1) << run.err;
        EXPECT_THAT(run.err, HasSubstr(c.output + ": " + c.message));
        EXPECT_EQ(run.out, "");
    }
    EXPECT_EQ(dir.read("song.mid"), mid);
    EXPECT_TRUE(std::filesystem::is_fifo(dir / "pipe.json"));
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
    EXPECT_EQ(runLevelTool("convert", {path("song.mid"), "-o", "/dev/null"}).status, 0);
}

TEST_F(LevelOutputsTest, BuildAndSongTableLeaveTheirInputsAlone) {
    ASSERT_EQ(runLevelTool("convert", {path("song.mid"), "-o", path("levels/me_song.json")}).status,
              1)
        << "the folder is not made";
    std::filesystem::create_directory(dir / "levels");
    ASSERT_EQ(runLevelTool("convert", {path("song.mid"), "-o", path("levels/me_song.json")}).status,
              0);
    const std::string level = dir.read("levels/me_song.json");
    dir.write("order.txt", "me_song\n");

    const tooltest::ToolRun intoItself =
        runLevelTool("build", {"--level", path("levels/me_song.json"), "-o", path("levels")});
    EXPECT_EQ(intoItself.status, 1);
    EXPECT_THAT(intoItself.err, HasSubstr("levels/me_song.json itself"));
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"build", "--level", path("levels/me_song.json"), "-o",
                                   path("out"), "--order", path("order.txt"), "--table",
                                   path("order.txt")},
          std::vector<std::string>{"songtable", path("levels/me_song.json"), "-o",
                                   path("levels/me_song.json")}}) {
        SCOPED_TRACE(args.front());
        const tooltest::ToolRun run = runLevelTool(args);
        EXPECT_EQ(run.status, 1);
        EXPECT_THAT(run.err, HasSubstr("one of the files the table is made from"));
    }
    EXPECT_EQ(dir.read("levels/me_song.json"), level);
    EXPECT_EQ(dir.read("order.txt"), "me_song\n");
}

}  // namespace
