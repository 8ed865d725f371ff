// The level tool's numbers: NaN, infinity and values out of range are refused, naming the option.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tools/level_tool_run.h"

namespace {

using ::testing::HasSubstr;

TEST(LevelToolNumbersTest, ConvertRefusesTilesAndTracksOutOfRange) {
    const std::vector<std::vector<std::string>> cases = {
        {"--tile", "nan"},
        {"--tile", "-nan"},
        {"--tile", "inf"},
        {"--tile", "1e400"},
        {"--tile", "2.8"},
        {"--tile", "0.5s"},
        {"--melody-track", "99999999999"},
        {"--melody-track", "0"},
        {"--melody-track", "1.5"},
    };
    for (const std::vector<std::string>& option : cases) {
        SCOPED_TRACE(option[0] + " " + option[1]);
        const tooltest::ToolRun run = tooltest::runLevelTool(
            "convert", {"song.mid", "-o", "song.json", option[0], option[1]});
        EXPECT_NE(run.status, 0);
        EXPECT_THAT(run.err, HasSubstr(option[0] + ": "));
        EXPECT_THAT(run.err, HasSubstr(option[1]));
    }
}

}  // namespace
