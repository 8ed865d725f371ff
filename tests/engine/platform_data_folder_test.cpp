#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "engine/core/log.h"
#include "engine/platform/data_folder.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace {

using engine::DataFolder;
using engine::LogCapture;
using engine::LogLevel;

TEST(DataFolderTest, CreatesMissingFoldersAndReportsFailure) {
    testsupport::TempDir dir;
    DataFolder nested(dir / "a/b/tonkerel");
    EXPECT_TRUE(nested.ok());
    EXPECT_TRUE(std::filesystem::is_directory(dir / "a/b/tonkerel"));

    dir.write("plain-file", "x");
    LogCapture log;
    DataFolder underFile(dir / "plain-file/tonkerel");
    EXPECT_FALSE(underFile.ok());
    EXPECT_TRUE(log.contains(LogLevel::Error, "plain-file"));
}

TEST(DataFolderTest, ResolvesPlainNamesWithOrWithoutOneLeadingSeparator) {
    testsupport::TempDir dir;
    DataFolder folder(dir.path());
    const std::pair<std::string, std::string> accepted[] = {
        {"x.json", "x.json"},
        {"/x.json", "x.json"},
        {"song 12.json", "song 12.json"},
        {"/..x", "..x"},
        {"x..json", "x..json"},
        {".hidden", ".hidden"},
        {"/promo.png", "promo.png"},
        {"ünïcode.json", "ünïcode.json"},
    };
    for (const auto& [name, entry] : accepted) {
        EXPECT_TRUE(DataFolder::isSafeName(name)) << name;
        // A path joined naively with "/x.json" would escape to the file system's root.
        EXPECT_EQ(folder.resolve(name), dir.path() / entry) << name;
    }
    EXPECT_EQ(folder.resolve("/x.json"), folder.resolve("x.json"));
}

TEST(DataFolderTest, RefusesNamesThatAreNotOnePlainFileName) {
    testsupport::TempDir dir;
    DataFolder folder(dir.path());
    const std::pair<std::string, std::string> refused[] = {
        {"", ""},
        {"/", "/"},
        {".", "."},
        {"..", ".."},
        {"/.", "/."},
        {"/..", "/.."},
        {"//x.json", "//x.json"},
        {"a/b.json", "a/b.json"},
        {"/a/b.json", "/a/b.json"},
        {"x.json/", "x.json/"},
        {"../x.json", "../x.json"},
        {"a\\b.json", "a\\b.json"},
        {std::string("x\0.json", 7), "x\\x00.json"},  // logged with the NUL made visible
    };
    for (const auto& [name, logged] : refused) {
        LogCapture log;
        EXPECT_FALSE(DataFolder::isSafeName(name)) << logged;
        EXPECT_EQ(folder.resolve(name), std::nullopt) << logged;
        EXPECT_TRUE(log.contains(LogLevel::Error, "\"" + logged + "\"")) << logged;
    }
}

TEST(DataFolderTest, JoinedKeepsTheCallersTextForLogs) {
    DataFolder folder("/data/tonkerel");
    EXPECT_EQ(folder.joined("/song.json"), "/data/tonkerel//song.json");
    EXPECT_EQ(folder.joined("promo.png"), "/data/tonkerel/promo.png");
}

struct DefaultCase {
    const char* commandLine;
    const char* dataDir;
    const char* xdgDataHome;
    const char* home;
    std::string expected;
};

TEST(DataFolderTest, DefaultLocationFollowsCommandLineThenEnvironmentThenXdgThenHome) {
    const DefaultCase cases[] = {
        {"/cli", "/env", "/xdg", "/home/p", "/cli"},
        {"", "/env", "/xdg", "/home/p", "/env"},
        {"", nullptr, "/xdg", "/home/p", "/xdg/tonkerel"},
        {"", "", "", "/home/p", "/home/p/.local/share/tonkerel"},
        {"", nullptr, nullptr, "/home/p", "/home/p/.local/share/tonkerel"},
        // XDG says to ignore a relative value.
        {"", nullptr, "relative/share", "/home/p", "/home/p/.local/share/tonkerel"},
    };
    for (const DefaultCase& c : cases) {
        testsupport::ScopedEnv dataDir("TONKEREL_DATA_DIR", c.dataDir);
        testsupport::ScopedEnv xdg("XDG_DATA_HOME", c.xdgDataHome);
        testsupport::ScopedEnv home("HOME", c.home);
        EXPECT_EQ(DataFolder::resolveDefault(c.commandLine), c.expected) << c.expected;
    }
}

}  // namespace
