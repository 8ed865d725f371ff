// The device without hardware: the caller decides when time passes. The headless game calls
// renderSeconds() once per frame with the frame's length, so sound stays in step with game
// time; everything rendered is kept (unless told not to) and can be written as a WAV file.
// It mixes in buffers of bufferFrames(), as a sound card would ask for them.
// Depends on AudioMixer and AudioClip (for the WAV writer).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/audio_device.h"

namespace engine {

class AudioMixer;

class OfflineAudioDevice : public AudioDevice {
public:
    static constexpr int kDefaultBufferFrames = 256;

    explicit OfflineAudioDevice(AudioMixer& mixer, int bufferFrames = kDefaultBufferFrames);

    const std::string& driverName() const override { return name_; }
    int sampleRate() const override;
    int bufferFrames() const override { return bufferFrames_; }
    void setPaused(bool paused) override { paused_ = paused; }
    std::uint64_t frameAt(double seconds) const override;
    std::uint64_t frameNow() const override;
    AudioOutputStats stats() const override;

    void renderFrames(std::size_t frames);
    // Carries the fraction of a frame over to the next call, so 60 calls of 1/60 s make 48000
    // frames exactly.
    void renderSeconds(double seconds);

    // Long runs that only need the mix to advance can drop the samples as they are made.
    void setKeepSamples(bool keep) { keepSamples_ = keep; }
    void clear() { samples_.clear(); }
    // Interleaved stereo, everything rendered and kept so far.
    const std::vector<float>& samples() const { return samples_; }
    std::size_t framesRendered() const { return framesRendered_; }
    // samples() as a 16-bit stereo WAV; empty when they cannot be encoded.
    std::vector<std::uint8_t> wav() const;
    // wav() written through AtomicFile; false, with a log line, when it cannot be.
    bool writeWav(const std::filesystem::path& path) const;

private:
    AudioMixer& mixer_;
    const int bufferFrames_;
    const std::string name_ = "offline";
    std::vector<float> samples_;
    std::vector<float> scratch_;
    std::size_t framesRendered_ = 0;
    std::uint64_t calls_ = 0;
    double owedFrames_ = 0.0;
    bool keepSamples_ = true;
    bool paused_ = false;
};

}  // namespace engine
