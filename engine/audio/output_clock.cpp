#include "engine/audio/output_clock.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Wake-up jitter of an audio thread that is not yet a missed buffer.
constexpr double kJitterSeconds = 0.001;
// The pace is measured over at least this long, and the older end moves on every so often.
constexpr double kPaceSeconds = 0.5;
constexpr double kPaceRenewSeconds = 1.0;

}  // namespace

OutputClock::OutputClock(int sampleRate)
    : nominalRate_(static_cast<double>(sampleRate)),
      rate_(nominalRate_),
      publishedRate_(nominalRate_) {}

void OutputClock::startOver(const Point& point) {
    count_ = 0;
    next_ = 0;
    paceFrom_ = paceNext_ = point;
    rate_ = nominalRate_;
}

double OutputClock::earliestOrigin() const {
    double earliest = recent_[0].seconds - static_cast<double>(recent_[0].frame) / rate_;
    for (int i = 1; i < count_; ++i) {
        const Point& p = recent_[static_cast<std::size_t>(i)];
        earliest = std::min(earliest, p.seconds - static_cast<double>(p.frame) / rate_);
    }
    return earliest;
}

void OutputClock::publish(double origin, double rate) {
    const std::uint32_t at = sequence_.load(std::memory_order_relaxed);
    sequence_.store(at + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    origin_.store(origin, std::memory_order_relaxed);
    publishedRate_.store(rate, std::memory_order_relaxed);
    sequence_.store(at + 2, std::memory_order_release);
}

void OutputClock::stamp(std::uint64_t frame, double seconds, int frames) {
    const Point point{frame, seconds};
    if (restart_.exchange(false, std::memory_order_acq_rel)) {
        count_ = 0;
        settled_ = 0;
    }
    if (count_ > 0) {
        const double late = seconds - static_cast<double>(frame) / rate_ - earliestOrigin();
        if (late > static_cast<double>(frames) / nominalRate_ + kJitterSeconds) {
            // A driver fills its buffer in a burst as it starts: the callbacks after it only
            // look late.
            if (settled_ >= kWindow) underruns_.fetch_add(1, std::memory_order_relaxed);
            count_ = 0;
        }
    }
    settled_ = std::min(settled_ + 1, kWindow);
    if (count_ == 0) startOver(point);
    recent_[static_cast<std::size_t>(next_)] = point;
    next_ = (next_ + 1) % kWindow;
    count_ = std::min(count_ + 1, kWindow);
    if (seconds - paceNext_.seconds >= kPaceRenewSeconds) {
        paceFrom_ = paceNext_;
        paceNext_ = point;
    }
    const double span = seconds - paceFrom_.seconds;
    if (span >= kPaceSeconds) {
        rate_ = std::clamp(static_cast<double>(frame - paceFrom_.frame) / span, 0.5 * nominalRate_,
                           1.5 * nominalRate_);
    }
    publish(earliestOrigin(), rate_);
    callbackFrames_.store(frames, std::memory_order_relaxed);
    callbacks_.fetch_add(1, std::memory_order_relaxed);
    running_.store(true, std::memory_order_release);
}

std::uint64_t OutputClock::frameAt(double seconds) const {
    if (!running()) return 0;
    double origin = 0.0;
    double rate = nominalRate_;
    for (;;) {
        const std::uint32_t before = sequence_.load(std::memory_order_acquire);
        origin = origin_.load(std::memory_order_relaxed);
        rate = publishedRate_.load(std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_acquire);
        if ((before & 1u) == 0 && sequence_.load(std::memory_order_relaxed) == before) break;
    }
    const double frame = (seconds - origin) * rate;
    return frame > 0.0 ? static_cast<std::uint64_t>(std::llround(frame)) : 0;
}

}  // namespace engine
