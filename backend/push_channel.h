// The device's push channel to tonkerel-server, held open while the game runs: a long poll on
// the login session, which the service holds until a message waits for the player. One poll is
// out at a time and no frame ever waits for it; after each answer the next one goes out at
// once, after a failure later and later (1 s, doubling up to a minute). Each message is handed
// on once: ids already seen are skipped, and the next poll acknowledges what came. No poll goes
// out while a play runs. A run that keeps its own clock (headless) has each poll answered at
// once and asks again `pollIntervalSeconds` later, so its frames never wait on a held poll.
// Depends on ServiceClient, RequestBuilder and AnswerCheck.
#pragma once

#include <cstdint>
#include <functional>

#include <nlohmann/json.hpp>

#include "engine/core/component.h"
#include "protocol/wire.h"

namespace tonkerel {

class ServiceClient;
struct ServiceResponse;

class PushChannel : public engine::Component {
public:
    static constexpr int kHoldSeconds = protocol::kMaxPushWaitSeconds;
    // A held poll may take this much longer than its hold before it counts as failed.
    static constexpr int kTimeoutMarginMs = 15000;
    static constexpr double kFirstRetrySeconds = 1.0;
    static constexpr double kLongestRetrySeconds = 60.0;

    void setClient(ServiceClient* client) { client_ = client; }
    // The login has succeeded: polls may go out. Unset: never.
    std::function<bool()> sessionReady;
    // True while a play runs: sending a poll allocates.
    std::function<bool()> holdPolls;
    // Each new message, {"id", "title", "body", "data"}, as the service sent it.
    std::function<void(const nlohmann::json& message)> onMessage;
    // How long the service may hold a poll; 0: it answers at once (runs with their own clock).
    int holdSeconds = kHoldSeconds;
    // With holdSeconds 0, the time from an answer to the next poll.
    double pollIntervalSeconds = 1.0;

    bool polling() const { return out_; }
    std::int64_t lastMessageId() const { return lastId_; }

protected:
    void update() override;

private:
    void sendPoll();
    void onAnswer(const ServiceResponse& response);
    // Hands on the answer's new messages; false when the answer is not sound.
    bool takeMessages(const ServiceResponse& response);

    ServiceClient* client_ = nullptr;
    bool out_ = false;
    double nextAt_ = 0.0;
    double retrySeconds_ = kFirstRetrySeconds;
    std::int64_t lastId_ = 0;
    // Messages came since the last acknowledgement.
    bool unacknowledged_ = false;
};

}  // namespace tonkerel
