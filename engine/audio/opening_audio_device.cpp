#include "engine/audio/opening_audio_device.h"

#include "engine/audio/audio_mixer.h"
#include "engine/audio/sdl_audio_device.h"

namespace engine {

std::unique_ptr<OpeningAudioDevice> OpeningAudioDevice::start(AudioMixer& mixer, int bufferFrames) {
    std::string driver;
    if (!SdlAudioDevice::claimDrivers(driver)) return nullptr;
    std::unique_ptr<OpeningAudioDevice> opening(new OpeningAudioDevice(mixer, bufferFrames));
    opening->thread_ = std::thread([device = opening.get(), driver] { device->open(driver); });
    return opening;
}

OpeningAudioDevice::OpeningAudioDevice(AudioMixer& mixer, int bufferFrames)
    : mixer_(mixer), bufferFrames_(bufferFrames) {}

OpeningAudioDevice::~OpeningAudioDevice() {
    if (thread_.joinable()) thread_.join();
    opened_.reset();
    if (claimed_) SdlAudioDevice::releaseClaim();
}

void OpeningAudioDevice::open(std::string driver) {
    opened_ = SdlAudioDevice::openClaimed(mixer_, bufferFrames_.load(), driver);
    // From here the opened device gives the claim back when it closes.
    claimed_ = opened_ == nullptr;
    finished_.store(true, std::memory_order_release);
}

int OpeningAudioDevice::sampleRate() const {
    return AudioMixer::kSampleRate;
}

std::uint64_t OpeningAudioDevice::frameAt(double) const {
    return mixer_.framesMixed();
}

std::uint64_t OpeningAudioDevice::frameNow() const {
    return mixer_.framesMixed();
}

AudioOutputStats OpeningAudioDevice::stats() const {
    AudioOutputStats stats;
    stats.sampleRate = AudioMixer::kSampleRate;
    stats.requestedBufferFrames = bufferFrames_.load();
    stats.bufferFrames = stats.requestedBufferFrames;
    return stats;
}

std::unique_ptr<SdlAudioDevice> OpeningAudioDevice::take() {
    if (!finished()) return nullptr;
    return std::move(opened_);
}

}  // namespace engine
