// A sound player on a scene object: one clip with its pitch, volume, loop flag and mixer
// group, played, paused and stopped as a whole, plus one-shots that sound over it without
// cutting it. Changes reach sounding voices at once (volume and group changes ramp). Playing
// again restarts from the top while the old voice fades out. A player that is disabled or
// destroyed stops everything it plays, with the short fade.
// It plays through its engine's audio system; with none (an engine without sound) it logs and
// stays silent. Depends on AudioSystem, the engine and its component.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "engine/audio/audio_system.h"
#include "engine/core/component.h"

namespace engine {

class AudioSource : public Component {
public:
    // One-shots sounding at once from one player; the oldest gives way to a new one.
    static constexpr std::size_t kMaxOneShots = 16;

    // The next play() uses it; a sounding voice keeps its clip.
    void setClip(std::shared_ptr<AudioClip> clip) { clip_ = std::move(clip); }
    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    void setPitch(float pitch);
    float pitch() const { return pitch_; }
    void setVolume(float volume);
    float volume() const { return volume_; }
    void setLoop(bool loop);
    bool loop() const { return loop_; }
    void setGroup(MixerGroup group);
    MixerGroup group() const { return group_; }

    void play();
    // Plays from the top, beginning this many seconds after `from` (an instant on the
    // EventClock, such as a tap's; unset: now) to the sample.
    void playDelayed(double seconds, std::optional<double> from = std::nullopt);
    // Plays from this many seconds into the clip (a jump within a track).
    void playFrom(double clipSeconds);
    void stop();
    void pause();
    void unPause();
    // The main clip only, and false while paused.
    bool isPlaying() const;
    // Seconds into the main clip.
    double time() const;
    void playOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1.0f);

protected:
    void onDisable() override { stop(); }

private:
    struct OneShot {
        VoiceHandle voice;
        float volumeScale = 1.0f;
        std::uint64_t order = 0;
    };

    AudioSystem* system() const;
    AudioSystem* systemToPlay(const std::shared_ptr<AudioClip>& clip) const;
    VoiceSettings settings(float volumeScale) const;
    void playMain(double delaySeconds, double clipSeconds, std::optional<double> from = std::nullopt);
    OneShot& oneShotSlot(AudioSystem& system);
    template <class Action>
    void forEachVoice(Action&& action);

    std::shared_ptr<AudioClip> clip_;
    float pitch_ = 1.0f;
    float volume_ = 1.0f;
    bool loop_ = false;
    MixerGroup group_ = MixerGroup::Master;
    VoiceHandle voice_;
    std::array<OneShot, kMaxOneShots> oneShots_{};
    std::uint64_t oneShotsPlayed_ = 0;
};

}  // namespace engine
