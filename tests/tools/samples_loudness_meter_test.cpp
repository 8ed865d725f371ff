#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "tools/samples/loudness_meter.h"

namespace {

using tonkerel::LoudnessMeter;

constexpr int kRate = 48000;

std::vector<float> sine(double hz, float amplitude, double seconds = 1.0) {
    std::vector<float> samples(static_cast<std::size_t>(seconds * kRate));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<float>(
            amplitude * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / kRate));
    }
    return samples;
}

// The two K-weighting stages at 48 kHz as broadcast loudness meters publish them.
double referenceGainDb(double hz) {
    const std::complex<double> z = std::polar(1.0, -2.0 * std::numbers::pi * hz / kRate);
    auto stage = [&z](double b0, double b1, double b2, double a1, double a2) {
        return (b0 + b1 * z + b2 * z * z) / (1.0 + a1 * z + a2 * z * z);
    };
    const auto shelf = stage(1.53512485958697, -2.69169618940638, 1.19839281085285,
                             -1.69065929318241, 0.73248077421585);
    const auto highPass = stage(1.0, -2.0, 1.0, -1.99004745483398, 0.99007225036621);
    return 20.0 * std::log10(std::abs(shelf * highPass));
}

TEST(SamplesLoudnessMeter, AFullScaleOneKilohertzToneReadsMinusThree) {
    EXPECT_NEAR(LoudnessMeter(kRate).measure(sine(997.0, 1.0f)), -3.01, 0.1);
}

TEST(SamplesLoudnessMeter, WeighsTonesByPitchAsThePublishedCurveDoes) {
    const LoudnessMeter meter(kRate);
    for (double hz : {40.0, 100.0, 440.0, 2000.0, 4186.0, 10000.0}) {
        // A sine's mean square is half its amplitude squared: -3.01 dB before the weighting.
        const double expected = -0.691 - 3.0103 + referenceGainDb(hz) - 20.0;
        EXPECT_NEAR(meter.measure(sine(hz, 0.1f, 2.0)), expected, 0.1) << hz << " Hz";
    }
}

TEST(SamplesLoudnessMeter, SilenceAndNothingReadMinusInfinity) {
    const LoudnessMeter meter(kRate);
    EXPECT_EQ(meter.measure(std::vector<float>(480, 0.0f)), -INFINITY);
    EXPECT_EQ(meter.measure({}), -INFINITY);
}

}  // namespace
