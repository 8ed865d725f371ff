// The forced-update notice against the remote "app_version_info" (only the first entry for this
// app counts), the banned notice with and without configuration, neither of which closes, and
// the ping check against a live and a closed address.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engagement/banned_notice.h"
#include "engagement/network_checker.h"
#include "engagement/update_notice.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/platform/web_client.h"
#include "engine/ui/text.h"
#include "tests/support/loopback_server.h"
#include "tests/support/test_engine.h"

namespace {

using nlohmann::json;

// The app id that entries must carry to count. The two addresses below differ from every address
// in the configurations, so a test can tell a fallback from a configured page.
constexpr const char* kApp = "com.quorbix.music.Tonkerel.game_name";
constexpr const char* kStore = "https://store.example/tonkerel";
constexpr const char* kSupport = "https://help.example/tonkerel";

// A notice on a panel with a message, as the scene lays it out; opened addresses are kept.
template <class Notice>
struct NoticeRig {
    // The notice sits on an object of its own, apart from the panel it shows. The panel starts
    // inactive, so one that is up later was raised by the notice.
    NoticeRig() {
        panel.setActive(false);
        notice = test.scene().createObject("Notices").addComponent<Notice>();
        notice->panel = &panel;
        notice->message = panel.addComponent<engine::Text>();
        // Stands in for the browser: it keeps the address and reports success, so nothing is
        // really opened.
        notice->openUrl = [this](const std::string& url) {
            opened.push_back(url);
            return true;
        };
    }
    std::string message() const { return notice->message->text(); }

    // Must stay above `panel`, whose initialiser creates an object in this engine's scene; members
    // are initialised in the order they are declared.
    testsupport::TestEngine test;
    engine::GameObject& panel = test.scene().createObject("Panel");
    Notice* notice = nullptr;
    std::vector<std::string> opened;
};

struct UpdateRig : NoticeRig<tonkerel::UpdateNotice> {
    UpdateRig() {
        notice->appId = kApp;
        // The build's version against which entries are compared: the cases use 21, 22 and 23, and
        // only 22 counts as up to date.
        notice->versionCode = 22;
        notice->storePage = kStore;
    }
};

TEST(UpdateNotice, OnlyTheFirstEntryForThisAppDecides) {
    struct Case {
        const char* name;
        std::string config;
        // The message and the address shown; none: the notice stays down.
        std::optional<std::string> message;
        std::string address;
    };
    // One entry of "app_version_info" for `app`; a version of -1 leaves it out.
    auto entry = [](const std::string& app, int version, const char* extra = "") {
        // `extra` is a run of JSON members without braces, so it is wrapped here before parsing;
        // the empty default gives an empty object. The id and version are then added on top.
        json e = json::parse(std::string("{") + extra + "}");
        e["app_id"] = app;
        if (version >= 0) e["app_version"] = version;
        return e;
    };
    // The inner pair becomes an object with a single member, whose value is the array of entries
    // in the order given. That order matters, since the first match decides.
    auto versions = [](std::initializer_list<json> entries) {
        return json{{"app_version_info", entries}}.dump();
    };
    const char* update = R"("url": "https://update.example", "message": "Get 4.3")";
    // Version 99 differs from the build's 22, so only the app id can rule this entry out. If ids
    // were ignored, its message would be shown in place of "Get 4.3".
    const json other = entry("com.other.game", 99, R"("url": "https://other", "message": "other")");
    // The search stops at the first entry with this app's id, even when that entry raises no
    // notice: with 22 or no version first, the 23 behind it is not used. The test is for a
    // different version, not a newer one, so 21 shows the notice as well.
    const Case cases[] = {
        {"another app's entry is skipped", versions({other, entry(kApp, 23, update)}), "Get 4.3",
         "https://update.example"},
        {"the build's own version, whatever comes later",
         versions({entry(kApp, 22), entry(kApp, 23, update)}), std::nullopt, ""},
        {"an older version is another version too, with the defaults", versions({entry(kApp, 21)}),
         tonkerel::UpdateNotice::kDefaultMessage, kStore},
        {"only other apps", versions({other}), std::nullopt, ""},
        {"no version to compare", versions({entry(kApp, -1, update), entry(kApp, 23, update)}),
         std::nullopt, ""},
        {"no list", R"({"show_unity_first": true})", std::nullopt, ""},
        {"no configuration", "null", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UpdateRig rig;
        engine::LogCapture log;
        rig.notice->checkAndShowUpdatePopup(json::parse(c.config));
        EXPECT_EQ(rig.notice->isShown(), c.message.has_value());
        // Cases without a message end here, once the notice is known to be down.
        if (!c.message) continue;
        EXPECT_EQ(rig.message(), *c.message);
        rig.notice->onClick();
        // Comparing the whole list also proves that one click opens one address: the entry's own,
        // or the store page when it has none.
        EXPECT_EQ(rig.opened, std::vector<std::string>{c.address});
        EXPECT_TRUE(rig.notice->isShown()) << "the button leaves it up";
    }
}

TEST(UpdateNotice, AListThatIsNotAListIsLoggedAndIgnored) {
    UpdateRig rig;
    engine::LogCapture log;
    // The value is a string where a list is expected. It is not read as a version, although 23
    // would differ from the build's 22.
    rig.notice->checkAndShowUpdatePopup(json::parse(R"({"app_version_info": "23"})"));
    EXPECT_FALSE(rig.notice->isShown());
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "\"app_version_info\" is not a list"));
}

TEST(BannedNotice, ShowsTheConfiguredOrBuiltInMessageAndCannotBeClosed) {
    {
        NoticeRig<tonkerel::BannedNotice> rig;
        rig.notice->supportPage = kSupport;
        // A null configuration gives the built-in text, and the button then falls back to
        // `supportPage`.
        rig.notice->showBannedAccountPopup(json());
        EXPECT_TRUE(rig.notice->isShown());
        EXPECT_EQ(rig.message(),
                  "Your account is banned because some actions violate our policy. If you have "
                  "questions, please contact our!");
        rig.notice->onClick();
        // Closing is tried as well, and a frame follows, so that a panel hidden late would be
        // noticed too.
        rig.notice->onClickClose();
        rig.test.frame();
        EXPECT_EQ(rig.opened, std::vector<std::string>{kSupport});
        EXPECT_TRUE(rig.notice->isShown());
    }
    NoticeRig<tonkerel::BannedNotice> rig;
    // Set here too, so the check below shows that a configured `cs_url` wins over the fallback and
    // not merely that it fills a gap.
    rig.notice->supportPage = kSupport;
    rig.notice->showBannedAccountPopup(
        json::parse(R"({"banned_message": "Cheating", "cs_url": "https://ban.example"})"));
    EXPECT_EQ(rig.message(), "Cheating");
    rig.notice->onClick();
    EXPECT_EQ(rig.opened, std::vector<std::string>{"https://ban.example"});
}

TEST(NetworkChecker, PingsWhileSwitchedOnAndCountsFailuresInARow) {
    // A real HTTP server on this machine with one route. `/ping` answers with success, while any
    // other path, such as `/missing`, gets a 404, which the checker counts as a failure.
    testsupport::LoopbackServer live([](httplib::Server& server) {
        server.Get("/ping", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("ok", "text/plain");
        });
    });
    testsupport::TestEngine test;
    auto* checker =
        test.scene().createObject("NetworkChecker").addComponent<tonkerel::NetworkChecker>();
    checker->pingInterval = 0.5f;
    checker->allowedFailures = 2;
    // Plays frames of 0.1 s until the condition holds, giving up after 2000 so that a lost answer
    // fails the test instead of hanging it. The condition is asked once more at the end, so an
    // answer on the last frame still counts.
    auto runUntil = [&](const std::function<bool()>& done) {
        for (int i = 0; i < 2000 && !done(); ++i)
            test.frame(0.1f);
        return done();
    };

    // Empty means not answered yet, which a plain bool could not tell from a failed check.
    std::optional<bool> answer;
    checker->pingUrl = live.url("/ping");
    checker->checkNetwork([&](bool ok) { answer = ok; });
    ASSERT_TRUE(runUntil([&] { return answer.has_value(); }));
    EXPECT_TRUE(*answer);
    // Without this the next wait would end at once on the first check's answer.
    answer.reset();
    checker->pingUrl = live.url("/missing");
    checker->checkNetwork([&](bool ok) { answer = ok; });
    ASSERT_TRUE(runUntil([&] { return answer.has_value(); }));
    EXPECT_FALSE(*answer);

    // Off, as the game leaves it: nothing is sent.
    for (int i = 0; i < 20; ++i)
        test.frame(1.0f);
    // Twenty steps of 1 s are far more than the 0.5 s interval, so a running checker would have
    // sent something. The count is still 0, so the failed check made by hand above is not part of
    // it.
    EXPECT_EQ(test.engine().web().pending(), 0u);
    EXPECT_EQ(checker->failureCount(), 0);

    engine::LogCapture log;
    // The switch is static and not tied to this checker, which is why it is turned off again at
    // the end. The address is still `/missing`, so each ping from here on fails.
    tonkerel::NetworkChecker::setActive(true);
    ASSERT_TRUE(runUntil([&] { return checker->failureCount() == 1; }));
    EXPECT_TRUE(checker->reachable()) << "one failure is allowed";
    // With `allowedFailures` at 2, one failure leaves the network reachable and the second in a
    // row does not.
    ASSERT_TRUE(runUntil([&] { return checker->failureCount() == 2; }));
    EXPECT_FALSE(checker->reachable());
    EXPECT_TRUE(log.contains("CHECKED NETWORK ERROR :: PING URL " + live.url("/missing")));
    checker->pingUrl = live.url("/ping");
    // A single success clears the whole count, and the network is reachable again at once.
    ASSERT_TRUE(runUntil([&] { return checker->failureCount() == 0; }));
    EXPECT_TRUE(checker->reachable());
    tonkerel::NetworkChecker::setActive(false);
}

}  // namespace
