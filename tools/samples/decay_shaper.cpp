#include "tools/samples/decay_shaper.h"

#include <algorithm>
#include <cmath>

namespace tonkerel {

namespace {

constexpr double kSilentDb = -150.0;
// The correction comes in over this long after the peak, so the hammer's first moments keep
// their own shape.
constexpr double kEaseInSeconds = 0.2;
constexpr std::size_t kWidestHalfWindow = 50;  // steps: a quarter of a second each side

double toDb(double amplitude) {
    return amplitude > 0.0 ? std::max(kSilentDb, 20.0 * std::log10(amplitude)) : kSilentDb;
}

double fromDb(double db) {
    return std::pow(10.0, db / 20.0);
}

}  // namespace

double PianoDecay::levelDb(double seconds) const {
    const double after = fromDb(aftersoundDb);
    const double level = (1.0 - after) * fromDb(-promptDbPerSecond * seconds) +
                         after * fromDb(-aftersoundDbPerSecond * seconds);
    return toDb(level);
}

double PianoDecay::secondsToFall(double dropDb) const {
    if (!active() || aftersoundDbPerSecond <= 0.0) return -1.0;
    double low = 0.0;
    double high = 1000.0;
    for (int i = 0; i < 60; ++i) {
        const double mid = 0.5 * (low + high);
        (levelDb(mid) > -dropDb ? low : high) = mid;
    }
    return high;
}

std::size_t DecayShaper::stepFrames() const {
    return std::max<std::size_t>(1, static_cast<std::size_t>(sampleRate_) * kStepMs / 1000);
}

std::vector<double> DecayShaper::stepLevelsDb(std::span<const float> samples) const {
    const std::size_t step = stepFrames();
    std::vector<double> levels;
    levels.reserve(samples.size() / step + 1);
    for (std::size_t at = 0; at < samples.size(); at += step) {
        const std::span<const float> part =
            samples.subspan(at, std::min(step, samples.size() - at));
        double sum = 0.0;
        for (float s : part)
            sum += static_cast<double>(s) * s;
        levels.push_back(toDb(std::sqrt(sum / static_cast<double>(part.size()))));
    }
    return levels;
}

std::vector<double> DecayShaper::smoothedDb(const std::vector<double>& levels) {
    std::vector<double> prefix(levels.size() + 1, 0.0);
    for (std::size_t i = 0; i < levels.size(); ++i)
        prefix[i + 1] = prefix[i] + levels[i];
    std::vector<double> smooth(levels.size());
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const std::size_t half = std::clamp<std::size_t>(i * 3 / 10, 1, kWidestHalfWindow);
        const std::size_t first = i > half ? i - half : 0;
        const std::size_t last = std::min(levels.size(), i + half + 1);
        smooth[i] = (prefix[last] - prefix[first]) / static_cast<double>(last - first);
    }
    return smooth;
}

std::size_t DecayShaper::peakStep(const std::vector<double>& levels) {
    return static_cast<std::size_t>(std::max_element(levels.begin(), levels.end()) -
                                    levels.begin());
}

double DecayShaper::secondsToFall(std::span<const float> samples, double dropDb) const {
    const std::vector<double> smooth = smoothedDb(stepLevelsDb(samples));
    if (smooth.empty()) return -1.0;
    const std::size_t peak = peakStep(smooth);
    for (std::size_t i = peak; i < smooth.size(); ++i) {
        if (smooth[i] < smooth[peak] - dropDb)
            return static_cast<double>(i - peak) * kStepMs / 1000.0;
    }
    return -1.0;
}

void DecayShaper::shape(std::vector<float>& samples, const PianoDecay& decay) const {
    if (!decay.active() || samples.empty()) return;
    const std::vector<double> smooth = smoothedDb(stepLevelsDb(samples));
    const std::size_t peak = peakStep(smooth);
    const double stepSeconds = kStepMs / 1000.0;

    // The gain at the middle of each step, then straight lines between them.
    std::vector<double> gains(smooth.size(), 1.0);
    for (std::size_t i = peak + 1; i < smooth.size(); ++i) {
        const double seconds = static_cast<double>(i - peak) * stepSeconds;
        const double target = smooth[peak] + decay.levelDb(seconds);
        const double lift = std::clamp(target - smooth[i], kSilentDb, kMaxLiftDb);
        gains[i] = fromDb(lift * std::min(1.0, seconds / kEaseInSeconds));
    }
    const std::size_t step = stepFrames();
    for (std::size_t at = 0; at < samples.size(); ++at) {
        const double position = (static_cast<double>(at) + 0.5) / static_cast<double>(step) - 0.5;
        const std::size_t left = position <= 0.0 ? 0 : static_cast<std::size_t>(position);
        const std::size_t right = std::min(left + 1, gains.size() - 1);
        const double fraction = std::clamp(position - static_cast<double>(left), 0.0, 1.0);
        const double gain = gains[left] + (gains[right] - gains[left]) * fraction;
        samples[at] = static_cast<float>(samples[at] * gain);
    }
}

}  // namespace tonkerel
