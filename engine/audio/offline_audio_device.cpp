#include "engine/audio/offline_audio_device.h"

#include <algorithm>
#include <cmath>
#include <system_error>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/log.h"
#include "engine/platform/atomic_file.h"

namespace engine {

OfflineAudioDevice::OfflineAudioDevice(AudioMixer& mixer, int bufferFrames)
    : mixer_(mixer), bufferFrames_(std::clamp(bufferFrames, 1, AudioMixer::kBlockFrames)) {
    scratch_.resize(static_cast<std::size_t>(bufferFrames_) * AudioMixer::kChannels);
}

int OfflineAudioDevice::sampleRate() const {
    return AudioMixer::kSampleRate;
}

// Time passes here only when the caller renders, so every instant is the next frame mixed.
std::uint64_t OfflineAudioDevice::frameAt(double) const {
    return frameNow();
}

std::uint64_t OfflineAudioDevice::frameNow() const {
    return mixer_.framesMixed();
}

AudioOutputStats OfflineAudioDevice::stats() const {
    AudioOutputStats stats;
    stats.sampleRate = sampleRate();
    stats.requestedBufferFrames = stats.bufferFrames = bufferFrames_;
    stats.latencySeconds = 0.0;
    stats.measuredRate = sampleRate();
    stats.callbacks = calls_;
    return stats;
}

void OfflineAudioDevice::renderFrames(std::size_t frames) {
    constexpr std::size_t channels = AudioMixer::kChannels;
    std::size_t written = samples_.size();
    if (keepSamples_) samples_.resize(written + frames * channels, 0.0f);
    std::size_t left = frames;
    while (left > 0) {
        const std::size_t chunk = std::min(left, static_cast<std::size_t>(bufferFrames_));
        float* out = keepSamples_ ? samples_.data() + written : scratch_.data();
        // A paused device hears nothing and leaves the voices where they are; the kept
        // samples still run with time (resize filled them with silence).
        if (!paused_) {
            mixer_.render(out, static_cast<int>(chunk));
            ++calls_;
        }
        if (keepSamples_) written += chunk * channels;
        left -= chunk;
    }
    framesRendered_ += frames;
}

void OfflineAudioDevice::renderSeconds(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0.0) {
        Log::warning("Offline audio asked to render " + std::to_string(seconds) +
                     " seconds; nothing rendered");
        return;
    }
    owedFrames_ += seconds * AudioMixer::kSampleRate;
    // A hair of slack so 1/60 s in float does not come out one frame short now and then.
    const double whole = std::floor(owedFrames_ + 1e-6);
    owedFrames_ -= whole;
    renderFrames(static_cast<std::size_t>(whole));
}

std::vector<std::uint8_t> OfflineAudioDevice::wav() const {
    return AudioClip::encodeWav(samples_.data(), samples_.size() / AudioMixer::kChannels,
                                AudioMixer::kChannels, AudioMixer::kSampleRate);
}

bool OfflineAudioDevice::writeWav(const std::filesystem::path& path) const {
    const std::vector<std::uint8_t> bytes = wav();
    if (bytes.empty()) return false;
    std::string error;
    if (!AtomicFile::write(path, {reinterpret_cast<const char*>(bytes.data()), bytes.size()}, error)) {
        Log::error("Cannot write the mix to " + path.string() + ": " + error);
        return false;
    }
    return true;
}

}  // namespace engine
