#include "engine/audio/sdl_audio_device.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/output_clock.h"
#include "engine/core/log.h"
#include "engine/input/event_clock.h"

namespace engine {

struct SdlAudioDevice::Feed {
    explicit Feed(AudioMixer& m) : mixer(m) {}
    AudioMixer& mixer;
    OutputClock clock{AudioMixer::kSampleRate};
};

namespace {

void SDLCALL fillFromMixer(void* userdata, Uint8* stream, int bytes) {
    constexpr int frameBytes = static_cast<int>(sizeof(float)) * AudioMixer::kChannels;
    auto* feed = static_cast<SdlAudioDevice::Feed*>(userdata);
    const int frames = bytes / frameBytes;
    feed->clock.stamp(feed->mixer.framesMixed(), EventClock::now(), frames);
    feed->mixer.render(reinterpret_cast<float*>(stream), frames);
}

SDL_AudioSpec wantedFormat(SdlAudioDevice::Feed& feed, int bufferFrames) {
    SDL_AudioSpec format{};
    format.freq = AudioMixer::kSampleRate;
    format.format = AUDIO_F32SYS;
    format.channels = AudioMixer::kChannels;
    format.samples = static_cast<Uint16>(bufferFrames);
    format.callback = fillFromMixer;
    format.userdata = &feed;
    return format;
}

// Rate, format and channels stay as asked (SDL converts behind the callback), so the mixer
// always sees 48 kHz float stereo; the buffer is the driver's to choose, and what it chose is
// in `obtained`.
SDL_AudioDeviceID openDefault(SdlAudioDevice::Feed& feed, int bufferFrames, SDL_AudioSpec& obtained) {
    const SDL_AudioSpec wanted = wantedFormat(feed, bufferFrames);
    return SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
}

std::string milliseconds(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f ms", seconds * 1000.0);
    return text;
}

}  // namespace

// What the driver picked, in the log; started unless the caller starts it later.
std::unique_ptr<SdlAudioDevice> SdlAudioDevice::finishOpen(std::unique_ptr<Feed> feed,
                                                           std::uint32_t device, DriverStart start,
                                                           const SDL_AudioSpec& obtained,
                                                           int bufferFrames, bool play) {
    std::unique_ptr<SdlAudioDevice> result(new SdlAudioDevice(
        std::move(feed), device, start, obtained.freq, bufferFrames, obtained.samples));
    const double latency = result->driverLatency();
    Log::info("Audio output: driver '" + result->driver_ + "', " + std::to_string(obtained.freq) +
              " Hz, " + std::to_string(obtained.samples) + "-frame buffer (asked for " +
              std::to_string(bufferFrames) + "), output latency " +
              (latency < 0.0 ? std::string("not told by the driver")
                             : milliseconds(latency + static_cast<double>(obtained.samples) / obtained.freq)));
    if (play) SDL_PauseAudioDevice(device, 0);
    return result;
}

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::open(AudioMixer& mixer, int bufferFrames, bool start) {
    bufferFrames = std::clamp(bufferFrames, 16, 4096);
    EventClock::sync();
    auto feed = std::make_unique<Feed>(mixer);
    SDL_AudioSpec obtained{};
    DriverStart driverStart = DriverStart::Subsystem;
    SDL_AudioDeviceID device = 0;
    const bool audioWasRunning = SDL_WasInit(SDL_INIT_AUDIO) != 0;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        device = openDefault(*feed, bufferFrames, obtained);
        if (!device) {
            Log::warning(std::string("No audio output device opened: ") + SDL_GetError());
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    } else {
        Log::warning(std::string("No audio driver started: ") + SDL_GetError());
    }
    if (!device) {
        // Restarting the drivers would cut off whoever else has audio open.
        if (audioWasRunning) {
            Log::error("Audio is in use elsewhere; no sound output");
            return nullptr;
        }
        if (SDL_AudioInit("dummy") != 0) {
            Log::error(std::string("Even the silent audio driver failed: ") + SDL_GetError());
            return nullptr;
        }
        driverStart = DriverStart::Dummy;
        device = openDefault(*feed, bufferFrames, obtained);
        if (!device) {
            Log::error(std::string("Even the silent audio device failed: ") + SDL_GetError());
            SDL_AudioQuit();
            return nullptr;
        }
    }
    return finishOpen(std::move(feed), device, driverStart, obtained, bufferFrames, start);
}

bool SdlAudioDevice::claimDrivers(std::string& driver) {
    if (SDL_WasInit(SDL_INIT_AUDIO) != 0) return false;
    const char* chosen = SDL_GetHint(SDL_HINT_AUDIODRIVER);
    driver = chosen ? chosen : "";
    // The silent driver takes no time to start; the real one starts on the opening thread.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    const bool claimed = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (!claimed) Log::warning(std::string("No audio driver started: ") + SDL_GetError());
    return claimed;
}

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::openClaimed(AudioMixer& mixer, int bufferFrames,
                                                            const std::string& driver) {
    bufferFrames = std::clamp(bufferFrames, 16, 4096);
    EventClock::sync();
    auto feed = std::make_unique<Feed>(mixer);
    SDL_AudioSpec obtained{};
    SDL_AudioDeviceID device = 0;
    // SDL_AudioInit() changes drivers without touching what SDL counts of its subsystems,
    // which only the main thread does.
    if (SDL_AudioInit(driver.empty() ? nullptr : driver.c_str()) == 0) {
        device = openDefault(*feed, bufferFrames, obtained);
        if (!device) Log::warning(std::string("No audio output device opened: ") + SDL_GetError());
    } else {
        Log::warning(std::string("No audio driver started: ") + SDL_GetError());
    }
    if (!device) {
        const char* current = SDL_GetCurrentAudioDriver();
        if ((!current || std::string(current) != "dummy") && SDL_AudioInit("dummy") != 0) {
            Log::error(std::string("Even the silent audio driver failed: ") + SDL_GetError());
            return nullptr;
        }
        device = openDefault(*feed, bufferFrames, obtained);
        if (!device) {
            Log::error(std::string("Even the silent audio device failed: ") + SDL_GetError());
            return nullptr;
        }
    }
    return finishOpen(std::move(feed), device, DriverStart::Subsystem, obtained, bufferFrames, false);
}

void SdlAudioDevice::releaseClaim() {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

SdlAudioDevice::SdlAudioDevice(std::unique_ptr<Feed> feed, std::uint32_t device,
                               DriverStart start, int sampleRate, int requestedFrames,
                               int bufferFrames)
    : feed_(std::move(feed)),
      device_(device),
      start_(start),
      sampleRate_(sampleRate),
      requestedFrames_(requestedFrames),
      bufferFrames_(bufferFrames) {
    const char* driver = SDL_GetCurrentAudioDriver();
    driver_ = driver ? driver : "unknown";
}

SdlAudioDevice::~SdlAudioDevice() {
    // Closing waits for a callback in progress, so the mixer is not read after this.
    SDL_CloseAudioDevice(device_);
    if (start_ == DriverStart::Dummy) {
        SDL_AudioQuit();
    } else {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

double SdlAudioDevice::driverLatency() const {
    const double buffer = static_cast<double>(bufferFrames_) / sampleRate_;
    // SDL sets ALSA up with two periods of the buffer, and asks the sound servers to hold one.
    if (driver_ == "alsa") return buffer;
    if (driver_ == "pulseaudio" || driver_ == "pipewire") return 0.0;
    if (driver_ == "dummy" || driver_ == "disk") return 0.0;
    return -1.0;
}

void SdlAudioDevice::setPaused(bool paused) {
    // Paused, the callbacks stop while time goes on: the clock starts again from the next one.
    feed_->clock.restart();
    SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

std::uint64_t SdlAudioDevice::frameAt(double seconds) const {
    // While no callback has set the clock (starting, paused, just resumed) an instant is the
    // next frame mixed.
    if (!feed_->clock.running()) return feed_->mixer.framesMixed();
    return feed_->clock.frameAt(seconds);
}

std::uint64_t SdlAudioDevice::frameNow() const {
    return frameAt(EventClock::now());
}

AudioOutputStats SdlAudioDevice::stats() const {
    AudioOutputStats stats;
    stats.sampleRate = sampleRate_;
    stats.requestedBufferFrames = requestedFrames_;
    const int seen = feed_->clock.callbackFrames();
    stats.bufferFrames = seen > 0 ? seen : bufferFrames_;
    const double latency = driverLatency();
    stats.latencySeconds =
        latency < 0.0 ? -1.0 : latency + static_cast<double>(stats.bufferFrames) / sampleRate_;
    stats.measuredRate = feed_->clock.measuredRate();
    stats.callbacks = feed_->clock.callbacks();
    stats.underruns = feed_->clock.underruns();
    return stats;
}

}  // namespace engine
