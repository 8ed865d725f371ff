// The push controller over the desktop push library: the push user id reaches the backend once
// after the login, and an opened notification does what its action says, only when it came
// while the game was away.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engagement/desktop_push_service.h"
#include "engagement/push_notification_controller.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "progress/game_data_manager.h"
#include "progress/song_catalogue.h"
#include "progress/song_data.h"
#include "tests/support/test_engine.h"

namespace {

using nlohmann::json;
using tonkerel::DesktopPushService;
using tonkerel::PushNotificationController;

// 32 hex digits in mixed case. The id sent to the backend is the same digits in lower case,
// grouped 8-4-4-4-12.
constexpr const char* kDevice = "0123456789ABCDEF0123456789abcdef";

// Three built-in songs, all locked; the desktop's notifications caught as the player sees them.
struct PushFixture {
    // A notification as the desktop would show it. The click is kept, so a test decides when, or
    // whether, the player opens it.
    struct Shown {
        std::string title;
        std::function<void()> click;
    };

    PushFixture() {
        // Written before `SongData::load`, which reads the song table from these resources.
        test.writeContent("song_table.json",
                          R"({"songs": [{"id": "s0"}, {"id": "s1"}, {"id": "s2"}]})");
        data = tonkerel::SongData::load(test.engine().resources());
        hub =
            test.scene().createObject("GameDataManager").addComponent<tonkerel::GameDataManager>();
        catalogue = std::make_unique<tonkerel::SongCatalogue>(*hub, &data);
        catalogue->showUnlockScreen = [this] { ++unlockScreens; };
        engine::GameObject& object = test.scene().createObject("PushNotificationController");
        service = object.addComponent<DesktopPushService>();
        controller = object.addComponent<PushNotificationController>();
        controller->setServices({service, hub, catalogue.get()});
        controller->settings.packageId = "com.quorbix.music.Tonkerel.game_name";
        // This hook and the ones below read the fixture's members each time they are called, so a
        // test can change the login, play, focus or device in the middle of a run.
        controller->isLoggedIn = [this] { return loggedIn; };
        // Keeps the reply callback instead of calling it, so a test can look at the state between
        // sending the id and the backend's answer.
        controller->sendPushPlayerID = [this](const std::string& id,
                                              std::function<void(bool)> done) {
            sent.push_back(id);
            answer = std::move(done);
        };
        controller->playRunning = [this] { return playing; };
        controller->onOpened = [this](const PushNotificationController::Opened& o) {
            opened.push_back(o);
        };
        service->deviceIdentifier = [this] { return device; };
        service->inFocus = [this] { return focused; };
        service->raiseWindow = [this] { ++raised; };
        service->showNotification = [this](const std::string& title, const std::string&,
                                           std::function<void()> click) {
            shown.push_back({title, std::move(click)});
            return true;
        };
        // Run after all the hooks are in place, so the components start with them set; the service
        // reports itself started from here on.
        frames(1);
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i)
            test.frame();
    }
    int unlockedSongs() { return static_cast<int>(catalogue->getListSongUnLocked().size()); }

    testsupport::TestEngine test;
    tonkerel::SongData data;
    tonkerel::GameDataManager* hub = nullptr;
    // Built on `hub` and on the address of `data`, so it is declared after both and destroyed
    // before them.
    std::unique_ptr<tonkerel::SongCatalogue> catalogue;
    DesktopPushService* service = nullptr;
    PushNotificationController* controller = nullptr;
    bool loggedIn = false;
    bool focused = false;
    bool playing = false;
    std::string device;
    std::vector<std::string> sent;
    std::function<void(bool)> answer;
    std::vector<Shown> shown;
    std::vector<PushNotificationController::Opened> opened;
    int raised = 0;
    int unlockScreens = 0;
};

TEST(PushNotificationTest, TheIdReachesTheBackendOnceAfterTheLoginAndIsKeptWhenTaken) {
    // The backend accepts the id in the first round and refuses it in the second; only what is
    // kept afterwards may differ.
    for (const bool taken : {true, false}) {
        PushFixture push;
        EXPECT_TRUE(push.service->started());
        EXPECT_EQ(push.service->tags().at("appID"), "com.quorbix.music.Tonkerel.game_name");
        // The device id is there but the login is not, so five frames without a send show that the
        // login is what holds it back.
        push.device = kDevice;
        push.frames(5);
        EXPECT_TRUE(push.sent.empty()) << "not before the login";

        // The library has no ids yet: asked again each frame until it has.
        push.loggedIn = true;
        // Cleared before the next frame runs; otherwise the login just set would be enough to send
        // the id.
        push.device.clear();
        push.frames(5);
        EXPECT_TRUE(push.sent.empty());
        push.device = kDevice;
        push.frames(5);
        ASSERT_EQ(push.sent, (std::vector<std::string>{"01234567-89ab-cdef-0123-456789abcdef"}));
        EXPECT_TRUE(push.controller->pushIdSent);
        EXPECT_EQ(push.hub->getPushPlayerID(), "") << "kept only once the backend takes it";
        // The backend's answer arrives only now. Until then the id counts as sent but is not
        // stored, and after a refusal it stays unstored and is not sent again.
        push.answer(taken);
        push.frames(5);
        EXPECT_EQ(push.sent.size(), 1u) << "once a run, whatever the answer";
        EXPECT_EQ(push.hub->getPushPlayerID(), taken ? push.sent[0] : "");
    }
}

TEST(PushNotificationTest, AnOpenedNotificationDoesWhatItsActionSaysOnlyWhenItCameWhileAway) {
    struct Case {
        json data;
        bool focused;
        const char* outcome;
        const char* logged;
    };
    // The one action here that gives something. It has to come as a member of a map: the same
    // words sent as a bare string end as "no_action".
    const json comeback = {{"action_type", "comeback_and_unlock_song"}};
    for (const Case& c : std::initializer_list<Case>{
             {comeback, false, "unlocked",
              "HandleNotificationOpened :: action :: comeback_and_unlock_song"},
             {comeback, true, "in_focus", ""},
             {json::array({1, 2}), false, "no_action", "is not a map"},
             {"comeback_and_unlock_song", false, "no_action", "is not a map"},
             {json::object(), false, "no_action", ""},
             {{{"action_type", "dance"}}, false, "unknown_action", "unknown action \"dance\""},
             {{{"action_type", 7}}, false, "unknown_action", "unknown action \"7\""},
         }) {
        SCOPED_TRACE(c.data.dump() + (c.focused ? " in focus" : " away"));
        PushFixture push;
        engine::LogCapture log;
        // Set before `receive()`, because the same gift unlocks a song when the game was away and
        // nothing when it was in focus.
        push.focused = c.focused;
        push.service->receive(
            {{"id", 4}, {"title", "We miss you"}, {"body", "Come back"}, {"data", c.data}});
        // Shown in focus too; nothing happens until the player clicks it.
        ASSERT_EQ(push.shown.size(), 1u);
        EXPECT_EQ(push.shown[0].title, "We miss you");
        push.frames(2);
        EXPECT_TRUE(push.opened.empty());
        // The outcome is there as soon as the click returns; no frame is needed while no play is
        // running.
        push.shown[0].click();
        EXPECT_EQ(push.raised, 1) << "the click brings the window back";
        ASSERT_EQ(push.opened.size(), 1u);
        EXPECT_EQ(push.opened[0].outcome, c.outcome);
        const bool unlocked = std::string(c.outcome) == "unlocked";
        EXPECT_EQ(push.unlockedSongs(), unlocked ? 1 : 0);
        EXPECT_EQ(push.unlockScreens, unlocked ? 1 : 0);
        // The song is chosen by the controller, not by the message, so its id is taken from the
        // outcome before the hub is asked about it.
        if (unlocked) {
            EXPECT_TRUE(push.hub->isSongUnlock(push.opened[0].songId));
        }
        // An empty text means the case expects no particular log line.
        if (*c.logged) {
            EXPECT_TRUE(log.contains(c.logged));
        }
    }
}

TEST(PushNotificationTest, AMessageWithoutATitleAndATextIsDroppedAndShowsNothing) {
    PushFixture push;
    engine::LogCapture log;
    // Each message breaks one condition: not a map, no text, a title that is a number, an empty
    // title, or a title of 201 characters, which is too long.
    for (const json& bad : {json("hello"), json::array(), json{{"title", "T"}},
                            json{{"title", 5}, {"body", "B"}}, json{{"title", ""}, {"body", "B"}},
                            json{{"title", std::string(201, 't')}, {"body", "B"}}})
        push.service->receive(bad);
    EXPECT_TRUE(push.shown.empty());
    EXPECT_TRUE(log.contains("a message without a title and a text was dropped"));
}

TEST(PushNotificationTest, AGiftWaitsForThePlayAndNeedsALockedSong) {
    PushFixture push;
    const json gift = {{"title", "Gift"},
                       {"body", "A song"},
                       {"data", {{"action_type", "comeback_and_unlock_song"}}}};
    push.playing = true;
    push.service->receive(gift);
    // Clicked while a play is on, so the opening is held back. Three frames do not release it, and
    // the first frame after the play ends does.
    push.shown.back().click();
    push.frames(3);
    EXPECT_TRUE(push.opened.empty()) << "not while a play is on";
    push.playing = false;
    push.frames(1);
    ASSERT_EQ(push.opened.size(), 1u);
    EXPECT_EQ(push.opened[0].outcome, "unlocked");

    // Status 1 unlocks a song. All three are set because the test does not know which one the
    // first gift opened; setting that one again changes nothing.
    for (const char* id : {"s0", "s1", "s2"})
        push.hub->setSongStatus(id, 1);
    push.service->receive(gift);
    push.shown.back().click();
    // With no play on, the second click is handled at once. Nothing is left to unlock, so the
    // outcome says so and the unlock screen is not shown a second time.
    ASSERT_EQ(push.opened.size(), 2u);
    EXPECT_EQ(push.opened[1].outcome, "nothing_locked");
    EXPECT_EQ(push.unlockScreens, 1);
}

}  // namespace
