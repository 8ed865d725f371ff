// Where the mix goes: a sound card through SDL, or memory for tests and the headless game.
// A device pulls from the mixer it was opened with; the mixer outlives it.
// Depends on nothing.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

// What the output really is and how it fares, for the log and an overlay.
struct AudioOutputStats {
    int sampleRate = 0;
    // The buffer asked for, and the one the driver set up (frames per mixing call).
    int requestedBufferFrames = 0;
    int bufferFrames = 0;
    // From the mixing call to the speaker, where the driver tells; below 0 when it does not.
    double latencySeconds = -1.0;
    // Output frames a second as the driver takes them (a converting driver may run a little off).
    double measuredRate = 0.0;
    std::uint64_t callbacks = 0;
    // Mixing calls that came too late: the output ran dry before them.
    std::uint64_t underruns = 0;
};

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
    // The mixer's output frame that falls at `seconds` on the EventClock, and the one falling
    // now. A device whose time passes only when it is told to (offline) answers both with the
    // next frame it will mix.
    virtual std::uint64_t frameAt(double seconds) const = 0;
    virtual std::uint64_t frameNow() const = 0;
    virtual AudioOutputStats stats() const = 0;
};

}  // namespace engine
