// The devices' push channels on both back ends: a message the operator queues reaches each
// device it is for once, a held poll is answered as soon as one comes, and the poll's own
// refusals.
#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "server/operator_commands.h"
#include "tests/server/support/running_service.h"
#include "tests/server/support/service_test.h"

namespace {

using namespace std::chrono_literals;
using testsupport::RunningService;
using testsupport::ServiceAnswer;
using testsupport::ServiceBackend;
using testsupport::ServiceClient;
using tonkerel::server::PushFields;

// Each test runs on a service with the back end of its parameter. The operator's side goes through
// send() and the device's through poll(), so a test can follow one message from queue to
// acknowledgement.
class PushChannelTest : public testsupport::ServiceTest {
protected:
    // Returns the command's exit code, 0 when the message was queued. What the command printed is
    // then in commandOutput.
    int send(const PushFields& fields) {
        return operatorCommand([&](tonkerel::server::OperatorCommands& commands) {
            return commands.pushSend(fields);
        });
    }

    // With the defaults the poll acknowledges nothing and is answered at once. An ack of 0 is left
    // out of the body, so 0 here stands for "nothing received yet".
    static ServiceAnswer poll(ServiceClient& client, int64_t ack = 0, int wait = 0) {
        nlohmann::json body = {{"wait", wait}};
        if (ack > 0) body["ack"] = ack;
        return client.request("PushPollRequest", body);
    }

    // A refused poll fails the test here but still yields an array, so the caller's checks can go
    // on. A body without messages counts as empty.
    static nlohmann::json messagesOf(const ServiceAnswer& answer) {
        EXPECT_EQ(answer.status, 200) << answer.text;
        return answer.body.value("messages", nlohmann::json::array());
    }
};

TEST_P(PushChannelTest, AMessageReachesEachDeviceItIsForOnce) {
    ServiceClient ann = player("ann");
    ServiceClient bob = player("bob");
    EXPECT_TRUE(messagesOf(poll(ann)).empty());

    ASSERT_EQ(send({"ann", false, "We miss you", "A free song waits", "comeback_and_unlock_song"}),
              0)
        << commandOutput;
    EXPECT_EQ(commandOutput, "push message queued for 1 player\n");
    nlohmann::json got = messagesOf(poll(ann));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]["title"], "We miss you");
    EXPECT_EQ(got[0]["body"], "A free song waits");
    EXPECT_EQ(got[0]["data"], nlohmann::json({{"action_type", "comeback_and_unlock_song"}}));
    // The id is what the device sends back as its ack.
    const int64_t first = got[0]["id"];
    // Until the device says it has it, it is answered again (its answer may have been lost).
    EXPECT_EQ(messagesOf(poll(ann)).size(), 1u);
    // A message for ann alone must not show up for bob.
    EXPECT_TRUE(messagesOf(poll(bob)).empty());

    ASSERT_EQ(send({"", true, "New songs", "Three new songs", ""}), 0) << commandOutput;
    EXPECT_EQ(commandOutput, "push message queued for 2 players\n");
    // One poll does two things: its ack removes the first message, and its answer brings the new
    // one. Without the ack both would come and the size would be 2.
    got = messagesOf(poll(ann, first));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]["title"], "New songs");
    // With no action the data is an empty object, not an action_type with an empty value.
    EXPECT_EQ(got[0]["data"], nlohmann::json::object());
    EXPECT_TRUE(messagesOf(poll(ann, got[0]["id"])).empty());
    // Bob gets the message to all though ann has acknowledged hers: an ack counts for one device
    // only.
    EXPECT_EQ(messagesOf(poll(bob)).size(), 1u);
}

TEST_P(PushChannelTest, AHeldPollIsAnsweredAsSoonAsAMessageComes) {
    ServiceClient ann = player("ann");
    const auto started = std::chrono::steady_clock::now();
    std::future<ServiceAnswer> held =
        std::async(std::launch::async, [&] { return poll(ann, 0, 20); });
    // The poll must still be open here, or the message would be fetched by an ordinary poll and
    // the wake-up would go untested.
    ASSERT_EQ(held.wait_for(600ms), std::future_status::timeout) << "answered with nothing waiting";
    ASSERT_EQ(send({"ann", false, "Back?", "Come and play", ""}), 0) << commandOutput;
    ASSERT_EQ(held.wait_for(5s), std::future_status::ready);
    // Far below the 20 seconds asked for, so the message ended the poll.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 6s);
    EXPECT_EQ(messagesOf(held.get()).size(), 1u);

    // A held poll ends empty when its wait is over.
    ServiceClient bob = player("bob");
    // Bob has no messages and waits one second. The check allows 900 ms, a little less, to leave
    // room for timer differences.
    const auto waited = std::chrono::steady_clock::now();
    EXPECT_TRUE(messagesOf(poll(bob, 0, 1)).empty());
    EXPECT_GE(std::chrono::steady_clock::now() - waited, 900ms);
}

TEST_P(PushChannelTest, ADevicesNewPollTakesThePlaceOfItsHeldOne) {
    ServiceClient first = player("ann");
    // The second client carries the first one's token, so the server sees one device polling
    // twice. It is an object of its own because the first is busy on another thread.
    ServiceClient second = service->client();
    second.setToken(first.token());
    std::future<ServiceAnswer> old =
        std::async(std::launch::async, [&] { return poll(first, 0, 20); });
    ASSERT_EQ(old.wait_for(300ms), std::future_status::timeout);
    std::future<ServiceAnswer> now =
        std::async(std::launch::async, [&] { return poll(second, 0, 20); });
    // The old poll had asked for 20 seconds and no message was sent, so only the new poll can have
    // ended it this early.
    ASSERT_EQ(old.wait_for(5s), std::future_status::ready);
    EXPECT_TRUE(messagesOf(old.get()).empty());
    // Sent after the old poll has gone, so the message can reach only the new one.
    ASSERT_EQ(send({"ann", false, "Hi", "There", ""}), 0) << commandOutput;
    ASSERT_EQ(now.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(messagesOf(now.get()).size(), 1u);
}

TEST_P(PushChannelTest, RefusesBadPollsAndBadMessages) {
    ServiceClient ann = player("ann");
    // The waits of up to 20 seconds used in the other tests are accepted; 26 is over the limit.
    EXPECT_EQ(poll(ann, 0, 26).status, 400);
    EXPECT_EQ(ann.request("PushPollRequest", {{"ack", "all"}}).status, 400);
    ServiceClient stranger = service->client();
    // This client has neither registered nor been given a token, so it is refused as unknown
    // before its poll counts.
    EXPECT_EQ(poll(stranger).status, 401);

    // The reason is a piece of the text the command must print, so a case can't pass by being
    // refused for something else.
    struct Case {
        PushFields fields;
        const char* reason;
    };
    // One byte over the limit of 200.
    const std::string longTitle(201, 't');
    for (const Case& bad : std::initializer_list<Case>{
             {{"", false, "T", "B", ""}, "name one --player or --all"},
             {{"ann", true, "T", "B", ""}, "name one --player or --all"},
             {{"nobody", false, "T", "B", ""}, "no player nobody"},
             {{"ann", false, "", "B", ""}, "--title must be 1 to 200 bytes"},
             {{"ann", false, longTitle, "B", ""}, "--title must be 1 to 200 bytes"},
             {{"ann", false, "T", "line\nbreak", ""}, "control characters"},
             {{"ann", false, "T", "B", "Unlock-Song"}, "--action must be"},
         }) {
        EXPECT_EQ(send(bad.fields), 1) << bad.reason;
        EXPECT_NE(commandOutput.find(bad.reason), std::string::npos) << commandOutput;
    }
    // Several of the refused messages named ann, and none of them may have been queued.
    EXPECT_TRUE(messagesOf(poll(ann)).empty());
}

INSTANTIATE_TEST_SUITE_P(Backends, PushChannelTest,
                         ::testing::Values(ServiceBackend::Sqlite, ServiceBackend::PostgresRedis),
                         [](const auto& info) { return testsupport::backendName(info.param); });

}  // namespace
