#include "backend/push_channel.h"

#include <algorithm>
#include <climits>

#include "backend/answer_check.h"
#include "backend/request_builder.h"
#include "backend/service_client.h"
#include "backend/service_response.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace tonkerel {

void PushChannel::update() {
    if (out_ || !client_ || !sessionReady || !sessionReady()) return;
    if (holdPolls && holdPolls()) return;
    if (engine().time().realtimeSinceStartup() < nextAt_) return;
    sendPoll();
}

void PushChannel::sendPoll() {
    const int hold = std::clamp(holdSeconds, 0, kHoldSeconds);
    engine::Handle<PushChannel> self(this);
    out_ = true;
    client_->send(RequestBuilder::pushPoll(hold, unacknowledged_ ? lastId_ : 0),
                  hold * 1000 + kTimeoutMarginMs, [self](const ServiceResponse& response) {
                      if (self) self->onAnswer(response);
                  });
}

void PushChannel::onAnswer(const ServiceResponse& response) {
    out_ = false;
    const double now = engine().time().realtimeSinceStartup();
    if (response.hasErrors || !takeMessages(response)) {
        nextAt_ = now + retrySeconds_;
        retrySeconds_ = std::min(retrySeconds_ * 2.0, kLongestRetrySeconds);
        return;
    }
    retrySeconds_ = kFirstRetrySeconds;
    nextAt_ = holdSeconds > 0 ? now : now + pollIntervalSeconds;
}

bool PushChannel::takeMessages(const ServiceResponse& response) {
    AnswerCheck check("the push poll answer");
    const nlohmann::json* messages =
        check.objectList(response.body, protocol::kKeyMessages, true, protocol::kMaxPushMessages);
    if (messages)
        for (const nlohmann::json& message : *messages)
            check.integer(message, "id", 1, INT64_MAX, true);
    if (!check.passed()) return false;
    for (const nlohmann::json& message : *messages) {
        const std::int64_t id = message["id"].get<std::int64_t>();
        if (id <= lastId_) continue;
        lastId_ = id;
        unacknowledged_ = true;
        if (onMessage) onMessage(message);
    }
    // A poll that brought nothing new has acknowledged everything before it.
    if (messages->empty()) unacknowledged_ = false;
    return true;
}

}  // namespace tonkerel
