// The clock SDL stamps its events with (seconds since SDL started, counted in milliseconds),
// read to the microsecond. Input events, the frame's instant and the audio output's position
// are all on it, so an event's age and the sample that falls at its instant can be worked out.
// Depends on SDL2 (kept out of this header).
#pragma once

namespace engine {

class EventClock {
public:
    // Any thread.
    static double now();
    // Lines the fine counter up with SDL's millisecond one; now() does it on first use. Waits
    // for the next millisecond tick, so at most a millisecond once.
    static void sync();
};

}  // namespace engine
