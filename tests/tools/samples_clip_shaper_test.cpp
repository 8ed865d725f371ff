#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "tools/samples/clip_shaper.h"
#include "tools/samples/loudness_meter.h"

namespace {

using tonkerel::ClipShape;
using tonkerel::ClipShaper;
using tonkerel::LoudnessMeter;

constexpr int kRate = 48000;

// A struck note as the synthesizer gives it: some silence, then a decaying tone.
std::vector<float> note(std::size_t silence, std::size_t length, float amplitude = 0.3f,
                        double decayPerSecond = 3.0, double hz = 440.0) {
    std::vector<float> samples(silence, 0.0f);
    for (std::size_t i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / kRate;
        samples.push_back(static_cast<float>(amplitude * std::exp(-decayPerSecond * t) *
                                             std::sin(2.0 * std::numbers::pi * hz * t)));
    }
    return samples;
}

std::size_t firstAbove(const std::vector<float>& samples, float level) {
    return static_cast<std::size_t>(
        std::find_if(samples.begin(), samples.end(),
                     [level](float s) { return std::fabs(s) > level; }) -
        samples.begin());
}

class SamplesClipShaper : public ::testing::Test {
protected:
    ClipShaper shaper{kRate};
    LoudnessMeter meter{kRate};
};

TEST_F(SamplesClipShaper, CutsTheSilenceBeforeTheAttackButKeepsItsFirstWave) {
    std::vector<float> samples = note(4800, 4800);
    // Hiss 80 dB under the note counts as silence.
    for (std::size_t i = 0; i < 4800; i += 2)
        samples[i] = 3e-5f;
    const std::size_t onset = firstAbove(samples, 0.3f * 1e-3f);
    const float atOnset = samples[onset];

    shaper.trimLeadingSilence(samples, -60.0);

    EXPECT_EQ(firstAbove(samples, 0.3f * 1e-3f), shaper.samplesFor(1) / 4);
    EXPECT_EQ(samples[shaper.samplesFor(1) / 4], atOnset);
    EXPECT_EQ(samples.size(), 9600 - onset + shaper.samplesFor(1) / 4);
}

TEST_F(SamplesClipShaper, LeavesAClipThatStartsAtOnceOrIsSilentAlone) {
    std::vector<float> atOnce = note(0, 480);
    const std::vector<float> before = atOnce;
    shaper.trimLeadingSilence(atOnce, -60.0);
    EXPECT_EQ(atOnce, before);

    std::vector<float> silent(480, 0.0f);
    shaper.trimLeadingSilence(silent, -60.0);
    EXPECT_FALSE(shaper.normalise(silent, -20.0, -3.0, 400));
    EXPECT_EQ(silent, std::vector<float>(480, 0.0f));
}

TEST_F(SamplesClipShaper, BringsTheStartOfEveryClipToTheSameLoudness) {
    // A quiet low note and a loud high one end up equally loud in the window.
    for (const auto& [amplitude, hz] : {std::pair{0.02f, 110.0}, std::pair{0.6f, 3000.0}}) {
        std::vector<float> samples = note(0, kRate, amplitude, 3.0, hz);
        ASSERT_TRUE(shaper.normalise(samples, -24.0, -1.0, 400));
        const auto window = std::span<const float>(samples).first(shaper.samplesFor(400));
        EXPECT_NEAR(meter.measure(window), -24.0, 0.01) << hz << " Hz";
    }
}

TEST_F(SamplesClipShaper, StopsAtThePeakCeilingWhenTheLoudnessTargetWouldClip) {
    std::vector<float> samples = note(0, kRate, 0.01f);
    samples[100] = 0.5f;  // one sharp click on a quiet tone
    ASSERT_TRUE(shaper.normalise(samples, -10.0, -3.0, 400));
    EXPECT_NEAR(ClipShaper::toDb(ClipShaper::peak(samples)), -3.0, 1e-4);
    EXPECT_LT(meter.measure(samples), -10.0);
}

TEST_F(SamplesClipShaper, CutsTheTailAfterTheLastAudibleSample) {
    std::vector<float> samples = note(0, 2 * kRate, 0.5f, 4.0);
    samples.insert(samples.end(), 4800, 0.0f);
    const float floor = static_cast<float>(ClipShaper::fromDb(-60.0));
    const auto lastLoud = std::find_if(samples.rbegin(), samples.rend(),
                                       [floor](float s) { return std::fabs(s) >= floor; });
    const auto keep = static_cast<std::size_t>(samples.rend() - lastLoud);

    shaper.trimTail(samples, -60.0);

    ASSERT_EQ(samples.size(), keep);
    EXPECT_GE(std::fabs(samples.back()), floor);
}

TEST_F(SamplesClipShaper, FadesTheLastTenMillisecondsDownToZero) {
    std::vector<float> samples(2000, 0.5f);
    shaper.fadeOut(samples, 10);
    const std::size_t fade = shaper.samplesFor(10);
    EXPECT_EQ(samples[2000 - fade - 1], 0.5f);
    EXPECT_EQ(samples[2000 - fade], 0.5f);
    EXPECT_EQ(samples.back(), 0.0f);
    EXPECT_TRUE(std::is_sorted(samples.rbegin(), samples.rend()));

    std::vector<float> shorter(3, 0.5f);
    shaper.fadeOut(shorter, 10);
    EXPECT_EQ(shorter, (std::vector<float>{0.5f, 0.25f, 0.0f}));
}

TEST_F(SamplesClipShaper, ShapesARawNoteIntoAClipThatStartsAtOnceAndEndsInSilence) {
    std::vector<float> samples = note(2400, 3 * kRate, 0.05f, 3.0);
    samples.insert(samples.end(), kRate, 0.0f);
    const ClipShape shape;

    shaper.shape(samples, shape);

    EXPECT_LE(firstAbove(samples, 1e-3f), shaper.samplesFor(2));
    EXPECT_NEAR(meter.measure(std::span<const float>(samples).first(shaper.samplesFor(400))),
                shape.loudnessDb, 0.01);
    EXPECT_EQ(samples.back(), 0.0f);
    // Ends where the 3/s decay falls through -60 dBFS, not seconds later.
    const double start =
        ClipShaper::peak(std::span<const float>(samples).first(shaper.samplesFor(5)));
    const double seconds = std::log(start / ClipShaper::fromDb(-60.0)) / 3.0;
    EXPECT_NEAR(static_cast<double>(samples.size()) / kRate, seconds, 0.005);
}

TEST_F(SamplesClipShaper, HoldsAClipToItsLengthLimitWithTheLongerFade) {
    std::vector<float> samples = note(0, 3 * kRate, 0.3f, 0.5);
    ClipShape shape;
    shape.maxLengthMs = 1900;
    shape.cutFadeMs = 200;

    shaper.shape(samples, shape);

    ASSERT_EQ(samples.size(), shaper.samplesFor(1900));
    EXPECT_EQ(samples.back(), 0.0f);
    const auto fadeHalf = std::span<const float>(samples).last(shaper.samplesFor(100));
    const auto beforeFade = std::span<const float>(samples).subspan(
        samples.size() - shaper.samplesFor(300), shaper.samplesFor(100));
    EXPECT_LT(ClipShaper::peak(fadeHalf), 0.6f * ClipShaper::peak(beforeFade));
}

}  // namespace
