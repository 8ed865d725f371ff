/*
 * Starts coroutines as routines on a component and checks when each one resumes, mostly by the
 * order of the notes it leaves in a journal. A routine runs at once to its first wait; after that
 * it moves only while frames() steps the test engine, so the tests look at the journal between
 * frames. Endings are covered too: finishing, a destroyed or deactivated owner, an explicit stop
 * and an exception. The coroutines hold journals, flags and handles by reference, so these must be
 * alive whenever a routine resumes.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/platform/web_request.h"
#include "engine/routine/routine_scheduler.h"
#include "tests/support/test_engine.h"

namespace {

using engine::Routine;

struct Host : engine::Component {};

class RoutineTest : public ::testing::Test {
protected:
    // Made on first use and then cached. The pointer is not reset when the object is destroyed, so
    // a test that destroys the host must not call this again.
    Host& host() {
        if (!host_) host_ = scene().createObject("host").addComponent<Host>();
        return *host_;
    }
    engine::Scene& scene() { return test.scene(); }
    engine::Time& time() { return test.engine().time(); }
    // Frames of 0.1 s, so waits land on exact frames.
    void frames(int n) {
        for (int i = 0; i < n; ++i) test.frame(0.1f);
    }

    testsupport::TestEngine test;
    std::vector<std::string> journal;
    Host* host_ = nullptr;
};

// The journal's size tells the state: 1 while the routine waits, 2 once it is through.
Routine waitThenNote(std::vector<std::string>& journal, double seconds, bool real) {
    journal.push_back("begin");
    if (real) {
        co_await engine::waitRealSeconds(seconds);
    } else {
        co_await engine::waitSeconds(seconds);
    }
    journal.push_back("end");
}

TEST_F(RoutineTest, RunsToItsFirstWaitAtOnceAndResumesWhenTimeHasPassed) {
    host().startRoutine(waitThenNote(journal, 0.25, false));
    EXPECT_EQ(journal, (std::vector<std::string>{"begin"}));
    frames(2);
    EXPECT_EQ(journal.size(), 1u) << "0.2 s of 0.25 s";
    frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"begin", "end"}));
    EXPECT_EQ(test.engine().routines().count(), 0u);
}

TEST_F(RoutineTest, RealTimeWaitsRunOnWhileTimeIsStopped) {
    // With a scale of 0 the game clock stands still, so the first routine stays at "begin" however
    // many frames pass. Five frames give 0.5 s of real time, well over the 0.2 s the second one
    // needs.
    time().setTimeScale(0.0f);
    std::vector<std::string> game, real;
    host().startRoutine(waitThenNote(game, 0.2, false));
    host().startRoutine(waitThenNote(real, 0.2, true));
    frames(5);
    EXPECT_EQ(game.size(), 1u);
    EXPECT_EQ(real.size(), 2u);
}

// Started before frame 1, it resumes in frame 1 and again at the end of that same frame. The
// second endOfFrame() is awaited when that step is already running, so it must hold until frame 2
// and not resume twice in one.
Routine frameSteps(std::vector<std::string>& journal, const engine::Time& time) {
    co_await engine::nextFrame();
    journal.push_back("frame " + std::to_string(time.frameCount()));
    co_await engine::endOfFrame();
    journal.push_back("end of frame " + std::to_string(time.frameCount()));
    co_await engine::endOfFrame();
    journal.push_back("end of frame " + std::to_string(time.frameCount()));
}

TEST_F(RoutineTest, NextFrameAndEndOfFrameResumeAtTheirSteps) {
    host().startRoutine(frameSteps(journal, time()));
    frames(3);
    EXPECT_EQ(journal, (std::vector<std::string>{"frame 1", "end of frame 1", "end of frame 2"}));
}

Routine child(std::vector<std::string>& journal) {
    journal.push_back("child begins");
    co_await engine::waitSeconds(0.1);
    journal.push_back("child ends");
}

Routine parentOf(std::vector<std::string>& journal, bool& flag) {
    // The child runs inside the parent's own start, up to its first wait, so "child begins" is
    // noted before any frame. The parent goes on only when the child has finished.
    co_await child(journal);
    journal.push_back("parent goes on");
    co_await engine::waitUntil([&flag] { return flag; });
    journal.push_back("condition held");
}

TEST_F(RoutineTest, AwaitsNestedRoutinesAndConditions) {
    bool flag = false;
    host().startRoutine(parentOf(journal, flag));
    EXPECT_EQ(journal, (std::vector<std::string>{"child begins"}));
    frames(3);
    EXPECT_EQ(journal, (std::vector<std::string>{"child begins", "child ends", "parent goes on"}));
    flag = true;
    frames(1);
    EXPECT_EQ(journal.back(), "condition held");
}

TEST_F(RoutineTest, EndsWithItsComponentOrWhenTheObjectIsDeactivated) {
    // The loop in the routine never ends, so this destructor can run only when the coroutine's
    // frame is destroyed, which makes the counter proof that the frame was freed.
    struct Guard {
        int* destroyed;
        ~Guard() { ++*destroyed; }
    };
    int destroyedFrames = 0;
    auto forever = [](int* counter) -> Routine {
        Guard guard{counter};
        for (;;) co_await engine::nextFrame();
    };
    Host& first = host();
    first.startRoutine(forever(&destroyedFrames));
    Host* second = scene().createObject("second").addComponent<Host>();
    second->startRoutine(forever(&destroyedFrames));
    frames(2);
    EXPECT_EQ(test.engine().routines().count(), 2u);

    scene().destroy(first.gameObject());
    frames(1);
    // No frame runs between this and the checks, so deactivating must end the routine at once.
    second->gameObject().setActive(false);
    EXPECT_EQ(destroyedFrames, 2) << "each routine's frame (and its locals) went away";
    EXPECT_EQ(test.engine().routines().count(), 0u);
    EXPECT_FALSE(second->startRoutine(forever(&destroyedFrames)))
        << "an inactive object starts no routine";
}

TEST_F(RoutineTest, StopsItselfAndOthersFromInside) {
    engine::RoutineHandle other;
    engine::RoutineHandle self;
    auto victim = [](std::vector<std::string>& j) -> Routine {
        for (;;) {
            co_await engine::nextFrame();
            j.push_back("victim");
        }
    };
    // Captureless: a coroutine lambda's captures die with the lambda object.
    auto stopper = [](std::vector<std::string>& j, Host& h, engine::RoutineHandle& other,
                      engine::RoutineHandle& self) -> Routine {
        // This wait is needed: without it the body would run inside startRoutine(), before `self`
        // and `other` are assigned. The handles are passed by reference so that it sees their
        // later values.
        co_await engine::nextFrame();
        j.push_back("stopper");
        h.stopRoutine(other);
        // Stopping itself does not cut the body short: "after stop" is still noted, and the
        // routine ends at its next wait.
        h.stopRoutine(self);
        j.push_back("after stop");
        co_await engine::nextFrame();
        j.push_back("never");
    };
    // The stopper is started first and so resumes first in frame 1, stopping the victim before it
    // can note anything.
    self = host().startRoutine(stopper(journal, host(), other, self));
    other = host().startRoutine(victim(journal));
    frames(3);
    EXPECT_EQ(journal, (std::vector<std::string>{"stopper", "after stop"}));
    EXPECT_FALSE(test.engine().routines().isRunning(self));
}

TEST_F(RoutineTest, WaitsForAWebRequestAndSurvivesAnError) {
    auto request = std::make_shared<engine::WebRequest>("http://127.0.0.1/");
    // The request is taken by value, so the coroutine's frame shares ownership of it across the
    // wait.
    auto waiter = [](std::shared_ptr<engine::WebRequest> r, std::vector<std::string>& j) -> Routine {
        co_await engine::waitFor(r);
        j.push_back(r->hasError() ? "failed: " + r->error() : "ok");
        throw std::runtime_error("boom");
    };
    engine::LogCapture log;
    host().startRoutine(waiter(request, journal));
    frames(3);
    EXPECT_TRUE(journal.empty());
    // Completes the request by hand. The next frame resumes the waiter, whose exception must end
    // up in the log and end only that routine, not reach the frame loop.
    request->finish(503, "HTTP 503");
    frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"failed: HTTP 503"}));
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "boom"));
    EXPECT_EQ(test.engine().routines().count(), 0u);
}

}  // namespace
