// The mixer's resampling filter: a Kaiser-windowed sinc of kTaps clip frames, tabled at kPhases
// fractions of a frame and blended linearly between them. It cuts at the clip's own Nyquist
// frequency, so a 24 or 32 kHz clip played at 48 kHz leaves no mirrored copies of its partials
// above its band (linear interpolation leaves them 10-60 dB down, this more than 80 dB for
// partials up to a third of the clip's rate). At a whole frame it is exactly that frame.
// Depends on nothing.
#pragma once

#include <array>
#include <cstdint>

namespace engine {

class SincKernel {
public:
    static constexpr int kTaps = 16;
    // The taps read clip frames at - kBefore .. at + kAfter for a position in frame `at`.
    static constexpr int kBefore = kTaps / 2 - 1;
    static constexpr int kAfter = kTaps / 2;
    static constexpr int kPhaseBits = 6;
    static constexpr int kPhases = 1 << kPhaseBits;

    // The weights at one position: weights[i] + slopes[i] * blend for tap i. They sum to 1.
    struct Taps {
        const float* weights;
        const float* slopes;
        float blend;
        float weight(int i) const { return weights[i] + slopes[i] * blend; }
    };

    SincKernel();

    // For a position `fraction` / 2^32 of the way past frame `at`.
    Taps tapsAt(std::uint32_t fraction) const {
        constexpr int kShift = 32 - kPhaseBits;
        const Row& row = rows_[fraction >> kShift];
        const float blend = static_cast<float>(fraction & ((std::uint32_t{1} << kShift) - 1)) *
                            (1.0f / static_cast<float>(std::uint32_t{1} << kShift));
        return {row.weights.data(), row.slopes.data(), blend};
    }

private:
    // A phase's weights and how they move toward the next phase's.
    struct Row {
        std::array<float, kTaps> weights;
        std::array<float, kTaps> slopes;
    };

    std::array<Row, kPhases> rows_{};
};

}  // namespace engine
