#include "tools/samples/clip_shaper.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tonkerel {

void ClipShaper::shape(std::vector<float>& samples, const ClipShape& shape) const {
    trimLeadingSilence(samples, shape.onsetFloorDb);
    DecayShaper(sampleRate_).shape(samples, shape.decay);
    normalise(samples, shape.loudnessDb, shape.peakCeilingDb, shape.loudnessWindowMs);
    trimTail(samples, shape.tailFloorDb);
    if (shape.maxLengthMs > 0 && samples.size() > samplesFor(shape.maxLengthMs)) {
        limitLength(samples, shape.maxLengthMs, shape.cutFadeMs);
    } else {
        fadeOut(samples, shape.endFadeMs);
    }
}

void ClipShaper::trimLeadingSilence(std::vector<float>& samples, double onsetFloorDb) const {
    const float top = peak(samples);
    if (top <= 0.0f) return;
    const auto floor = static_cast<float>(top * fromDb(onsetFloorDb));
    const auto onset = std::find_if(samples.begin(), samples.end(),
                                    [floor](float s) { return std::fabs(s) > floor; });
    const auto leadIn = static_cast<std::ptrdiff_t>(std::max<std::size_t>(1, samplesFor(1) / 4));
    samples.erase(samples.begin(), onset - std::min(onset - samples.begin(), leadIn));
}

bool ClipShaper::normalise(std::vector<float>& samples, double loudnessDb, double peakCeilingDb,
                           int windowMs) const {
    const std::size_t window =
        windowMs > 0 ? std::min(samples.size(), samplesFor(windowMs)) : samples.size();
    const double loudness = meter_.measure(std::span<const float>(samples).first(window));
    const float top = peak(samples);
    if (!std::isfinite(loudness) || top <= 0.0f) return false;
    const double gain =
        std::min(fromDb(loudnessDb - loudness), fromDb(peakCeilingDb) / static_cast<double>(top));
    for (float& s : samples)
        s = static_cast<float>(s * gain);
    return true;
}

void ClipShaper::trimTail(std::vector<float>& samples, double floorDb) const {
    const auto floor = static_cast<float>(fromDb(floorDb));
    const auto last = std::find_if(samples.rbegin(), samples.rend(),
                                   [floor](float s) { return std::fabs(s) >= floor; });
    samples.erase(last.base(), samples.end());
}

void ClipShaper::fadeOut(std::vector<float>& samples, int fadeMs) const {
    const std::size_t length = std::min(samples.size(), samplesFor(fadeMs));
    if (length == 0) return;
    const std::size_t first = samples.size() - length;
    // Counted down from the end so the last sample is exactly zero.
    const double span = length > 1 ? static_cast<double>(length - 1) : 1.0;
    for (std::size_t i = 0; i < length; ++i) {
        const double gain = static_cast<double>(length - 1 - i) / span;
        samples[first + i] = static_cast<float>(samples[first + i] * gain);
    }
}

void ClipShaper::limitLength(std::vector<float>& samples, int maxLengthMs, int fadeMs) const {
    const std::size_t limit = samplesFor(maxLengthMs);
    if (samples.size() <= limit) return;
    samples.resize(limit);
    fadeOut(samples, fadeMs);
}

std::size_t ClipShaper::samplesFor(int milliseconds) const {
    if (milliseconds <= 0) return 0;
    return static_cast<std::size_t>(sampleRate_) * static_cast<std::size_t>(milliseconds) / 1000;
}

float ClipShaper::peak(std::span<const float> samples) {
    float top = 0.0f;
    for (float s : samples)
        top = std::max(top, std::fabs(s));
    return top;
}

double ClipShaper::rms(std::span<const float> samples) {
    if (samples.empty()) return 0.0;
    double sum = 0.0;
    for (float s : samples)
        sum += static_cast<double>(s) * s;
    return std::sqrt(sum / static_cast<double>(samples.size()));
}

double ClipShaper::toDb(double amplitude) {
    if (amplitude <= 0.0) return -std::numeric_limits<double>::infinity();
    return 20.0 * std::log10(amplitude);
}

double ClipShaper::fromDb(double db) {
    return std::pow(10.0, db / 20.0);
}

}  // namespace tonkerel
