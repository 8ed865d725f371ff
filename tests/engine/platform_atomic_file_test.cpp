// AtomicFile: a file is replaced whole or not at all, and no temporary file is left behind;
// what is not a regular file is written in place or refused, never replaced.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
        {dir / "folder.json", "cannot be replaced: it is a folder"},
        {dir / "moved/kept.json",
         "cannot create " + AtomicFile::temporaryFor(dir / "moved/kept.json").string()},
        {dir / "no/such/folder.json", "cannot create: the folder " + (dir / "no/such").string()},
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

TEST(AtomicFileTest, APipeOrADeviceIsWrittenInPlaceNeverReplaced) {
    testsupport::TempDir dir;
    const std::filesystem::path pipe = dir / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::string error;
    EXPECT_FALSE(AtomicFile::write(pipe, "lost", error)) << "nobody reads it: no wait, no file";
    EXPECT_EQ(error, "cannot be opened: nothing reads the pipe");

    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ASSERT_TRUE(AtomicFile::write(pipe, "through the pipe", error)) << error;
    char received[64] = {};
    EXPECT_EQ(::read(reader, received, sizeof received), 16);
    ::close(reader);
    EXPECT_EQ(std::string(received), "through the pipe");
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"pipe"}));

    // A full disk shows as a failed write; the device stays what it was (even for root).
    EXPECT_FALSE(AtomicFile::write("/dev/full", "lost", error));
    EXPECT_THAT(error, StartsWith("cannot write: "));
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
    EXPECT_TRUE(AtomicFile::write("/dev/null", "gone", error)) << error;
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
}

TEST(AtomicFileTest, ALinkStaysAndAReplacedFileKeepsItsRights) {
    testsupport::TempDir dir;
    dir.write("real.json", "old");
    std::filesystem::permissions(dir / "real.json", std::filesystem::perms::owner_read |
                                                        std::filesystem::perms::owner_write);
    std::filesystem::create_symlink("real.json", dir / "link.json");
    std::string error;
    ASSERT_TRUE(AtomicFile::write(dir / "link.json", "new", error)) << error;
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.json"));
    EXPECT_EQ(dir.read("real.json"), "new");
    EXPECT_EQ(std::filesystem::status(dir / "real.json").permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST(AtomicFileTest, SameFileGoesByTheFileNotItsName) {
    testsupport::TempDir dir;
    dir.write("song.mid", "input");
    dir.write("other.mid", "input");
    std::filesystem::create_hard_link(dir / "song.mid", dir / "hard.mid");
    std::filesystem::create_symlink(dir / "song.mid", dir / "soft.mid");
    const std::filesystem::path song = dir / "song.mid";
    EXPECT_TRUE(AtomicFile::sameFile(song, dir.path() / "." / "song.mid"));
    EXPECT_TRUE(AtomicFile::sameFile(song, dir / "hard.mid"));
    EXPECT_TRUE(AtomicFile::sameFile(song, dir / "soft.mid"));
    EXPECT_FALSE(AtomicFile::sameFile(song, dir / "other.mid")) << "same bytes, another file";
    EXPECT_FALSE(AtomicFile::sameFile(song, dir / "absent.mid"));
    EXPECT_FALSE(AtomicFile::sameFile(dir / "absent.mid", dir / "absent.mid"));
}

}  // namespace
