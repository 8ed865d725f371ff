// Sharing against a screen the test draws: the share control asks for the storage permission,
// waits half a second and only then captures, saves and hands the picture over; the desktop's
// side grants by whether the pictures folder takes a file, keeps every earlier copy and finds
// the folder in the user's directories. The menus' social buttons hide themselves.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engagement/desktop_permission_plugin.h"
#include "engagement/desktop_share.h"
#include "engagement/permission_requester.h"
#include "engagement/share_button.h"
#include "engagement/social_button.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/platform/image_codec.h"
#include "engine/ui/button.h"
#include "framework/share_util.h"
#include "tests/support/scoped_env.h"
#include "tests/support/test_engine.h"

namespace {

namespace fs = std::filesystem;

using tonkerel::DesktopShare;
using tonkerel::PermissionRequester;
using tonkerel::ShareButton;
using tonkerel::ShareEvent;
using tonkerel::ShareUtil;

constexpr const char* kText = "Come play";

// Each pixel different, and half see-through, so a cut, a flip or a kept alpha shows.
engine::Image drawnScreen(int width, int height) {
    engine::Image image;
    image.width = width;
    image.height = height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.rgba.insert(image.rgba.end(), {static_cast<std::uint8_t>(x * 20),
                                                 static_cast<std::uint8_t>(y * 20), 77, 128});
        }
    }
    return image;
}

std::optional<engine::Image> decodeFile(const fs::path& path) {
    const auto bytes = ShareUtil::ReadAllBytes(path.string());
    return bytes ? engine::ImageCodec::decode(*bytes) : std::nullopt;
}

// A plugin that holds the request until the test answers it.
class HeldPlugin : public tonkerel::PermissionPlugin {
public:
    bool hasPermission(const std::string&) override { return false; }
    void requestPermission(const std::string& permission) override { asked.push_back(permission); }
    std::vector<std::string> asked;
};

class SharingTest : public ::testing::Test {
protected:
    SharingTest()
        : facility(picturesFolder(), [this](const std::string& text) { toasts.push_back(text); }) {
        PermissionRequester::resetClassState();
        test.engine().display().serveCapture(
            [this] { return std::optional<engine::Image>(screen); });
        test.engine().display().serveClipboard([this](const std::string& text) {
            clipboard = text;
            return true;
        });
        ShareUtil::SetNativeShare([this](const std::string& text, const std::string& path) {
            facility.share(text, path);
        });
        facility.onShared = [this](const ShareEvent& event) { events.push_back(event); };
        button = test.scene().createObject("ButtonShare").addComponent<ShareButton>();
        button->shareText = kText;
        button->onShare = [this](const ShareEvent& event) { events.push_back(event); };
    }
    ~SharingTest() override {
        PermissionRequester::resetClassState();
        ShareUtil::SetNativeShare({});
    }

    fs::path picturesFolder() const { return test.dir().path() / "Pictures"; }
    fs::path screenshot() const { return test.dataFolder() / ShareUtil::kScreenshotName; }
    // Frames of 1/60 s until `seconds` after the tap.
    void runUntil(double seconds) {
        while (test.engine().time().time() - tapAt < seconds)
            test.frame();
    }
    void tap() {
        tapAt = test.engine().time().time();
        button->Share();
    }

    testsupport::TestEngine test;
    engine::Image screen = drawnScreen(8, 6);
    DesktopShare facility;
    ShareButton* button = nullptr;
    std::vector<ShareEvent> events;
    std::vector<std::string> toasts;
    std::string clipboard;
    double tapAt = 0.0;
};

TEST_F(SharingTest, WithTheFolderWritableTheShareStartsHalfASecondAfterTheTapAndSavesARealPicture) {
    tonkerel::DesktopPermissionPlugin plugin(picturesFolder());
    PermissionRequester::SetPlugin(&plugin);
    tap();
    runUntil(0.45);
    EXPECT_FALSE(fs::exists(screenshot())) << "not before the half second";
    EXPECT_TRUE(events.empty());
    runUntil(0.6);

    const std::optional<engine::Image> saved = decodeFile(screenshot());
    ASSERT_TRUE(saved) << "a real PNG";
    EXPECT_EQ(saved->width, 8);
    EXPECT_EQ(saved->height, 6);
    engine::Image opaque = screen;
    for (std::size_t i = 3; i < opaque.rgba.size(); i += 4)
        opaque.rgba[i] = 255;
    EXPECT_EQ(saved->rgba, opaque.rgba) << "the screen as it was, made opaque";

    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(events[0].granted);
    EXPECT_EQ(events[0].picture, screenshot().string());
    EXPECT_EQ(fs::path(events[0].savedTo), picturesFolder() / "Tonkerel.png");
    EXPECT_EQ(ShareUtil::ReadAllBytes(events[0].savedTo),
              ShareUtil::ReadAllBytes(screenshot().string()));
    EXPECT_EQ(clipboard, std::string(kText) + "\n" + events[0].savedTo);
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_NE(toasts[0].find("Saved to"), std::string::npos) << toasts[0];

    // The next share keeps the first copy.
    tap();
    runUntil(0.6);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(fs::path(events[1].savedTo), picturesFolder() / "Tonkerel (2).png");
    EXPECT_TRUE(fs::exists(picturesFolder() / "Tonkerel.png"));
}

TEST_F(SharingTest, AFolderThatCannotBeWrittenDeniesThePermissionAndNothingIsShared) {
    // Under a plain file: no one, root included, can make the folder.
    test.dir().write("blocker", "x");
    tonkerel::DesktopPermissionPlugin plugin(test.dir().path() / "blocker" / "Pictures");
    PermissionRequester::SetPlugin(&plugin);
    engine::LogCapture log;
    tap();
    runUntil(1.0);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, ShareButton::kDeniedLog));
    EXPECT_FALSE(fs::exists(screenshot()));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_FALSE(events[0].granted);
    EXPECT_TRUE(toasts.empty());
    EXPECT_TRUE(clipboard.empty());
}

// How the platform's answer and its timing decide a share.
TEST_F(SharingTest, OnlyAGrantWithinTheHalfSecondShares) {
    struct Case {
        const char* name;
        double answerAt;
        void (PermissionRequester::*answer)();
        bool shares;
        bool logsDenial;
    };
    const Case cases[] = {
        {"granted in time", 0.2, &PermissionRequester::OnPermissionGranted, true, false},
        {"granted late", 0.7, &PermissionRequester::OnPermissionGranted, false, false},
        {"denied", 0.2, &PermissionRequester::OnPermissionDenied, false, true},
        {"unanswered", 0.2, &PermissionRequester::OnPermissionUnanswered, false, false},
    };
    HeldPlugin plugin;
    PermissionRequester::SetPlugin(&plugin);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(screenshot());
        events.clear();
        engine::LogCapture log;
        tap();
        runUntil(c.answerAt);
        ASSERT_TRUE(PermissionRequester::hasPendingRequest());
        (PermissionRequester::Instance()->*c.answer)();
        EXPECT_FALSE(PermissionRequester::hasPendingRequest()) << "every answer clears the request";
        runUntil(1.0);
        EXPECT_EQ(fs::exists(screenshot()), c.shares);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].granted, c.shares);
        EXPECT_EQ(log.contains(ShareButton::kDeniedLog), c.logsDenial);
    }
    EXPECT_EQ(plugin.asked.size(), 4u);
    EXPECT_EQ(plugin.asked[0], "android.permission.WRITE_EXTERNAL_STORAGE");
}

TEST(DesktopShareTest, ThePicturesFolderIsTheOneTheUserDirectoriesName) {
    const fs::path home = "/home/ada";
    const std::pair<const char*, std::optional<fs::path>> cases[] = {
        {"XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", home / "Bilder"},
        {"# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n  XDG_PICTURES_DIR=\"/srv/pics\"\n",
         fs::path("/srv/pics")},
        {"XDG_PICTURES_DIR=\"$HOME/My \\\"Pics\\\"\"\n", home / "My \"Pics\""},
        {"XDG_PICTURES_DIR=\"$HOME/A\"\nXDG_PICTURES_DIR=\"$HOME/B\"\n", home / "B"},
        {"XDG_PICTURES_DIR=\"$HOME/\"\n", std::nullopt},
        {"XDG_PICTURES_DIR=\"relative\"\n", std::nullopt},
        {"XDG_PICTURES_DIR=$HOME/unquoted\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, folder] : cases)
        EXPECT_EQ(DesktopShare::picturesDirIn(text, home), folder) << text;

    testsupport::TempDir dir;
    testsupport::ScopedEnv homeEnv("HOME", dir.path().c_str());
    testsupport::ScopedEnv configEnv("XDG_CONFIG_HOME", (dir.path() / "config").c_str());
    EXPECT_EQ(DesktopShare::userPicturesFolder(), dir.path() / "Pictures") << "no user-dirs.dirs";
    dir.write("config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Fotos\"\n");
    EXPECT_EQ(DesktopShare::userPicturesFolder(), dir.path() / "Fotos");
}

TEST(SocialButtonTest, TheSocialNetworkButtonsHideAndTheOthersStayWithNoAction) {
    testsupport::TestEngine test;
    std::vector<engine::GameObject*> objects;
    for (const char* name :
         {"FacebookButton", "InviteFacebookButton", "FacebookInfo", "ExitButton"}) {
        engine::GameObject& object = test.scene().createObject(name);
        object.addComponent<engine::Button>();
        object.addComponent<tonkerel::SocialButton>();
        objects.push_back(&object);
    }
    test.frame();
    EXPECT_FALSE(objects[0]->activeSelf());
    EXPECT_FALSE(objects[1]->activeSelf());
    EXPECT_FALSE(objects[2]->activeSelf());
    EXPECT_TRUE(objects[3]->activeSelf());
    objects[3]->getComponent<engine::Button>()->click();
}

}  // namespace
