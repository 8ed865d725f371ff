// The sound card while it is being opened on a thread of its own, so that the window's first
// frames do not wait for the driver (without a sound card SDL spends about a tenth of a second
// giving up on it). It stands in as the device until then: the mixer is not pulled, so what is
// played meanwhile waits in the mixer's queue and begins with the first buffer the card asks
// for; a pause is kept for the card. AudioSystem swaps the opened device in between frames.
// Depends on SdlAudioDevice and AudioMixer.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "engine/audio/audio_device.h"

namespace engine {

class AudioMixer;
class SdlAudioDevice;

class OpeningAudioDevice : public AudioDevice {
public:
    // Null when the opening cannot be split (SDL's audio is already in use): open directly.
    static std::unique_ptr<OpeningAudioDevice> start(AudioMixer& mixer, int bufferFrames);
    // Waits for the opening thread.
    ~OpeningAudioDevice() override;
    OpeningAudioDevice(const OpeningAudioDevice&) = delete;
    OpeningAudioDevice& operator=(const OpeningAudioDevice&) = delete;

    const std::string& driverName() const override { return name_; }
    int sampleRate() const override;
    int bufferFrames() const override { return bufferFrames_.load(); }
    void setPaused(bool paused) override { paused_ = paused; }
    // Nothing is mixed yet: every instant is the first frame the card will take.
    std::uint64_t frameAt(double seconds) const override;
    std::uint64_t frameNow() const override;
    AudioOutputStats stats() const override;

    // The buffer to ask the card for, if it is not opened yet.
    void setBufferFrames(int frames) { bufferFrames_ = frames; }
    bool paused() const { return paused_; }
    bool finished() const { return finished_.load(std::memory_order_acquire); }
    // Once finished(): the opened device, paused, or null when none opened.
    std::unique_ptr<SdlAudioDevice> take();

private:
    OpeningAudioDevice(AudioMixer& mixer, int bufferFrames);
    void open(std::string driver);

    AudioMixer& mixer_;
    std::string name_ = "opening";
    std::atomic<int> bufferFrames_;
    bool paused_ = false;
    bool claimed_ = true;
    std::unique_ptr<SdlAudioDevice> opened_;
    std::atomic<bool> finished_{false};
    std::thread thread_;
};

}  // namespace engine
