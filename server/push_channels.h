// The devices' push channels. A device holds one long poll open with the service; the poll is
// answered as soon as a message waits for the device's account, or empty once its wait is over,
// and the device then polls again. A device's new poll takes the place of the one it held
// (which is answered empty), so each device has one channel. Messages live in the store until
// the device acknowledges them with its next poll, so a poll whose answer was lost is answered
// again, and any server process may serve any device: a watch thread reads what was queued
// since it last looked (four times a second, once someone has polled) and wakes the polls of
// those accounts. No thread waits on a poll: the HTTP layer keeps the request until the
// responder runs. Depends on the store, the worker pool and the HTTP types.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

#include "server/http_types.h"
#include "server/service_context.h"

namespace tonkerel::server {

class PushChannels {
public:
    static constexpr std::chrono::milliseconds kWatchInterval{250};
    // Rows read per look; a burst (a message to every player) is read over several looks.
    static constexpr int kWatchBatch = 1000;
    // Looks whose range the next one reads again: with PostgreSQL an id taken earlier may
    // commit later than a newer one, and would otherwise be passed over.
    static constexpr size_t kLookBack = 4;

    explicit PushChannels(ServiceContext& context);
    ~PushChannels();
    PushChannels(const PushChannels&) = delete;
    PushChannels& operator=(const PushChannels&) = delete;

    // Acknowledges the account's messages up to `ackId`, then answers the waiting ones, at
    // once when there are some or `waitSeconds` is 0, else when one comes or the wait is over.
    void poll(int64_t accountId, int64_t ackId, int waitSeconds, HttpResponder respond);
    // Answers every held poll empty and ends the watch; later polls are answered at once.
    void stop();

    // {"messages": [{"id", "title", "body", "data"}...]}.
    static HttpResponse answer(const std::vector<PushRecord>& messages);

private:
    using Clock = std::chrono::steady_clock;
    struct Waiter {
        uint64_t ticket = 0;
        HttpResponder respond;
        Clock::time_point until;
    };

    // On a worker: answers the account's held poll `ticket` when messages wait for it.
    void check(int64_t accountId, uint64_t ticket, int64_t ackId);
    std::optional<HttpResponder> takeWaiter(int64_t accountId, uint64_t ticket);
    void watch();
    // Under the lock: the polls whose wait is over, taken out to be answered empty.
    std::vector<HttpResponder> takeExpired(Clock::time_point now);
    // Under the lock: the held polls of accounts with messages queued since the last look.
    std::vector<std::pair<int64_t, uint64_t>> wakeFor(const std::vector<PushRecord>& queued);

    ServiceContext& context_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::unordered_map<int64_t, Waiter> waiting_;
    uint64_t nextTicket_ = 1;
    bool stopping_ = false;
    std::thread watcher_;
    // The newest id after each of the last looks, oldest first; a look reads from the front.
    std::deque<int64_t> seenThrough_;
};

}  // namespace tonkerel::server
