// A song's level on its way from the service: the client tells how far the answer has come
// while it arrives, and a level request always ends with its answer, also one that never comes.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "backend/backend_manager.h"
#include "backend/service_client.h"
#include "tests/backend/backend_fixture.h"
#include "tests/backend/fake_service.h"

namespace {

using testsupport::BackendFixture;
using testsupport::FakeService;

// Holds one fake service and a client fixture for each test. The service answers on threads of its
// own, while the manager's callbacks are waited for by running the fixture's frames.
class SongDataProgressTest : public ::testing::Test {
protected:
    tonkerel::BackendManager& logIn() { return fixture.startLoggedIn(service.url()); }

    // Declared before the fixture so that it is destroyed after it: the client goes first, while
    // the service it talks to still exists.
    FakeService service;
    BackendFixture fixture;
};

TEST_F(SongDataProgressTest, TheShareOfTheAnswerShowsWhileItComesAndGoesWithIt) {
    tonkerel::BackendManager& manager = logIn();
    const std::string body =
        nlohmann::json{
            {"scriptData",
             {{"data",
               {{"result", true},
                {"song_data", {{"data", nlohmann::json::parse(BackendFixture::level())}}}}}}}}
            .dump();
    // Rounded down, so an odd size such as 1001 gives 500 and a share of 0.4995, well inside the
    // 0.01 tolerance used below.
    const std::size_t half = body.size() / 2;
    // The first half goes out at once, the rest when the test has seen the share.
    std::atomic<bool> release{false};
    service.on("get_song_data", [&](const nlohmann::json&, httplib::Response& response) {
        // The total size is given up front, which lets the client turn the bytes received so far
        // into a share.
        response.set_content_provider(
            body.size(), "application/json",
            [&, half](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                // The provider is called again until all bytes are written: first with offset 0,
                // then with offset equal to `half`.
                if (offset == 0) return sink.write(body.data(), half);
                // Bounded to 5000 sleeps of 1 ms, so a failed assertion in the test cannot leave
                // this server thread waiting for ever.
                for (int i = 0; i < 5000 && !release; ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                return sink.write(body.data() + offset, body.size() - offset);
            });
    });

    // A negative value means that no request is out for the song.
    EXPECT_LT(manager.songDataProgress("fetched_song"), 0.0f) << "nothing is out yet";
    std::optional<bool> fetched;
    manager.RQGetNewSongData("fetched_song", [&](bool ok) { fetched = ok; });
    ASSERT_TRUE(fixture.runUntil([&] { return manager.songDataProgress("fetched_song") > 0.0f; }));
    EXPECT_NEAR(manager.songDataProgress("fetched_song"),
                static_cast<float>(half) / static_cast<float>(body.size()), 0.01f);
    EXPECT_LT(manager.songDataProgress("other_song"), 0.0f) << "per song";
    release = true;
    ASSERT_TRUE(fixture.runUntil([&] { return fetched.has_value(); }));
    EXPECT_TRUE(*fetched);
    EXPECT_LT(manager.songDataProgress("fetched_song"), 0.0f);
}

TEST_F(SongDataProgressTest, ALevelThatNeverComesIsAnsweredFalseAtItsTimeOut) {
    tonkerel::BackendManager& manager = logIn();
    manager.client().setTimeoutCap(300);
    service.on("get_song_data", [](const nlohmann::json&, httplib::Response& response) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        response.set_content("{}", "application/json");
    });
    // Empty until the callback runs, so an answer of false can be told from no answer.
    std::optional<bool> fetched;
    manager.RQGetNewSongData("fetched_song", [&](bool ok) { fetched = ok; });
    ASSERT_TRUE(fixture.runUntil([&] { return fetched.has_value(); }, 5.0));
    EXPECT_FALSE(*fetched);
    EXPECT_LT(manager.songDataProgress("fetched_song"), 0.0f);
}

}  // namespace
