// Progress must survive the game being killed at any moment. A child process writes progress
// keys in a tight loop and reports each write as it is confirmed; it is killed with SIGKILL at
// several moments (as it starts and creates the store, right after its first write, a few
// milliseconds into the loop). The next launch must open the same store, find every confirmed key,
// and the file must pass SQLite's own integrity check.
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include "engine/platform/preferences.h"
#include "tests/support/temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::milliseconds;

// Bounds, so a stuck child or a slow disk ends the test instead of hanging it.
constexpr Milliseconds kFirstWriteTimeout{10000};
constexpr Milliseconds kChildLifetime{30000};

// Texts of varied length, up to a few pages, so writes also move overflow pages.
std::string payloadOf(int i) {
    return std::string(static_cast<std::size_t>(40 + (i * 977) % 6000),
                       static_cast<char>('a' + i % 26));
}

std::string countKey(int i) {
    return "count_" + std::to_string(i);
}
std::string textKey(int i) {
    return "text_" + std::to_string(i);
}

// The child: writes entry after entry, each as the game writes progress (one committed call per
// key), and sends the entry's number down `report` once all its writes have returned true.
[[noreturn]] void writeUntilKilled(const std::filesystem::path& file, int report) {
    // Should the test die first, the child goes with it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    std::unique_ptr<engine::Preferences> store = engine::Preferences::open(file);
    if (!store) _exit(2);
    const Clock::time_point stop = Clock::now() + kChildLifetime;
    for (int i = 0; Clock::now() < stop; ++i) {
        const bool written = store->setInt(countKey(i), i) &&
                             store->setString(textKey(i), payloadOf(i)) && store->setInt("last", i);
        if (!written) _exit(3);
        if (::write(report, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(4);
    }
    _exit(0);
}

// The parent's end of the report pipe: the newest entry the child has confirmed.
class Reports {
public:
    explicit Reports(int fd) : fd_(fd) {}
    ~Reports() { ::close(fd_); }
    Reports(const Reports&) = delete;
    Reports& operator=(const Reports&) = delete;

    int lastConfirmed() const { return last_; }

    // Reads reports until `deadline`, or until one arrives when `untilFirst`.
    void readUntil(Clock::time_point deadline, bool untilFirst) {
        while (!(untilFirst && last_ >= 0) && !closed_) {
            const auto left = std::chrono::duration_cast<Milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) return;
            pollfd pending{fd_, POLLIN, 0};
            if (::poll(&pending, 1, static_cast<int>(left.count())) > 0) readSome();
        }
    }
    // After the child is gone: whatever it sent before it died.
    void readToEnd() {
        while (!closed_)
            readSome();
    }

private:
    void readSome() {
        char buffer[4096];
        const ssize_t got = ::read(fd_, buffer, sizeof buffer);
        if (got <= 0) {
            closed_ = got == 0 || errno != EINTR;
            return;
        }
        partial_.append(buffer, static_cast<std::size_t>(got));
        const std::size_t whole = partial_.size() / sizeof(int) * sizeof(int);
        if (whole > 0) std::memcpy(&last_, partial_.data() + whole - sizeof(int), sizeof(int));
        partial_.erase(0, whole);
    }

    int fd_;
    int last_ = -1;
    bool closed_ = false;
    std::string partial_;
};

// "ok" when SQLite finds the file sound, else its first complaint.
std::string integrityOf(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        const std::string reason = db ? sqlite3_errmsg(db) : "cannot open";
        sqlite3_close(db);
        return reason;
    }
    std::string verdict;
    char* error = nullptr;
    sqlite3_exec(
        db, "PRAGMA integrity_check",
        [](void* out, int, char** values, char**) {
            auto& text = *static_cast<std::string*>(out);
            if (text.empty() && values[0]) text = values[0];
            return 0;
        },
        &verdict, &error);
    if (error) {
        verdict = error;
        sqlite3_free(error);
    }
    sqlite3_close(db);
    return verdict;
}

struct Moment {
    const char* name;
    // Counted from the fork, or from the child's first confirmed entry.
    bool afterFirstWrite;
    Milliseconds delay;
};

void PrintTo(const Moment& moment, std::ostream* out) {
    *out << moment.name;
}

class PreferencesKillTest : public ::testing::TestWithParam<Moment> {};

TEST_P(PreferencesKillTest, EveryConfirmedWriteSurvivesAndTheFileStaysSound) {
    const Moment moment = GetParam();
    testsupport::TempDir dir;
    const std::filesystem::path file = dir / "preferences.db";

    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        ::close(pipeEnds[0]);
        writeUntilKilled(file, pipeEnds[1]);
    }
    ::close(pipeEnds[1]);
    Reports reports(pipeEnds[0]);

    if (moment.afterFirstWrite) {
        reports.readUntil(Clock::now() + kFirstWriteTimeout, true);
        EXPECT_GE(reports.lastConfirmed(), 0) << "no write confirmed within the time allowed";
    }
    reports.readUntil(Clock::now() + moment.delay, false);
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the child ended by itself with status " << status;
    reports.readToEnd();
    const int confirmed = reports.lastConfirmed();

    std::filesystem::path aside = file;
    aside += ".corrupt";
    // Killed before SQLite made the file, the child leaves nothing to check.
    if (std::filesystem::exists(file)) {
        EXPECT_EQ(integrityOf(file), "ok") << "as the child left it";
    }

    // The next launch.
    std::unique_ptr<engine::Preferences> store = engine::Preferences::open(file);
    ASSERT_TRUE(store);
    EXPECT_FALSE(std::filesystem::exists(aside)) << "the store was not taken for damaged";
    for (int i = 0; i <= confirmed; ++i) {
        ASSERT_EQ(store->getInt(countKey(i), -1), i) << countKey(i) << " of " << confirmed;
        ASSERT_EQ(store->getString(textKey(i)), payloadOf(i)) << textKey(i) << " of " << confirmed;
    }
    // The child may have finished one more entry, or part of it, before it could report.
    const int last = store->getInt("last", -1);
    EXPECT_TRUE(last == confirmed || last == confirmed + 1) << last << " after " << confirmed;
    EXPECT_FALSE(store->hasKey(countKey(confirmed + 2)));
    EXPECT_TRUE(store->setInt("after_restart", 1));
    store.reset();
    EXPECT_EQ(integrityOf(file), "ok");
}

INSTANTIATE_TEST_SUITE_P(Moments, PreferencesKillTest,
                         ::testing::Values(Moment{"AtOnce", false, Milliseconds(0)},
                                           Moment{"After2msFromTheStart", false, Milliseconds(2)},
                                           Moment{"RightAfterTheFirstWrite", true, Milliseconds(0)},
                                           Moment{"After5ms", true, Milliseconds(5)},
                                           Moment{"After20ms", true, Milliseconds(20)},
                                           Moment{"After50ms", true, Milliseconds(50)}),
                         [](const ::testing::TestParamInfo<Moment>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
