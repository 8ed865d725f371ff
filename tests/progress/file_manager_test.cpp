#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/platform/image_codec.h"
#include "engine/platform/web_request.h"
#include "progress/file_manager.h"
#include "progress/game_data_manager.h"
#include "tests/support/loopback_server.h"
#include "tests/support/test_engine.h"

namespace {

using tonkerel::FileManager;
using tonkerel::GameDataManager;
using tonkerel::ScreenType;

class FileManagerTest : public ::testing::Test {
protected:
    FileManagerTest() {
        hub = test.scene().createObject("GameDataManager").addComponent<GameDataManager>();
        server.get("/level.json", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(served, "application/json");
        });
        server.get("/picture", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(picture.begin(), picture.end()), "image/png");
        });
        server.start();
    }

    // Frames paced against the wall clock, since the server answers in real time.
    bool runUntil(const std::function<bool()>& done, double wallSeconds = 5.0) {
        const auto deadline = std::chrono::steady_clock::now() +
                              std::chrono::milliseconds(static_cast<int>(wallSeconds * 1000));
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            test.frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    void runFrames(int n) {
        for (int i = 0; i < n; ++i) test.frame();
    }
    std::string dataFile(const std::string& name) { return test.dir().read("data/" + name); }

    testsupport::TestEngine test;
    GameDataManager* hub = nullptr;
    testsupport::LoopbackServer server;
    std::string served = R"({"songName":"fresh"})";
    std::vector<std::uint8_t> picture;
    engine::LogCapture log;
};

TEST_F(FileManagerTest, NamesWithAndWithoutLeadingSeparatorAreOneFile) {
    EXPECT_FALSE(FileManager::isFileExist("/song.json"));
    EXPECT_EQ(FileManager::loadText("/song.json"), "");
    ASSERT_TRUE(FileManager::writeText("/song.json", "one"));
    EXPECT_TRUE(FileManager::isFileExist("song.json"));
    EXPECT_EQ(FileManager::loadText("song.json"), "one");
    ASSERT_TRUE(FileManager::writeText("song.json", "two"));
    EXPECT_EQ(FileManager::loadText("/song.json"), "two");
    for (const auto& entry : std::filesystem::directory_iterator(test.dataFolder())) {
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos)
            << "no temporary file is left behind";
    }
}

TEST_F(FileManagerTest, NamesThatLeaveTheDataFolderAreRefused) {
    test.dir().write("outside.json", "secret");
    for (const char* name : {"/../outside.json", "../outside.json", "/a/b.json", "//etc/passwd",
                             "..", "", "/", "a\\b.json"}) {
        EXPECT_FALSE(FileManager::writeText(name, "x")) << name;
        EXPECT_FALSE(FileManager::isFileExist(name)) << name;
        EXPECT_EQ(FileManager::loadText(name), "") << name;
        EXPECT_EQ(FileManager::download(server.url("/level.json"), name, "json"), nullptr) << name;
    }
    EXPECT_EQ(test.dir().read("outside.json"), "secret");
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "/../outside.json"));
}

TEST_F(FileManagerTest, WriteFailureIsReportedAndKeepsTheOldFile) {
    ASSERT_TRUE(FileManager::writeText("/song.json", "kept"));
    // A folder where the temporary file should go makes the write fail, even for root.
    std::filesystem::create_directory(test.dataFolder() /
                                      ("song.json.tmp-" + std::to_string(::getpid())));
    EXPECT_FALSE(FileManager::writeText("/song.json", "lost"));
    EXPECT_EQ(FileManager::loadText("/song.json"), "kept");
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "song.json: cannot create"));

    std::filesystem::create_directory(test.dataFolder() / "folder.json");
    EXPECT_FALSE(FileManager::writeText("folder.json", "x")) << "a folder is not replaced";
}

TEST_F(FileManagerTest, PlainDownloadNeverOverwrites) {
    auto request = FileManager::download(server.url("/level.json"), "new.json", "json");
    ASSERT_TRUE(runUntil([&] { return FileManager::isFileExist("new.json"); }));
    EXPECT_EQ(dataFile("new.json"), served);
    EXPECT_TRUE(log.contains("Downloaded finish" + test.dataFolder().string() + "/new.json"));

    served = R"({"songName":"newer"})";
    request = FileManager::download(server.url("/level.json"), "new.json", "json");
    ASSERT_TRUE(runUntil([&] { return log.contains("File exists :: "); }));
    EXPECT_EQ(dataFile("new.json"), R"({"songName":"fresh"})");
}

TEST_F(FileManagerTest, CallbackDownloadOverwritesAndCallsBackOnce) {
    ASSERT_TRUE(FileManager::writeText("song.json", "old"));
    int calls = 0;
    bool result = false;
    FileManager::download(server.url("/level.json"), "song.json", "json",
                          [&](bool ok) { ++calls, result = ok; }, false);
    ASSERT_TRUE(runUntil([&] { return calls > 0; }));
    runFrames(120);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(result);
    EXPECT_EQ(dataFile("song.json"), served);
    EXPECT_TRUE(log.contains("URL :: " + server.url("/level.json")));
}

TEST_F(FileManagerTest, CallbackDownloadWaitsForTheMenuUnlessForced) {
    engine::Image image;
    image.width = 3;
    image.height = 2;
    image.rgba.assign(3 * 2 * 4, 200);
    picture = *engine::ImageCodec::encodePng(image);

    hub->currentScreen = ScreenType::GAME_SCREEN;
    int calls = 0;
    FileManager::download(server.url("/picture"), "promo.png", "image", [&](bool) { ++calls; },
                          false);
    ASSERT_TRUE(runUntil([&] { return log.contains("Download 100%, save image to disc ..."); }));
    runFrames(300);
    EXPECT_EQ(calls, 0) << "nothing happens while a song is played";
    EXPECT_FALSE(FileManager::isFileExist("promo.png"));

    hub->currentScreen = ScreenType::MAIN_MENU_SCREEN;
    runFrames(62);  // about one second at 60 frames per second
    EXPECT_EQ(calls, 1);
    const std::string stored = dataFile("promo.png");
    const auto saved = engine::ImageCodec::decode(std::vector<std::uint8_t>(stored.begin(), stored.end()));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->width, 3);
    EXPECT_EQ(saved->height, 2);

    hub->currentScreen = ScreenType::GAME_SCREEN;
    FileManager::download(server.url("/level.json"), "forced.json", "json", [&](bool) { ++calls; },
                          true);
    ASSERT_TRUE(runUntil([&] { return calls == 2; }));
    EXPECT_EQ(dataFile("forced.json"), served);
}

TEST_F(FileManagerTest, FailedDownloadsWriteNothingAndNeverCallBack) {
    int calls = 0;
    auto missing = FileManager::download(server.url("/nothing-here"), "gone.json", "json",
                                         [&](bool) { ++calls; }, true);
    auto plain = FileManager::download(server.url("/nothing-here"), "gone2.json", "json");
    ASSERT_TRUE(runUntil([&] { return missing->isDone() && plain->isDone(); }));
    runFrames(10);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(FileManager::isFileExist("gone.json"));
    EXPECT_FALSE(FileManager::isFileExist("gone2.json"));
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "404"));

    // Bytes that are no picture: reported as a failure rather than as a saved file.
    served = "not a picture";
    FileManager::download(server.url("/level.json"), "bad.png", "image", [&](bool ok) {
        EXPECT_FALSE(ok);
        ++calls;
    }, true);
    ASSERT_TRUE(runUntil([&] { return calls == 1; }));
    EXPECT_FALSE(FileManager::isFileExist("bad.png"));
}

}  // namespace
