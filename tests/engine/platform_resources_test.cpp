#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/resources.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::Resources;

// Two content roots, "first" searched before "second".
class ResourcesTest : public ::testing::Test {
  protected:
    testsupport::TempDir dir;
    Resources resources{{dir / "first", dir / "second"}};

    std::optional<std::string> locatedRelative(const std::string& path) {
        std::optional<std::filesystem::path> found = resources.locate(path);
        if (!found) return std::nullopt;
        return found->lexically_relative(dir.path()).string();
    }
};

struct LookupCase {
    std::vector<std::string> files;
    std::string path;
    std::optional<std::string> expected;
};

TEST_F(ResourcesTest, LooksUpRootsInOrderBarePathFirstThenExtensionsInOrder) {
    const LookupCase cases[] = {
        {{"first/a", "first/a.json"}, "a", "first/a"},
        {{"first/b.png", "first/b.txt", "first/b.json"}, "b", "first/b.json"},
        {{"first/c.png", "first/c.wav", "first/c.bytes"}, "c", "first/c.bytes"},
        {{"first/d.png", "first/d.wav"}, "d", "first/d.wav"},
        // An earlier root wins even with a later extension.
        {{"first/e.png", "second/e", "second/e.json"}, "e", "first/e.png"},
        {{"second/Level/f.json"}, "Level/f", "second/Level/f.json"},
        // A folder of that name is not content.
        {{"first/g/inside.txt", "second/g.txt"}, "g", "second/g.txt"},
        {{"first/h.mp3"}, "h", std::nullopt},
        {{}, "nothing", std::nullopt},
    };
    for (const LookupCase& c : cases) {
        for (const std::string& file : c.files)
            dir.write(file, "x");
        EXPECT_EQ(locatedRelative(c.path), c.expected) << c.path;
    }
}

TEST_F(ResourcesTest, RefusesPathsLeavingTheRoot) {
    // Every target exists, so only the refusal can explain a miss.
    dir.write("secret.json", "s");
    dir.write("first/b.json", "b");
    const std::string refused[] = {"../secret", "Level/../../secret",
                                   "a/../b",    (dir / "secret.json").string(),
                                   "",          std::string("b\0x", 3)};
    for (const std::string& path : refused) {
        LogCapture log;
        EXPECT_EQ(resources.locate(path), std::nullopt) << path;
        EXPECT_EQ(resources.loadText(path), std::nullopt) << path;
        EXPECT_TRUE(log.contains(LogLevel::Error, "refused")) << path;
    }
}

TEST_F(ResourcesTest, LoadsTextAndBytesExactly) {
    const std::string binary("\x00\xff\r\n\x01", 5);
    dir.write("second/Audio/clip.bytes", binary);
    dir.write("first/bg_music_data.json", "{\"notes\": []}\n");

    EXPECT_EQ(resources.loadText("bg_music_data"), "{\"notes\": []}\n");
    std::optional<std::vector<std::uint8_t>> bytes = resources.loadBytes("Audio/clip");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), binary);
}

TEST_F(ResourcesTest, MissingContentIsLoggedAndGivesNothing) {
    LogCapture log;
    EXPECT_EQ(resources.loadBytes("Level/absent"), std::nullopt);
    EXPECT_TRUE(log.contains(LogLevel::Error, "Level/absent"));
}

TEST(ResourcesDefaultRootsTest, EnvironmentFoldersComeFirstThenBuildThenSource) {
    const std::filesystem::path build = TONKEREL_BUILD_CONTENT_DIR;
    const std::filesystem::path source = TONKEREL_SOURCE_CONTENT_DIR;
    {
        testsupport::ScopedEnv env("TONKEREL_CONTENT_DIR", "/mods/one::/mods/two:");
        EXPECT_EQ(Resources::defaultRoots(),
                  (std::vector<std::filesystem::path>{"/mods/one", "/mods/two", build, source}));
    }
    {
        testsupport::ScopedEnv env("TONKEREL_CONTENT_DIR", nullptr);
        EXPECT_EQ(Resources::defaultRoots(), (std::vector<std::filesystem::path>{build, source}));
    }
}

}  // namespace
