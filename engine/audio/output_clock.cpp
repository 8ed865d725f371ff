#include "engine/audio/output_clock.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Wake-up jitter of an audio thread that is not yet a missed buffer.
constexpr double kJitterSeconds = 0.001;

}  // namespace

void OutputClock::stamp(std::uint64_t frame, double seconds, int frames) {
    const double rate = static_cast<double>(sampleRate_);
    const double origin = seconds - static_cast<double>(frame) / rate;
    if (restart_.exchange(false, std::memory_order_acq_rel)) count_ = 0;
    if (count_ > 0) {
        const double late = origin - origin_.load(std::memory_order_relaxed);
        if (late > static_cast<double>(frames) / rate + kJitterSeconds) {
            underruns_.fetch_add(1, std::memory_order_relaxed);
            count_ = 0;
        }
    }
    if (count_ == 0) next_ = 0;
    origins_[static_cast<std::size_t>(next_)] = origin;
    next_ = (next_ + 1) % kWindow;
    count_ = std::min(count_ + 1, kWindow);
    const double earliest = *std::min_element(origins_.begin(), origins_.begin() + count_);
    origin_.store(earliest, std::memory_order_relaxed);
    callbackFrames_.store(frames, std::memory_order_relaxed);
    callbacks_.fetch_add(1, std::memory_order_relaxed);
    running_.store(true, std::memory_order_release);
}

std::uint64_t OutputClock::frameAt(double seconds) const {
    if (!running()) return 0;
    const double frame = (seconds - origin_.load(std::memory_order_relaxed)) * sampleRate_;
    return frame > 0.0 ? static_cast<std::uint64_t>(std::llround(frame)) : 0;
}

}  // namespace engine
