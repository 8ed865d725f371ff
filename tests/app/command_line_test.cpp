// The game's command line: every number is checked for range, NaN and infinity before a run
// starts, with one line naming the option and a failing exit status.
#include <sys/wait.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/temp_dir.h"

namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// The game the build made beside this test program (build/tests -> build/app).
std::filesystem::path game() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "app" /
           "tonkerel";
}

struct Exit {
    int status = -1;
    std::string output;
};

Exit runGame(const testsupport::TempDir& dir, const std::string& args) {
    const std::string command = '\'' + game().string() + "' --headless --quiet --data-dir '" +
                                (dir / "data").string() + "' " + args + " >'" +
                                (dir / "out.txt").string() + "' 2>&1";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, dir.read("out.txt")};
}

TEST(CommandLineTest, EveryBadNumberIsOneLineNamingItsOption) {
    ASSERT_TRUE(std::filesystem::exists(game())) << game();
    testsupport::TempDir dir;
    const struct {
        const char* args;
        const char* option;
    } cases[] = {
        {"--bot-miss 99999999999", "--bot-miss"},
        {"--bot-miss 0", "--bot-miss"},
        {"--bot-miss 3,x", "--bot-miss"},
        {"--seconds nan", "--seconds"},
        {"--seconds inf", "--seconds"},
        {"--seconds 1e19", "--seconds"},
        {"--seconds 0", "--seconds"},
        {"--fps nan", "--fps"},
        {"--fps 1e400", "--fps"},
        {"--pick 99999999999", "--pick"},
        {"--pick 1.5", "--pick"},
        {"--seed -1", "--seed"},
        {"--seed 99999999999999999999", "--seed"},
        {"--screenshot a.png --at nan", "--at"},
        {"--screenshot a.png --at -1", "--at"},
        {"--size 99999999999x960", "--size"},
        {"--size 540x960x", "--size"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const Exit exit = runGame(dir, c.args);
        EXPECT_NE(exit.status, 0);
        EXPECT_THAT(exit.output, StartsWith(std::string("tonkerel: ") + c.option + ": "));
        EXPECT_EQ(std::count(exit.output.begin(), exit.output.end(), '\n'), 1) << exit.output;
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "data")) << "no run started";
}

}  // namespace
