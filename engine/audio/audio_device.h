// Where the mix goes: a sound card through SDL, or memory for tests and the headless game.
// A device pulls from the mixer it was opened with; the mixer outlives it.
// Depends on nothing.
#pragma once

#include <string>

namespace engine {

class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    // "offline", or the SDL driver in use ("pulseaudio", "alsa", "dummy", ...).
    virtual const std::string& driverName() const = 0;
    virtual int sampleRate() const = 0;
    // Frames per mixing call: the output latency the mixer adds.
    virtual int bufferFrames() const = 0;
    // While paused the device plays silence and the mixer's voices hold still.
    virtual void setPaused(bool paused) = 0;
};

}  // namespace engine
