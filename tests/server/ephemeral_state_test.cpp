#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "server/memory_ephemeral_state.h"
#include "server/redis_ephemeral_state.h"
#include "tests/server/support/test_services.h"

namespace tonkerel::server {
namespace {

using testsupport::TestServices;

enum class Backend { Memory, Redis };

class EphemeralStateTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        if (GetParam() == Backend::Memory) {
            state_ = std::make_unique<MemoryEphemeralState>([this] { return clock_.load(); });
            return;
        }
        std::string url = TestServices::redisUrl();
        ASSERT_FALSE(url.empty());
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        state_ = std::make_unique<RedisEphemeralState>(
            url, "tonkerel-test:" + std::to_string(getpid()) + ":" + info->name() + ":");
    }

    // Time passes: on the test's clock in memory, for real in Redis, which keeps its own.
    void elapse(int milliseconds) {
        if (GetParam() == Backend::Memory)
            clock_ += milliseconds;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }

    std::atomic<int64_t> clock_{1'000'000};
    std::unique_ptr<EphemeralState> state_;
};

TEST_P(EphemeralStateTest, AReplayedNonceIsRefused) {
    EXPECT_TRUE(state_->rememberNonce("n1", 300));
    EXPECT_FALSE(state_->rememberNonce("n1", 300));
    EXPECT_FALSE(state_->rememberNonce("n1", 1));
    EXPECT_TRUE(state_->rememberNonce("n2", 300));
    // Nonces and counters live apart even under one name.
    EXPECT_EQ(state_->peek("n1").count, 0);
    EXPECT_EQ(state_->hit("n3", 60).count, 1);
    EXPECT_TRUE(state_->rememberNonce("n3", 300));
}

TEST_P(EphemeralStateTest, CountersCountWithinAWindowStartedByTheFirstHit) {
    EXPECT_EQ(state_->peek("login:ann").count, 0);
    WindowCount first = state_->hit("login:ann", 2);
    EXPECT_EQ(first.count, 1);
    EXPECT_EQ(first.secondsLeft, 2);
    EXPECT_EQ(state_->hit("login:ann", 2).count, 2);
    EXPECT_EQ(state_->peek("login:ann").count, 2);  // a look adds nothing
    EXPECT_EQ(state_->peek("login:ann").count, 2);
    EXPECT_EQ(state_->hit("login:bob", 1).count, 1);
    state_->rememberNonce("short", 1);
    state_->rememberNonce("long", 60);

    elapse(1100);
    EXPECT_TRUE(state_->rememberNonce("short", 1));  // its window is over
    EXPECT_FALSE(state_->rememberNonce("long", 60));
    EXPECT_EQ(state_->peek("login:bob").count, 0);
    EXPECT_EQ(state_->hit("login:bob", 1).count, 1);  // a fresh window
    // Later hits don't push the window's end back.
    WindowCount third = state_->hit("login:ann", 2);
    EXPECT_EQ(third.count, 3);
    EXPECT_EQ(third.secondsLeft, 1);

    elapse(1000);
    EXPECT_EQ(state_->peek("login:ann").count, 0);
    EXPECT_EQ(state_->hit("login:ann", 2).count, 1);
}

TEST_P(EphemeralStateTest, RacingRequestsAcceptEachNonceOnceAndCountEveryHit) {
    const int threads = 6, nonces = 150;
    std::atomic<int> accepted{0};
    std::mutex mutex;
    std::vector<int64_t> counts;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&] {
            for (int i = 0; i < nonces; ++i) {
                if (state_->rememberNonce("race-" + std::to_string(i), 60)) ++accepted;
                int64_t count = state_->hit("race", 60).count;
                std::lock_guard lock(mutex);
                counts.push_back(count);
            }
        });
    }
    for (std::thread& worker : workers)
        worker.join();
    EXPECT_EQ(accepted, nonces);
    std::sort(counts.begin(), counts.end());
    for (size_t i = 0; i < counts.size(); ++i)
        ASSERT_EQ(counts[i], int64_t(i) + 1);
    EXPECT_EQ(state_->peek("race").count, threads * nonces);
}

INSTANTIATE_TEST_SUITE_P(Backends, EphemeralStateTest,
                         ::testing::Values(Backend::Memory, Backend::Redis), [](const auto& info) {
                             return info.param == Backend::Memory ? "Memory" : "Redis";
                         });

TEST(MemoryEphemeralStateTest, ExpiredEntriesAreSweptAsRequestsComeIn) {
    int64_t now = 0;
    MemoryEphemeralState state([&] { return now; });
    for (int i = 0; i < 10000; ++i)
        state.rememberNonce("old-" + std::to_string(i), 1);
    state.hit("old-counter", 1);
    EXPECT_EQ(state.size(), 10001u);
    now += 2000;
    for (int i = 0; i < 10000; ++i)
        state.rememberNonce("new-" + std::to_string(i), 300);
    // Only what is still inside its window is left.
    EXPECT_EQ(state.size(), 10000u);
}

TEST(RedisEphemeralStateTest, ErsOnTheSafeSideWhenRedisIsAway) {
    engine::LogCapture log;
    RedisEphemeralState state("redis://127.0.0.1:1");
    EXPECT_FALSE(state.rememberNonce("n", 300));
    WindowCount count = state.hit("login:ann", 60);
    EXPECT_EQ(count.count, INT64_MAX);
    EXPECT_EQ(count.secondsLeft, 60);
    EXPECT_EQ(log.count("failed"), 2u);
}

}  // namespace
}  // namespace tonkerel::server
