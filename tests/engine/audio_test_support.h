// Clips and measurements shared by the audio tests: simple clips whose output is easy to
// predict, and an offline system whose mix the tests read frame by frame.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <numbers>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/offline_audio_device.h"

namespace audiotest {

inline std::shared_ptr<engine::AudioClip> constantClip(float value, std::size_t frames,
                                                       int sampleRate = 48000, int channels = 1) {
    return engine::AudioClip::fromSamples(
        std::vector<float>(frames * static_cast<std::size_t>(channels), value), channels,
        sampleRate, "constant");
}

inline std::shared_ptr<engine::AudioClip> sineClip(double hertz, double seconds,
                                                   float amplitude = 0.5f, int sampleRate = 48000) {
    std::vector<float> samples(static_cast<std::size_t>(seconds * sampleRate));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = amplitude * static_cast<float>(std::sin(2.0 * std::numbers::pi * hertz *
                                                             static_cast<double>(i) / sampleRate));
    }
    return engine::AudioClip::fromSamples(std::move(samples), 1, sampleRate, "sine");
}

// Sample i is i / frames: the output tells which clip frame was read.
inline std::shared_ptr<engine::AudioClip> rampClip(std::size_t frames) {
    std::vector<float> samples(frames);
    for (std::size_t i = 0; i < frames; ++i)
        samples[i] = static_cast<float>(i) / frames;
    return engine::AudioClip::fromSamples(std::move(samples), 1, 48000, "ramp");
}

// Reads the kept output of an offline device.
class MixView {
public:
    explicit MixView(const engine::OfflineAudioDevice& device) : view_(&device) {}

    std::size_t frames() const { return view_->samples().size() / 2; }
    float left(std::size_t frame) const { return view_->samples()[frame * 2]; }
    float right(std::size_t frame) const { return view_->samples()[frame * 2 + 1]; }

    // First frame at or after `from` whose left sample is not silent; frames() if none.
    std::size_t firstSounding(std::size_t from = 0) const {
        for (std::size_t i = from; i < frames(); ++i) {
            if (left(i) != 0.0f) return i;
        }
        return frames();
    }
    // One past the last frame whose left sample is not silent.
    std::size_t endOfSound() const {
        for (std::size_t i = frames(); i > 0; --i) {
            if (left(i - 1) != 0.0f) return i;
        }
        return 0;
    }
    // Largest jump between neighbouring left samples in [from, to).
    float maxStep(std::size_t from, std::size_t to) const {
        float largest = 0.0f;
        for (std::size_t i = from + 1; i < to; ++i) {
            largest = std::max(largest, std::fabs(left(i) - left(i - 1)));
        }
        return largest;
    }
    // Frequency from the upward zero crossings in [from, to).
    double frequency(std::size_t from, std::size_t to) const {
        std::vector<std::size_t> crossings;
        for (std::size_t i = from + 1; i < to; ++i) {
            if (left(i - 1) < 0.0f && left(i) >= 0.0f) crossings.push_back(i);
        }
        if (crossings.size() < 2) return 0.0;
        const double span = static_cast<double>(crossings.back() - crossings.front());
        return static_cast<double>(crossings.size() - 1) * 48000.0 / span;
    }

    // Amplitude of the left channel's component at `hertz` over [from, from + count), through a
    // Hann-windowed Goertzel filter: a sine of amplitude a there reads a, and a tone more than a
    // few bins away reads as nothing.
    double amplitudeAt(double hertz, std::size_t from, std::size_t count) const {
        const double omega = 2.0 * std::numbers::pi * hertz / 48000.0;
        const double coefficient = 2.0 * std::cos(omega);
        double previous = 0.0;
        double older = 0.0;
        double windowSum = 0.0;
        for (std::size_t i = 0; i < count; ++i) {
            const double window =
                0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) /
                                     static_cast<double>(count - 1));
            windowSum += window;
            const double value = window * left(from + i) + coefficient * previous - older;
            older = previous;
            previous = value;
        }
        const double power = previous * previous + older * older - coefficient * previous * older;
        return 2.0 * std::sqrt(std::max(power, 0.0)) / windowSum;
    }

    // The sine at `hertz` that best fits the left channel over [from, from + count) (least
    // squares): its amplitude, and the RMS of everything else there.
    struct ToneFit {
        double amplitude = 0.0;
        double rest = 0.0;
    };
    ToneFit fitTone(double hertz, std::size_t from, std::size_t count) const {
        const double omega = 2.0 * std::numbers::pi * hertz / 48000.0;
        double ss = 0.0, sc = 0.0, cc = 0.0, ys = 0.0, yc = 0.0;
        for (std::size_t i = 0; i < count; ++i) {
            const double s = std::sin(omega * static_cast<double>(i));
            const double c = std::cos(omega * static_cast<double>(i));
            ss += s * s;
            sc += s * c;
            cc += c * c;
            ys += left(from + i) * s;
            yc += left(from + i) * c;
        }
        const double determinant = ss * cc - sc * sc;
        const double a = (ys * cc - yc * sc) / determinant;
        const double b = (yc * ss - ys * sc) / determinant;
        double rest = 0.0;
        for (std::size_t i = 0; i < count; ++i) {
            const double t = omega * static_cast<double>(i);
            const double error = left(from + i) - (a * std::sin(t) + b * std::cos(t));
            rest += error * error;
        }
        return {std::hypot(a, b), std::sqrt(rest / static_cast<double>(count))};
    }

private:
    const engine::OfflineAudioDevice* view_;
};

// An offline system of its own, whose output is kept and read.
struct OfflineMix : MixView {
    OfflineMix() : OfflineMix(engine::AudioSystem::createOffline()) {}

    void render(std::size_t frames) { device.renderFrames(frames); }
    // One game frame: the frame's changes are read back, then its sound is made.
    void frame(std::size_t frames) {
        system->update();
        device.renderFrames(frames);
    }

    std::unique_ptr<engine::AudioSystem> system;
    engine::OfflineAudioDevice& device;

private:
    explicit OfflineMix(std::unique_ptr<engine::AudioSystem> made)
        : MixView(*made->offline()), system(std::move(made)), device(*system->offline()) {}
};

}  // namespace audiotest
