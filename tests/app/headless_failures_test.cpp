// A headless run that cannot do all it was asked says so: a line and a failing exit status for
// every output it could not write, an output over its input script, and a song of the list it
// could not play (locked, or not in the list).
#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/headless_game.h"
#include "tests/support/temp_dir.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using tonkerel::HeadlessGame;
using tonkerel::HeadlessOptions;

struct RunResult {
    int status = 0;
    // The run's own "tonkerel: " lines on stderr (the log's lines left out).
    std::vector<std::string> lines;
};

RunResult runHeadless(HeadlessOptions options, const testsupport::TempDir& dir) {
    options.dataDir = (dir / "data").string();
    options.quiet = true;
    if (options.seconds == HeadlessOptions{}.seconds) options.seconds = 1.5;
    testing::internal::CaptureStderr();
    RunResult run;
    run.status = HeadlessGame(options).run();
    std::istringstream err(testing::internal::GetCapturedStderr());
    for (std::string line; std::getline(err, line);) {
        if (line.rfind("tonkerel: ", 0) == 0) run.lines.push_back(line.substr(10));
    }
    return run;
}

TEST(HeadlessFailuresTest, EveryOutputThatCannotBeWrittenIsNamedAndFailsTheRun) {
    testsupport::TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "pipe.wav").c_str(), 0600), 0);
    HeadlessOptions options;
    options.report = (dir / "missing/report.json").string();
    options.record = "/dev/full";
    options.wav = (dir / "pipe.wav").string();
    options.screenshots = {{0.5, (dir / "shot.png").string()},
                           {1.0, (dir / "nowhere/shot.png").string()},
                           {9.0, (dir / "late.png").string()}};
    const RunResult run = runHeadless(options, dir);
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(
        run.lines,
        ElementsAre(
            "--screenshot " + (dir / "nowhere/shot.png").string() +
                " not written: cannot create: the folder " + (dir / "nowhere").string() +
                " does not exist",
            "--screenshot " + (dir / "late.png").string() +
                " not written: the run ended before 9.00 s",
            HasSubstr("--report " + options.report + " not written: cannot create: the folder"),
            "--record /dev/full not written: cannot write: No space left on device",
            "--wav " + options.wav + " not written: cannot be opened: nothing reads the pipe"));
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "shot.png")) << "what could be written was";
    EXPECT_TRUE(std::filesystem::is_fifo(dir / "pipe.wav"));
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
    EXPECT_FALSE(std::filesystem::exists(dir / "nowhere"));
}

TEST(HeadlessFailuresTest, AnOutputOverTheScriptOrAnotherOutputIsRefusedBeforeTheRun) {
    testsupport::TempDir dir;
    dir.write("play.txt", "0.5 start\n");
    std::filesystem::create_hard_link(dir / "play.txt", dir / "linked.txt");
    for (const std::filesystem::path& output :
         {dir.path() / "." / "play.txt", dir / "linked.txt"}) {
        HeadlessOptions overScript;
        overScript.inputs = (dir / "play.txt").string();
        overScript.record = output.string();
        const RunResult run = runHeadless(overScript, dir);
        EXPECT_EQ(run.status, 2);
        EXPECT_THAT(run.lines,
                    ElementsAre("--record " + output.string() + " is the file --inputs reads"));
    }
    EXPECT_EQ(dir.read("play.txt"), "0.5 start\n");

    HeadlessOptions twice;
    twice.report = (dir / "out.json").string();
    twice.wav = (dir.path() / "data" / ".." / "out.json").string();
    const RunResult run = runHeadless(twice, dir);
    EXPECT_EQ(run.status, 2);
    EXPECT_THAT(run.lines, ElementsAre("--wav " + twice.wav + " is also the file of --report"));
    EXPECT_FALSE(std::filesystem::exists(dir / "out.json"));
}

TEST(HeadlessFailuresTest, APickOrAScriptPlayOfASongThatCannotBePlayedFailsTheRun) {
    const struct {
        int pick;
        const char* script;
        int status;
        const char* line;
    } cases[] = {
        {1, nullptr, 0, nullptr},
        {2, nullptr, 2, "song 2 of the list is locked"},
        {500, nullptr, 2, "song 500 of the list is not in the shown list"},
        {0, "1 play 3\n", 2, "song 3 of the list is locked"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pick);
        testsupport::TempDir dir;
        HeadlessOptions options;
        options.bot = c.pick > 0;
        options.pick = c.pick;
        if (c.script) {
            dir.write("play.txt", c.script);
            options.inputs = (dir / "play.txt").string();
        }
        options.report = (dir / "report.json").string();
        options.seconds = 8;
        const RunResult run = runHeadless(options, dir);
        EXPECT_EQ(run.status, c.status);
        if (c.line) {
            EXPECT_THAT(run.lines, ElementsAre(c.line));
        } else {
            EXPECT_THAT(run.lines, ::testing::IsEmpty());
        }
        EXPECT_TRUE(std::filesystem::exists(dir / "report.json"))
            << "the outputs are still written";
    }
}

}  // namespace
