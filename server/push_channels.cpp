#include "server/push_channels.h"

#include <algorithm>
#include <utility>

#include <nlohmann/json.hpp>

#include "protocol/wire.h"
#include "server/api_error.h"

namespace tonkerel::server {

namespace {

HttpResponse storeFailed() {
    return ApiError{503, "the push messages could not be read; poll again", 0}.toResponse();
}

}  // namespace

PushChannels::PushChannels(ServiceContext& context) : context_(context) {}

PushChannels::~PushChannels() {
    stop();
}

HttpResponse PushChannels::answer(const std::vector<PushRecord>& messages) {
    nlohmann::json list = nlohmann::json::array();
    for (const PushRecord& message : messages) {
        // Checked as an object when it was queued.
        nlohmann::json data = nlohmann::json::parse(message.data, nullptr, false);
        if (data.is_discarded()) data = nlohmann::json::object();
        list.push_back({{"id", message.id},
                        {"title", message.title},
                        {"body", message.body},
                        {"data", std::move(data)}});
    }
    nlohmann::json body = {{protocol::kKeyMessages, std::move(list)}};
    return ApiError::json(200, body.dump());
}

void PushChannels::poll(int64_t accountId, int64_t ackId, int waitSeconds, HttpResponder respond) {
    if (waitSeconds <= 0) {
        return context_.workers.post([this, accountId, ackId, respond = std::move(respond)] {
            auto messages = context_.store.takePush(accountId, ackId, protocol::kMaxPushMessages);
            respond(messages ? answer(*messages) : storeFailed());
        });
    }
    uint64_t ticket = 0;
    HttpResponder replaced;
    {
        std::lock_guard lock(mutex_);
        if (!stopping_) {
            ticket = nextTicket_++;
            Waiter& waiter = waiting_[accountId];
            replaced = std::move(waiter.respond);
            waiter = {ticket, std::move(respond), Clock::now() + std::chrono::seconds(waitSeconds)};
            if (!watcher_.joinable()) watcher_ = std::thread([this] { watch(); });
        }
    }
    if (ticket == 0) return respond(answer({}));
    if (replaced) replaced(answer({}));
    // Held before the store is read: a message queued after the read is seen by the watch.
    context_.workers.post([this, accountId, ticket, ackId] { check(accountId, ticket, ackId); });
}

void PushChannels::check(int64_t accountId, uint64_t ticket, int64_t ackId) {
    auto messages = context_.store.takePush(accountId, ackId, protocol::kMaxPushMessages);
    if (messages && messages->empty()) return;
    if (auto respond = takeWaiter(accountId, ticket))
        (*respond)(messages ? answer(*messages) : storeFailed());
}

std::optional<HttpResponder> PushChannels::takeWaiter(int64_t accountId, uint64_t ticket) {
    std::lock_guard lock(mutex_);
    auto it = waiting_.find(accountId);
    if (it == waiting_.end() || it->second.ticket != ticket) return std::nullopt;
    HttpResponder respond = std::move(it->second.respond);
    waiting_.erase(it);
    return respond;
}

void PushChannels::stop() {
    std::vector<HttpResponder> held;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        for (auto& [account, waiter] : waiting_)
            held.push_back(std::move(waiter.respond));
        waiting_.clear();
    }
    wake_.notify_all();
    if (watcher_.joinable()) watcher_.join();
    for (HttpResponder& respond : held)
        respond(answer({}));
}

std::vector<HttpResponder> PushChannels::takeExpired(Clock::time_point now) {
    std::vector<HttpResponder> expired;
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        if (it->second.until > now) {
            ++it;
            continue;
        }
        expired.push_back(std::move(it->second.respond));
        it = waiting_.erase(it);
    }
    return expired;
}

std::vector<std::pair<int64_t, uint64_t>> PushChannels::wakeFor(
    const std::vector<PushRecord>& queued) {
    std::vector<std::pair<int64_t, uint64_t>> woken;
    for (const PushRecord& row : queued) {
        auto it = waiting_.find(row.accountId);
        if (it == waiting_.end()) continue;
        std::pair<int64_t, uint64_t> poll{row.accountId, it->second.ticket};
        if (std::find(woken.begin(), woken.end(), poll) == woken.end()) woken.push_back(poll);
    }
    return woken;
}

void PushChannels::watch() {
    const int64_t start = context_.store.lastPushId();
    std::unique_lock lock(mutex_);
    seenThrough_.assign(1, start);
    while (!wake_.wait_for(lock, kWatchInterval, [this] { return stopping_; })) {
        std::vector<HttpResponder> expired = takeExpired(Clock::now());
        const int64_t from = seenThrough_.front();
        lock.unlock();
        for (HttpResponder& respond : expired)
            respond(answer({}));
        std::vector<PushRecord> queued = context_.store.pushQueuedAfter(from, kWatchBatch);
        lock.lock();
        const int64_t newest =
            queued.empty() ? seenThrough_.back() : std::max(seenThrough_.back(), queued.back().id);
        // A full batch is a burst being read: the look-back would read the same rows again.
        if (queued.size() == size_t(kWatchBatch)) seenThrough_.clear();
        seenThrough_.push_back(newest);
        if (seenThrough_.size() > kLookBack) seenThrough_.pop_front();
        for (auto [account, ticket] : wakeFor(queued))
            context_.workers.post(
                [this, account = account, ticket = ticket] { check(account, ticket, 0); });
    }
}

}  // namespace tonkerel::server
