// The game's fixed sound effects and the menu music player. Every one-shot effect (combo
// counts, new ball, game over, new song, result stars) sounds on one effects player, so they
// overlap and the sound switch silences all of them at once; the music switch does the same
// for the music player. A button press is not an effect: it plays the next chord of the button
// melody on the piano players. Clips come from the content's "Audio/" folder once, at start;
// missing ones are named in one error and stay silent.
// Depends on the engine's AudioSource and content resources, and on ButtonMelody.
#pragma once

#include <array>
#include <memory>

#include "engine/core/component.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace tonkerel {

class ButtonMelody;

class GameAudio : public engine::Component {
public:
    static constexpr int kComboClipCount = 13;
    static constexpr int kStarClipCount = 3;

    // The live one, or nullptr before the scene has made one.
    static GameAudio* instance() { return instance_; }

    // Which combo clip a count plays: 1-5 their own, then one per band up to 70 and more.
    static int comboClipIndex(int count);

    void setMelody(ButtonMelody* melody);
    // The player's stored switches, applied at start (a fresh installation has both on). The
    // caller hands them in until the progress store can be asked itself.
    void setStoredMusicSetting(bool on) { storedMusic_ = on; }
    void setStoredSoundSetting(bool on) { storedSound_ = on; }

    // Volume 1 when on, 0 when off; nothing else touches these two volumes.
    void setMusic(bool on);
    void setSound(bool on);

    // A play has no music of its own: the menu music stops.
    void playGameMusic();
    // The menus have no music track; kept so screens say what they mean.
    void playMenuMusic() {}
    void playButtonClick();
    void playNewSong();
    void playNewBallAdded();
    void playGameOver();
    // k = 1, 2 or 3; any other value is logged and ignored.
    void playStarResult(int k);
    void playBoxTriggerSound(int count);

    engine::AudioSource* effectsPlayer() const { return effects_.get(); }
    engine::AudioSource* musicPlayer() const { return music_.get(); }

protected:
    void awake() override;
    void start() override;
    void onDestroy() override;

private:
    using Clip = std::shared_ptr<engine::AudioClip>;

    void loadClips();
    void playEffect(const Clip& clip);

    static GameAudio* instance_;

    // Handles: the players and the melody live on other objects, which may go first.
    engine::Handle<engine::AudioSource> effects_;
    engine::Handle<engine::AudioSource> music_;
    engine::Handle<ButtonMelody> melody_;
    std::array<Clip, kComboClipCount> comboClips_;
    std::array<Clip, kStarClipCount> starClips_;
    Clip ballClip_;
    Clip gameOverClip_;
    Clip newSongClip_;
    bool storedMusic_ = true;
    bool storedSound_ = true;
    bool warnedNoMelody_ = false;
};

}  // namespace tonkerel
