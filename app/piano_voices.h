// The free piano's strings: a fixed set of sound players, one piano clip each, struck with a
// velocity (a gain) and damped when the key is let go, unless the sustain pedal holds them; then
// they ring until the pedal lifts or the clip dies away. A damped note fades over a quarter of a
// second, a string struck again fades its old note quickly, and with every player busy the
// oldest fading (then sustained, then held) note gives way, so nothing cuts off with a click
// and nothing is made while it plays. Sounds on the game's mixer group with the play's notes.
// Depends on the engine's AudioSource.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/component.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace tonkerel {

class PianoVoices : public engine::Component {
public:
    static constexpr int kVoiceCount = 40;
    static constexpr float kReleaseSeconds = 0.25f;
    static constexpr float kRestrikeSeconds = 0.06f;
    // The loudest velocity, as loud as a tapped note.
    static constexpr float kFullVolume = 0.85f;
    static constexpr int kLowestNote = 21;
    static constexpr int kHighestNote = 108;

    using ClipFor = std::function<std::shared_ptr<engine::AudioClip>(int note)>;
    // Where the clips come from: the play's own piano clips.
    void setClips(ClipFor clips) { clips_ = std::move(clips); }
    // Takes every key's clip now (as the screen opens), so no strike waits on a file; and lets
    // them go (as it closes: sounding notes keep theirs until they end).
    void holdClips();
    void dropClips();
    // Makes the players under this object (at build, never while playing).
    void makePlayers();

    // The gain a velocity (1-127) strikes with: soft keys stay audible, loud ones reach full.
    static float gainFor(int velocity);
    // Strikes `note`; false for a note off the keyboard or without a clip.
    bool noteOn(int note, int velocity);
    // The key is let go: damped now, or when the pedal lifts.
    void noteOff(int note);
    void setSustain(bool down);
    bool sustain() const { return sustain_; }
    // Damps every note (the screen closes).
    void releaseAll();

    // Notes sounding now: struck and not yet faded out.
    int soundingCount() const;
    // Whether `note` rings only because the pedal holds it.
    bool sustained(int note) const;
    bool sounding(int note) const;

protected:
    void update() override;

private:
    enum class Phase : std::uint8_t { Idle, Held, Sustained, Fading };
    struct Voice {
        engine::AudioSource* source = nullptr;
        int note = -1;
        Phase phase = Phase::Idle;
        float gain = 0.0f;
        float fadeLeft = 0.0f;
        float fadeSeconds = 0.0f;
        std::uint64_t struck = 0;
    };

    Voice* takeVoice();
    void fade(Voice& voice, float seconds);

    ClipFor clips_;
    std::array<std::shared_ptr<engine::AudioClip>, kHighestNote - kLowestNote + 1> held_{};
    std::array<Voice, kVoiceCount> voices_{};
    std::uint64_t strikes_ = 0;
    bool sustain_ = false;
};

}  // namespace tonkerel
