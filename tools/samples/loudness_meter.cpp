#include "tools/samples/loudness_meter.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace tonkerel {

namespace {

// The K-weighting curve, as the two filters' corners.
constexpr double kShelfHz = 1500.0;
constexpr double kShelfGainDb = 4.0;
constexpr double kShelfQ = 0.7071067811865476;
constexpr double kHighPassHz = 38.0;
constexpr double kHighPassQ = 0.5;
// Puts a 1 kHz tone on the meter's scale (the shelf adds a little gain there).
constexpr double kScaleOffsetDb = -0.691;

}  // namespace

LoudnessMeter::LoudnessMeter(int sampleRate)
    : shelf_(highShelf(sampleRate, kShelfHz, kShelfQ, kShelfGainDb)),
      rumble_(highPass(sampleRate, kHighPassHz, kHighPassQ)) {}

double LoudnessMeter::measure(std::span<const float> samples) const {
    // Direct form I for both stages, in double so long clips don't drift.
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;  // shelf
    double u1 = 0, u2 = 0, z1 = 0, z2 = 0;  // high-pass
    double sum = 0.0;
    for (float sample : samples) {
        const double x = sample;
        const double y =
            shelf_.b0 * x + shelf_.b1 * x1 + shelf_.b2 * x2 - shelf_.a1 * y1 - shelf_.a2 * y2;
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        const double z =
            rumble_.b0 * y + rumble_.b1 * u1 + rumble_.b2 * u2 - rumble_.a1 * z1 - rumble_.a2 * z2;
        u2 = u1, u1 = y, z2 = z1, z1 = z;
        sum += z * z;
    }
    if (samples.empty() || sum <= 0.0) return -std::numeric_limits<double>::infinity();
    return kScaleOffsetDb + 10.0 * std::log10(sum / static_cast<double>(samples.size()));
}

// Both from the well-known audio equaliser cookbook formulas, normalised so a0 = 1.
LoudnessMeter::Biquad LoudnessMeter::highShelf(double sampleRate, double frequency, double q,
                                               double gainDb) {
    const double a = std::pow(10.0, gainDb / 40.0);
    const double w0 = 2.0 * std::numbers::pi * frequency / sampleRate;
    const double alpha = std::sin(w0) / (2.0 * q);
    const double cosw = std::cos(w0);
    const double root = 2.0 * std::sqrt(a) * alpha;
    const double a0 = (a + 1) - (a - 1) * cosw + root;
    return {a * ((a + 1) + (a - 1) * cosw + root) / a0, -2 * a * ((a - 1) + (a + 1) * cosw) / a0,
            a * ((a + 1) + (a - 1) * cosw - root) / a0, 2 * ((a - 1) - (a + 1) * cosw) / a0,
            ((a + 1) - (a - 1) * cosw - root) / a0};
}

LoudnessMeter::Biquad LoudnessMeter::highPass(double sampleRate, double frequency, double q) {
    const double w0 = 2.0 * std::numbers::pi * frequency / sampleRate;
    const double alpha = std::sin(w0) / (2.0 * q);
    const double cosw = std::cos(w0);
    const double a0 = 1 + alpha;
    return {(1 + cosw) / 2 / a0, -(1 + cosw) / a0, (1 + cosw) / 2 / a0, -2 * cosw / a0,
            (1 - alpha) / a0};
}

}  // namespace tonkerel
