// AtomicFile: a file is replaced whole or not at all, and no temporary file is left behind.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/atomic_file.h"
#include "tests/support/temp_dir.h"

namespace {

using engine::AtomicFile;
using ::testing::HasSubstr;
using ::testing::StartsWith;

std::vector<std::string> namesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(AtomicFileTest, WritesAndReplacesEveryByte) {
    testsupport::TempDir dir;
    const std::string bytes("line\n\0\xff end", 11);
    std::string error;
    ASSERT_TRUE(AtomicFile::write(dir / "save.json", bytes, error)) << error;
    EXPECT_EQ(dir.read("save.json"), bytes);
    ASSERT_TRUE(AtomicFile::write(dir / "save.json", "", error)) << error;
    EXPECT_EQ(dir.read("save.json"), "") << "a shorter text leaves nothing of the longer one";
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"save.json"}));
    EXPECT_EQ(error, "");
}

TEST(AtomicFileTest, AFailureKeepsTheTargetAndLeavesNoTemporaryFile) {
    testsupport::TempDir dir;
    dir.write("kept.json", "old");
    dir.write("moved/kept.json", "old");
    std::filesystem::create_directory(dir / "folder.json");
    // Something in the way of the temporary file is not ours: it stays too.
    std::filesystem::create_directory(AtomicFile::temporaryFor(dir / "moved/kept.json"));
    struct Case {
        std::filesystem::path target;
        std::string reason;
    };
    const Case cases[] = {
        {dir / "folder.json", "cannot be replaced: "},
        {dir / "moved/kept.json",
         "cannot create " + AtomicFile::temporaryFor(dir / "moved/kept.json").string()},
        {dir / "no/such/folder.json", "cannot create "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.string());
        std::string error;
        EXPECT_FALSE(AtomicFile::write(c.target, "new", error));
        EXPECT_THAT(error, StartsWith(c.reason));
        EXPECT_THAT(error, HasSubstr(": ")) << "the reason is given";
    }
    EXPECT_EQ(dir.read("kept.json"), "old");
    EXPECT_EQ(dir.read("moved/kept.json"), "old");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "folder.json"));
    EXPECT_TRUE(std::filesystem::is_empty(dir / "folder.json"));
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"folder.json", "kept.json", "moved"}));
    EXPECT_EQ(
        namesIn(dir / "moved"),
        (std::vector<std::string>{"kept.json", AtomicFile::temporaryFor("kept.json").string()}));
}

}  // namespace
