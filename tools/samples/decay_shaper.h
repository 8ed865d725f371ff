// Gives a piano clip the decay of a real string instead of the one the SoundFont's zone
// happens to have: the prompt sound falls fast after the hammer, then the aftersound rings on
// slowly, both faster the higher the key. The rendering's own envelope is measured, smoothed
// (the beating of the strings stays, only the overall fall is replaced) and brought onto the
// target curve from the attack's peak on; the attack itself is left as it was struck.
// Neighbouring keys from different sample zones so decay alike. Pure arithmetic on mono floats.
#pragma once

#include <span>
#include <vector>

namespace tonkerel {

struct PianoDecay {
    // 0 leaves the clip's decay as it was rendered.
    double promptDbPerSecond = 0.0;
    double aftersoundDbPerSecond = 0.0;
    // How far under the prompt sound the aftersound starts.
    double aftersoundDb = -14.0;

    bool active() const { return promptDbPerSecond > 0.0; }
    // Level against the peak, `seconds` after it: the two parts summed.
    double levelDb(double seconds) const;
    // When levelDb first reaches -drop.
    double secondsToFall(double dropDb) const;
};

class DecayShaper {
public:
    static constexpr int kStepMs = 5;
    // No part of a clip is raised more than this: past it there is only noise to raise.
    static constexpr double kMaxLiftDb = 30.0;

    explicit DecayShaper(int sampleRate) : sampleRate_(sampleRate) {}

    void shape(std::vector<float>& samples, const PianoDecay& decay) const;

    // RMS level in dBFS of each kStepMs step.
    std::vector<double> stepLevelsDb(std::span<const float> samples) const;
    // The step levels smoothed over a window that widens with time: tight over the attack,
    // a quarter of a second once the note rings, so beats and noise do not steer the gain.
    static std::vector<double> smoothedDb(const std::vector<double>& levels);
    static std::size_t peakStep(const std::vector<double>& levels);
    // Seconds from the smoothed peak until the smoothed level first falls `dropDb` under it;
    // negative when it never does.
    double secondsToFall(std::span<const float> samples, double dropDb) const;

private:
    std::size_t stepFrames() const;

    int sampleRate_;
};

}  // namespace tonkerel
