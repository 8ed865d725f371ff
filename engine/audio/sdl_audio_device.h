// The sound card through SDL: float32 stereo at 48 kHz in small buffers, whose callback (on
// SDL's audio thread) is the mixer's render(). The driver may pick another buffer size than the
// one asked for; the device reports what it really got, keeps the output's clock from the
// callbacks (so a sound can be scheduled to the sample of an instant) and counts the callbacks
// that came too late. When no device opens, SDL's silent "dummy" driver stands in, so the game
// runs the same on a machine without sound. The opening may be split so that the slow part
// (starting the driver, and on a machine without sound shutting it down again) runs on a
// thread of its own: see claimDrivers() and openClaimed().
// Depends on AudioMixer, OutputClock, EventClock and SDL2 (kept out of this header).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/audio_device.h"

struct SDL_AudioSpec;

namespace engine {

class AudioMixer;

class SdlAudioDevice : public AudioDevice {
public:
    // 5.3 ms at 48 kHz: of 64, 128 and 256 frames, the one that missed the fewest buffers on a
    // busy machine here (the scheduled notes do not wait for it, only the output latency).
    static constexpr int kDefaultBufferFrames = 256;

    // Null (with an error logged) when even the dummy driver cannot be opened. Unless told to
    // start, the device comes back paused (setPaused(false) starts it).
    static std::unique_ptr<SdlAudioDevice> open(AudioMixer& mixer,
                                                int bufferFrames = kDefaultBufferFrames,
                                                bool start = true);
    // On the main thread: takes SDL's audio subsystem on its silent driver, which starts at
    // once, so that what SDL shares with the window's start is set up here. `driver` gets the
    // driver the player asked for (SDL_AUDIODRIVER), empty for SDL's choice. False when SDL's
    // audio is already in use or does not start: then open() is the way.
    static bool claimDrivers(std::string& driver);
    // On any thread, once claimed: starts `driver` (empty: SDL's choice) and opens its
    // device, or the silent driver's, paused. The device holds the claim from then on; when
    // null (logged), the claim is still the caller's to release.
    static std::unique_ptr<SdlAudioDevice> openClaimed(AudioMixer& mixer, int bufferFrames,
                                                       const std::string& driver);
    static void releaseClaim();
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    const std::string& driverName() const override { return driver_; }
    int sampleRate() const override { return sampleRate_; }
    int bufferFrames() const override { return bufferFrames_; }
    void setPaused(bool paused) override;
    std::uint64_t frameAt(double seconds) const override;
    std::uint64_t frameNow() const override;
    AudioOutputStats stats() const override;

    // What the callback needs: the mixer and the clock it keeps.
    struct Feed;

private:
    // How the audio driver was brought up decides how it is shut down.
    enum class DriverStart { Subsystem, Dummy };

    SdlAudioDevice(std::unique_ptr<Feed> feed, std::uint32_t device, DriverStart start,
                   int sampleRate, int requestedFrames, int bufferFrames);
    static std::unique_ptr<SdlAudioDevice> finishOpen(std::unique_ptr<Feed> feed,
                                                      std::uint32_t device, DriverStart start,
                                                      const SDL_AudioSpec& obtained,
                                                      int bufferFrames, bool play);
    // What the driver is set up to hold beyond the callback's buffer, where SDL tells us how
    // it sets the driver up; below 0 when unknown.
    double driverLatency() const;

    std::unique_ptr<Feed> feed_;
    std::uint32_t device_;
    DriverStart start_;
    int sampleRate_;
    int requestedFrames_;
    int bufferFrames_;
    std::string driver_;
};

}  // namespace engine
