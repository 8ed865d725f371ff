#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/platform/image_codec.h"
#include "engine/platform/web_client.h"
#include "engine/platform/web_request.h"
#include "engine/render/texture_library.h"
#include "engine/ui/raw_image.h"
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
        for (int i = 0; i < n; ++i)
            test.frame();
    }
    std::string dataFile(const std::string& name) { return test.dir().read("data/" + name); }
    static std::vector<std::uint8_t> pngOf(int width, int height) {
        return *engine::ImageCodec::encodePng(
            {width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4, 90)});
    }
    static std::string textOf(const std::vector<std::uint8_t>& bytes) {
        return std::string(bytes.begin(), bytes.end());
    }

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
    FileManager::download(
        server.url("/level.json"), "song.json", "json", [&](bool ok) { ++calls, result = ok; },
        false);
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
    FileManager::download(
        server.url("/picture"), "promo.png", "image", [&](bool) { ++calls; }, false);
    ASSERT_TRUE(runUntil([&] { return log.contains("Download 100%, save image to disc ..."); }));
    runFrames(300);
    EXPECT_EQ(calls, 0) << "nothing happens while a song is played";
    EXPECT_FALSE(FileManager::isFileExist("promo.png"));

    hub->currentScreen = ScreenType::MAIN_MENU_SCREEN;
    runFrames(62);  // about one second at 60 frames per second
    EXPECT_EQ(calls, 1);
    const std::string stored = dataFile("promo.png");
    const auto saved =
        engine::ImageCodec::decode(std::vector<std::uint8_t>(stored.begin(), stored.end()));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->width, 3);
    EXPECT_EQ(saved->height, 2);

    hub->currentScreen = ScreenType::GAME_SCREEN;
    FileManager::download(
        server.url("/level.json"), "forced.json", "json", [&](bool) { ++calls; }, true);
    ASSERT_TRUE(runUntil([&] { return calls == 2; }));
    EXPECT_EQ(dataFile("forced.json"), served);
}

TEST_F(FileManagerTest, FailedDownloadsWriteNothingAndNeverCallBack) {
    int calls = 0;
    auto missing = FileManager::download(
        server.url("/nothing-here"), "gone.json", "json", [&](bool) { ++calls; }, true);
    auto plain = FileManager::download(server.url("/nothing-here"), "gone2.json", "json");
    ASSERT_TRUE(runUntil([&] { return missing->isDone() && plain->isDone(); }));
    runFrames(10);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(FileManager::isFileExist("gone.json"));
    EXPECT_FALSE(FileManager::isFileExist("gone2.json"));
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "404"));

    // Bytes that are no picture: reported as a failure rather than as a saved file.
    served = "not a picture";
    FileManager::download(
        server.url("/level.json"), "bad.png", "image",
        [&](bool ok) {
            EXPECT_FALSE(ok);
            ++calls;
        },
        true);
    ASSERT_TRUE(runUntil([&] { return calls == 1; }));
    EXPECT_FALSE(FileManager::isFileExist("bad.png"));
}

TEST_F(FileManagerTest, StoredPicturesLoadAsTexturesAndAnythingElseIsRefused) {
    test.writeData("promo_a.png", textOf(pngOf(5, 3)));
    std::optional<engine::Sprite> sprite = FileManager::loadSprite("promo_a.png");
    ASSERT_TRUE(sprite);
    ASSERT_NE(sprite->texture, nullptr);
    EXPECT_EQ(sprite->texture->size(), (engine::Vec2{5.0f, 3.0f}));
    EXPECT_EQ(sprite->rect.w, 5.0f);
    EXPECT_EQ(sprite->pivot, (engine::Vec2{0.5f, 0.5f}));
    EXPECT_NE(test.engine().textures().find(sprite->texture->id()), nullptr);

    engine::RawImage& raw = *test.scene().createObject("Picture").addComponent<engine::RawImage>();
    ASSERT_TRUE(FileManager::loadImage(raw, "/promo_a.png"));
    EXPECT_EQ(raw.textureSize, (engine::Vec2{5.0f, 3.0f}));
    const engine::TextureId shown = raw.texture;

    test.writeData("empty.png", "");
    test.writeData("text.png", "<html>not found</html>");
    test.writeData("huge.png", [] {
        std::vector<std::uint8_t> png = pngOf(1, 1);  // IHDR then claims 3000 x 3000
        for (std::size_t at : {18u, 22u})
            png[at] = 0x0b, png[at + 1] = 0xb8;
        return textOf(png);
    }());
    for (const char* name : {"missing.png", "empty.png", "text.png", "huge.png", "../x.png"}) {
        EXPECT_FALSE(FileManager::loadSprite(name)) << name;
        EXPECT_FALSE(FileManager::loadImage(raw, name)) << name;
        EXPECT_EQ(raw.texture, shown) << name << " leaves the shown picture";
    }
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "is empty"));
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "larger than"));
    sprite.reset();
    raw.setTexture(nullptr);
    EXPECT_EQ(test.engine().textures().count(), 0) << "the last holder frees the picture";
}

TEST_F(FileManagerTest, NetworkPicturesAreCappedAndOnlyPicturesCallBack) {
    picture = pngOf(4, 2);
    std::shared_ptr<const engine::Texture> fetched;
    int calls = 0;
    auto callBack = [&](std::shared_ptr<const engine::Texture> texture) {
        ++calls;
        fetched = std::move(texture);
    };
    FileManager::LoadImgFromURL(server.url("/picture"), callBack);
    ASSERT_TRUE(runUntil([&] { return calls == 1; }));
    ASSERT_NE(fetched, nullptr);
    EXPECT_EQ(fetched->width(), 4);

    auto missing = FileManager::LoadImgFromURL(server.url("/nothing-here"), callBack);
    auto text = FileManager::LoadImgFromURL(server.url("/level.json"), callBack);
    ASSERT_TRUE(runUntil([&] { return missing->isDone() && text->isDone(); }));
    runFrames(3);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "404"));
    EXPECT_TRUE(log.contains(engine::LogLevel::Error,
                             "could not be decoded: " + server.url("/level.json")));

    // Past the byte cap the transfer itself fails; the usual cap is back for other requests.
    const std::size_t usual = test.engine().web().maxBodyBytes();
    picture.assign(FileManager::kMaxImageBytes + 1, 7);
    bool stored = true;
    auto big = FileManager::download(
        server.url("/picture"), "big.png", "image", [&](bool ok) { stored = ok; }, true);
    auto bigToo = FileManager::LoadImgFromURL(server.url("/picture"), callBack);
    EXPECT_EQ(test.engine().web().maxBodyBytes(), usual);
    ASSERT_TRUE(runUntil([&] { return big->isDone() && bigToo->isDone(); }));
    runFrames(3);
    EXPECT_TRUE(big->hasError());
    EXPECT_TRUE(bigToo->hasError());
    EXPECT_TRUE(stored) << "a failed request never calls back";
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(FileManager::isFileExist("big.png"));
}

}  // namespace
