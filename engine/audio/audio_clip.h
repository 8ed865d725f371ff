// A sound clip: immutable samples (interleaved, mono or stereo) at the clip's own rate, with a
// name for the log. A 16-bit file stays 16-bit in memory (the piano's long clips would take
// twice the room as floats); clips made in code and 24-bit or float files are kept as floats. Clips
// are shared: players, the mixer's voices and the content cache all hold the same one. Also reads
// and writes RIFF WAVE files (16-bit, 24-bit, 32-bit float). Depends on the engine log only.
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

    // A 16-bit sample's value is sample / 32768.
    static constexpr float kPcm16Scale = 1.0f / 32768.0f;

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int sampleRate() const { return sampleRate_; }
    std::size_t sampleCount() const { return floats_.size() + pcm16_.size(); }
    std::size_t frames() const { return sampleCount() / static_cast<std::size_t>(channels_); }
    double lengthSeconds() const { return static_cast<double>(frames()) / sampleRate_; }
    // Exactly one of the two holds the samples; the other is null.
    const float* floatData() const { return floats_.empty() ? nullptr : floats_.data(); }
    const std::int16_t* pcm16Data() const { return pcm16_.empty() ? nullptr : pcm16_.data(); }
    float sample(std::size_t index) const {
        return floats_.empty() ? static_cast<float>(pcm16_[index]) * kPcm16Scale : floats_[index];
    }
    // A float copy of every sample, for tools and tests; the mixer reads the storage itself.
    std::vector<float> toFloats() const;
    std::size_t storageBytes() const {
        return floats_.size() * sizeof(float) + pcm16_.size() * sizeof(std::int16_t);
    }

private:
    AudioClip(std::vector<float> floats, std::vector<std::int16_t> pcm16, int channels,
              int sampleRate, std::string name)
        : floats_(std::move(floats)),
          pcm16_(std::move(pcm16)),
          channels_(channels),
          sampleRate_(sampleRate),
          name_(std::move(name)) {}

    static bool layoutFits(std::size_t sampleCount, int channels, int sampleRate,
                           const std::string& name);

    const std::vector<float> floats_;
    const std::vector<std::int16_t> pcm16_;
    const int channels_;
    const int sampleRate_;
    const std::string name_;
};

}  // namespace engine
