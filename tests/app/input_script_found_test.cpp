// Scripts the fuzzer once failed on stay cases: each parses into events in time order within
// the bounds the parser promises, and written back reads the same, or is refused naming its line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/input_script.h"

namespace {

using tonkerel::InputScript;
using tonkerel::ScriptEvent;

TEST(InputScriptFoundTest, EveryFoundScriptParsesWithinBoundsOrNamesItsLine) {
    const std::filesystem::path found =
        std::filesystem::path(TONKEREL_SOURCE_CONTENT_DIR).parent_path() /
        "tests/fuzz/reproducers/input_script";
    ASSERT_TRUE(std::filesystem::is_directory(found)) << found;
    for (const auto& entry : std::filesystem::directory_iterator(found)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        std::string error;
        const auto events = InputScript::parse(text.str(), &error);
        if (!events) {
            EXPECT_EQ(error.rfind("line ", 0), 0u) << entry.path() << ": " << error;
            continue;
        }
        double last = 0;
        for (const ScriptEvent& event : *events) {
            EXPECT_GE(event.time, last) << entry.path();
            EXPECT_LE(event.time, InputScript::kLatestSeconds) << entry.path();
            EXPECT_GE(InputScript::frameOf(event.time, 1.0 / 60), 1u) << entry.path();
            last = event.time;
        }
        const auto again = InputScript::parse(InputScript::format(*events), &error);
        ASSERT_TRUE(again) << entry.path() << ": " << error;
        ASSERT_EQ(again->size(), events->size()) << entry.path();
        for (std::size_t i = 0; i < events->size(); ++i)
            EXPECT_EQ((*again)[i].control, (*events)[i].control) << entry.path();
    }
}

}  // namespace
