// Where the output stands in time. The audio thread stamps each callback with the instant it
// began (on the EventClock) and the first frame it renders; the main thread asks which output
// frame falls at an instant, to schedule a sound to the sample of a tap. Callbacks come late,
// never early, so the clock follows the earliest of the recent ones; its pace is measured over
// a second or more of callbacks, since a driver that converts the rate behind SDL may take the
// frames a little faster or slower than 48 000 a second. A callback later than its own buffer's
// length means the output ran dry: that is counted as an underrun (once the start-up burst
// is over) and the clock starts again from there, since the output's timeline moved.
// Depends on nothing.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace engine {

class OutputClock {
public:
    // Callbacks the clock looks back over: about 170 ms at 256 frames.
    static constexpr int kWindow = 32;

    explicit OutputClock(int sampleRate);

    // Audio thread, as a callback begins: it renders `frames` frames from `frame` on.
    void stamp(std::uint64_t frame, double seconds, int frames);
    // Any thread: the output pauses or resumes. The clock stops until the next stamp, which
    // starts it afresh.
    void restart() {
        restart_.store(true, std::memory_order_release);
        running_.store(false, std::memory_order_release);
    }

    // Any thread. 0 while the clock is stopped (before the first callback, after a restart).
    std::uint64_t frameAt(double seconds) const;
    bool running() const { return running_.load(std::memory_order_acquire); }
    // Output frames a second as the callbacks take them.
    double measuredRate() const { return publishedRate_.load(std::memory_order_relaxed); }
    std::uint64_t callbacks() const { return callbacks_.load(std::memory_order_relaxed); }
    std::uint64_t underruns() const { return underruns_.load(std::memory_order_relaxed); }
    // Frames the last callback asked for: the buffer the driver really uses.
    int callbackFrames() const { return callbackFrames_.load(std::memory_order_relaxed); }

private:
    struct Point {
        std::uint64_t frame = 0;
        double seconds = 0.0;
    };

    void startOver(const Point& point);
    double earliestOrigin() const;
    void publish(double origin, double rate);

    const double nominalRate_;
    // Audio thread only: the recent callbacks, and two older ones the pace is measured from.
    std::array<Point, kWindow> recent_{};
    int count_ = 0;
    int next_ = 0;
    // Callbacks since the output started, up to kWindow.
    int settled_ = 0;
    Point paceFrom_;
    Point paceNext_;
    double rate_;
    // The instant of frame 0 and the pace, published under a sequence count (odd: being written).
    std::atomic<std::uint32_t> sequence_{0};
    std::atomic<double> origin_{0.0};
    std::atomic<double> publishedRate_;
    std::atomic<bool> running_{false};
    std::atomic<bool> restart_{false};
    std::atomic<std::uint64_t> callbacks_{0};
    std::atomic<std::uint64_t> underruns_{0};
    std::atomic<int> callbackFrames_{0};
};

}  // namespace engine
