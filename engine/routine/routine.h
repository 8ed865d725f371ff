// Waiting routines as C++20 coroutines. A function returning Routine may `co_await`:
//   waitSeconds(s)      s seconds of scaled game time
//   waitRealSeconds(s)  s seconds of real time (runs on while the time scale is 0)
//   nextFrame()         the next frame's routine step
//   endOfFrame()        the end of this frame, after drawing
//   waitUntil(pred)     the first routine step in which pred() holds
//   waitFor(request)    a web request that has finished
//   another Routine     runs it to its end, then goes on
// Routines are resumed only by the RoutineScheduler, on the main thread. Their frames come from
// a recycling pool, so starting one during play does not touch the heap once warm.
#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <utility>

namespace engine {

class WebRequest;

enum class WaitKind { None, NextFrame, EndOfFrame, GameTime, RealTime, Condition, Request };

struct RoutineWait {
    WaitKind kind = WaitKind::None;
    double seconds = 0.0;  // asked duration; the scheduler turns it into a deadline
    bool (*check)(void*) = nullptr;
    void* context = nullptr;
    const WebRequest* request = nullptr;
};

struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle finished) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() const noexcept { return {}; }
        FinalAwaiter final_suspend() const noexcept { return {}; }
        void return_void() const noexcept {}
        void unhandled_exception() noexcept;

        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;

        // The outermost routine of a chain keeps the wait and the routine now running.
        promise_type* root = this;
        Handle innermost;
        Handle parent;
        RoutineWait wait;
        bool failed = false;
        // The frame this routine was made in (operator new runs just before the promise).
        std::size_t frameSize = newestFrameSize();
    };

    // Makes room in the frame pool for `count` more routines like `sample` waiting at once, so a
    // play that reaches that many never touches the heap for them; `sample` itself never runs.
    static void reserve(Routine sample, std::size_t count);

    Routine() = default;
    explicit Routine(Handle handle) : handle_(handle) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    ~Routine() { reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    Handle release() { return std::exchange(handle_, {}); }

    struct ChildAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle waiting) noexcept;
        void await_resume() const noexcept {}
    };
    ChildAwaiter operator co_await() && noexcept { return ChildAwaiter{handle_}; }

private:
    static std::size_t newestFrameSize();
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

namespace detail {

// Puts a wait on the chain's root and suspends.
struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle waiting) const noexcept {
        Routine::promise_type* root = waiting.promise().root;
        root->innermost = waiting;
        root->wait = wait;
    }
    void await_resume() const noexcept {}
};

template <class Predicate>
struct ConditionAwaiter {
    Predicate predicate;
    static bool call(void* context) { return static_cast<bool>((*static_cast<Predicate*>(context))()); }
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle waiting) noexcept {
        Routine::promise_type* root = waiting.promise().root;
        root->innermost = waiting;
        root->wait = RoutineWait{WaitKind::Condition, 0.0, &ConditionAwaiter::call, &predicate, nullptr};
    }
    void await_resume() const noexcept {}
};

struct RequestAwaiter {
    std::shared_ptr<WebRequest> request;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle waiting) const noexcept {
        Routine::promise_type* root = waiting.promise().root;
        root->innermost = waiting;
        root->wait = RoutineWait{WaitKind::Request, 0.0, nullptr, nullptr, request.get()};
    }
    void await_resume() const noexcept {}
};

}  // namespace detail

inline detail::WaitAwaiter waitSeconds(double seconds) {
    return {RoutineWait{WaitKind::GameTime, seconds}};
}
inline detail::WaitAwaiter waitRealSeconds(double seconds) {
    return {RoutineWait{WaitKind::RealTime, seconds}};
}
inline detail::WaitAwaiter nextFrame() { return {RoutineWait{WaitKind::NextFrame}}; }
inline detail::WaitAwaiter endOfFrame() { return {RoutineWait{WaitKind::EndOfFrame}}; }
template <class Predicate>
detail::ConditionAwaiter<Predicate> waitUntil(Predicate predicate) {
    return {std::move(predicate)};
}
inline detail::RequestAwaiter waitFor(std::shared_ptr<WebRequest> request) {
    return {std::move(request)};
}

}  // namespace engine
