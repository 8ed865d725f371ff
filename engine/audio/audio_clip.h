// A sound clip: immutable float samples (interleaved, mono or stereo) at the clip's own rate,
// with a name for the log. Clips are shared: players, the mixer's voices and the content cache
// all hold the same one. Also reads and writes RIFF WAVE files (16-bit, 24-bit, 32-bit float).
// Depends on the engine log only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class WavEncoding { Pcm16, Float32 };

class AudioClip {
public:
    // Longest clip the mixer can address (its play position is 32.32 fixed point).
    static constexpr std::size_t kMaxFrames = std::size_t{1} << 31;
    static constexpr int kMinSampleRate = 4000;
    static constexpr int kMaxSampleRate = 384000;

    // Null (with an error logged) when the layout is not 1 or 2 channels of whole frames, the
    // rate is out of range or there are no samples. Samples that are not finite become 0.
    static std::shared_ptr<AudioClip> fromSamples(std::vector<float> samples, int channels,
                                                  int sampleRate, std::string name);
    // Null (with an error logged) for anything that is not a well-formed PCM or float WAV.
    static std::shared_ptr<AudioClip> decodeWav(const std::vector<std::uint8_t>& bytes,
                                                std::string name);
    // A WAV file of the interleaved samples; empty (with an error logged) for a bad layout.
    static std::vector<std::uint8_t> encodeWav(const float* interleaved, std::size_t frames,
                                               int channels, int sampleRate,
                                               WavEncoding encoding = WavEncoding::Pcm16);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int sampleRate() const { return sampleRate_; }
    std::size_t frames() const { return samples_.size() / static_cast<std::size_t>(channels_); }
    double lengthSeconds() const { return static_cast<double>(frames()) / sampleRate_; }
    const std::vector<float>& samples() const { return samples_; }

private:
    AudioClip(std::vector<float> samples, int channels, int sampleRate, std::string name)
        : samples_(std::move(samples)),
          channels_(channels),
          sampleRate_(sampleRate),
          name_(std::move(name)) {}

    const std::vector<float> samples_;
    const int channels_;
    const int sampleRate_;
    const std::string name_;
};

}  // namespace engine
