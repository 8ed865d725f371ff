// The sound card through SDL: float32 stereo at 48 kHz in buffers of 256 frames, whose
// callback (on SDL's audio thread) is the mixer's render(). When no device opens, SDL's silent
// "dummy" driver stands in, so the game runs the same on a machine without sound.
// Depends on AudioMixer and SDL2 (kept out of this header).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/audio_device.h"

namespace engine {

class AudioMixer;

class SdlAudioDevice : public AudioDevice {
public:
    static constexpr int kRequestedBufferFrames = 256;

    // Null (with an error logged) when even the dummy driver cannot be opened.
    static std::unique_ptr<SdlAudioDevice> open(AudioMixer& mixer);
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    const std::string& driverName() const override { return driver_; }
    int sampleRate() const override { return sampleRate_; }
    int bufferFrames() const override { return bufferFrames_; }
    void setPaused(bool paused) override;

private:
    // How the audio driver was brought up decides how it is shut down.
    enum class DriverStart { Subsystem, Dummy };

    SdlAudioDevice(std::uint32_t device, DriverStart start, int sampleRate, int bufferFrames);

    std::uint32_t device_;
    DriverStart start_;
    int sampleRate_;
    int bufferFrames_;
    std::string driver_;
};

}  // namespace engine
