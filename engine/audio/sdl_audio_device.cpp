#include "engine/audio/sdl_audio_device.h"

#include <SDL.h>

#include "engine/audio/audio_mixer.h"
#include "engine/core/log.h"

namespace engine {
namespace {

void SDLCALL fillFromMixer(void* mixer, Uint8* stream, int bytes) {
    constexpr int frameBytes = static_cast<int>(sizeof(float)) * AudioMixer::kChannels;
    static_cast<AudioMixer*>(mixer)->render(reinterpret_cast<float*>(stream), bytes / frameBytes);
}

SDL_AudioSpec wantedFormat(AudioMixer& mixer) {
    SDL_AudioSpec format{};
    format.freq = AudioMixer::kSampleRate;
    format.format = AUDIO_F32SYS;
    format.channels = AudioMixer::kChannels;
    format.samples = SdlAudioDevice::kRequestedBufferFrames;
    format.callback = fillFromMixer;
    format.userdata = &mixer;
    return format;
}

// No changes allowed: SDL converts to whatever the hardware wants behind the callback, so the
// mixer always sees 48 kHz float stereo in buffers of the size asked for.
SDL_AudioDeviceID openDefault(AudioMixer& mixer, SDL_AudioSpec& obtained) {
    const SDL_AudioSpec wanted = wantedFormat(mixer);
    return SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
}

}  // namespace

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::open(AudioMixer& mixer) {
    SDL_AudioSpec obtained{};
    DriverStart start = DriverStart::Subsystem;
    SDL_AudioDeviceID device = 0;
    const bool audioWasRunning = SDL_WasInit(SDL_INIT_AUDIO) != 0;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        device = openDefault(mixer, obtained);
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
        start = DriverStart::Dummy;
        device = openDefault(mixer, obtained);
        if (!device) {
            Log::error(std::string("Even the silent audio device failed: ") + SDL_GetError());
            SDL_AudioQuit();
            return nullptr;
        }
    }
    std::unique_ptr<SdlAudioDevice> result(
        new SdlAudioDevice(device, start, obtained.freq, obtained.samples));
    Log::info("Audio output: driver '" + result->driver_ + "', " + std::to_string(obtained.freq) +
              " Hz, " + std::to_string(obtained.samples) + "-frame buffer");
    SDL_PauseAudioDevice(device, 0);
    return result;
}

SdlAudioDevice::SdlAudioDevice(std::uint32_t device, DriverStart start, int sampleRate,
                               int bufferFrames)
    : device_(device), start_(start), sampleRate_(sampleRate), bufferFrames_(bufferFrames) {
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

void SdlAudioDevice::setPaused(bool paused) {
    SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

}  // namespace engine
