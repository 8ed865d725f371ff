#include "engine/audio/sinc_kernel.h"

#include <cmath>
#include <numbers>

namespace engine {
namespace {

// The window's shape: 8 keeps the stop band 80 dB down with the 16 taps' transition, which
// spans the clip's band from a third to two thirds of its rate.
constexpr double kKaiserBeta = 8.0;

// The filter's taps for a position `shift` of a frame past the centre frame, each phase
// normalised so a constant clip comes out unchanged.
std::array<double, SincKernel::kTaps> phaseWeights(double shift) {
    constexpr double kHalf = SincKernel::kTaps / 2;
    const double windowScale = std::cyl_bessel_i(0.0, kKaiserBeta);
    std::array<double, SincKernel::kTaps> weights{};
    double sum = 0.0;
    for (int i = 0; i < SincKernel::kTaps; ++i) {
        const double x = static_cast<double>(i - SincKernel::kBefore) - shift;
        const double ratio = x / kHalf;
        if (std::fabs(ratio) >= 1.0) continue;
        // Exactly 0 at the other whole frames, so a whole frame reads that frame alone.
        const double sinc = x == 0.0 ? 1.0
                            : x == std::round(x)
                                ? 0.0
                                : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
        const double window =
            std::cyl_bessel_i(0.0, kKaiserBeta * std::sqrt(1.0 - ratio * ratio)) / windowScale;
        weights[static_cast<std::size_t>(i)] = sinc * window;
        sum += sinc * window;
    }
    for (double& weight : weights)
        weight /= sum;
    return weights;
}

}  // namespace

SincKernel::SincKernel() {
    std::array<double, kTaps> here = phaseWeights(0.0);
    for (int phase = 0; phase < kPhases; ++phase) {
        const std::array<double, kTaps> next =
            phaseWeights(static_cast<double>(phase + 1) / kPhases);
        Row& row = rows_[static_cast<std::size_t>(phase)];
        for (std::size_t i = 0; i < static_cast<std::size_t>(kTaps); ++i) {
            row.weights[i] = static_cast<float>(here[i]);
            row.slopes[i] = static_cast<float>(next[i] - here[i]);
        }
        here = next;
    }
}

}  // namespace engine
