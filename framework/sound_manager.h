// The framework's general sound player: one music track with a short fade between tracks and
// an optional looped range, and sound effects and voice clips on two small pools of players
// that grow on demand up to a limit (past it the oldest player is cut and reused). Music,
// effect and voice volumes and the loop flag live in the preferences under the manager's own
// keys: every read asks the store, every write is stored at once. Clips are loaded by name from
// the content's "Audio/" folder and kept, so the same name is the same clip.
// The piano notes and the game's own effects do not pass through here (GameAudio plays them);
// the framework's button sounds do (ButtonClickSound).
// Lives on one object that survives scene changes; reached through MonoSingleton::Instance().
// Depends on MonoSingleton, the engine's AudioSource, routines, preferences and content.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/object.h"
#include "engine/routine/routine.h"
#include "framework/i_sound_manager.h"
#include "framework/mono_singleton.h"
#include "framework/sound_type.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace tonkerel {

class SoundManager : public MonoSingleton<SoundManager>, public ISoundManager {
public:
    using Clip = std::shared_ptr<engine::AudioClip>;

    static constexpr float kDefaultVolume = 0.5f;
    static constexpr float kFadeSeconds = 0.3f;
    static constexpr int kDefaultPoolLimit = 6;
    // What MusicOn and EffectOn set when switched on.
    static constexpr float kMusicOnVolume = 0.5f;
    static constexpr float kEffectOnVolume = 1.0f;

    // The stored values; unset or unusable ones read as their defaults.
    float musicVolume() const;
    void setMusicVolume(float volume);
    float sfxVolume() const;
    void setSfxVolume(float volume);
    float voiceVolume() const;
    void setVoiceVolume(float volume);
    bool bgmISLOOP() const;
    void setBgmISLOOP(bool loop);
    float AllSoundValue() const;
    void setAllSoundValue(float value);

    void StopBGM() override;
    void PauseBGM() override;
    // Muting stores zeros; unmuting brings back what was set before the mute in this run, or
    // the stored values when there was no mute.
    void Mute(bool mute) override;
    void MusicOn(bool on) override;
    void EffectOn(bool on) override;
    // `folder` empty: the effects' folder. Otherwise folder + name, with no separator added.
    void PlaySFX(const std::string& name, const std::string& folder) override;
    void PlayBGMusic(const std::string& name) override;
    void SetBGMLoop(bool loop) override;
    // Loops start..end seconds of the current track (or plays it through once more when
    // `loop` is false); bad ranges are logged and change nothing.
    void SetBGMLoop(bool loop, float start, float end);
    void SetAudioSourceSFXMax(int max) override;
    void SetAudioSourceVoiceMax(int max) override;
    void PlayVoiceClip(const std::string& name) override;
    void ChangeMasterVolume(float volume) override;
    void ChangeBGMusicVolume(float volume) override;
    void ChangeSFXVolume(float volume) override;
    void ChangeVoiceVolume(float volume) override;
    bool IsMute() override;
    engine::AudioSource* GetAudioSourceVoice() override;
    engine::AudioSource* GetAudioSourceSFX() override;

    Clip GetBgmClip() const;
    // Folder of a kind: "Audio/" for all three, empty for anything else.
    static std::string GetFolder(SoundType type);
    // `folder` empty: GetFolder(type). Null when there is no such clip.
    Clip LoadClip(SoundType type, const std::string& name, const std::string& folder);
    // Every clip under GetFolder(type) + path, by name.
    std::vector<Clip> LoadAllClips(SoundType type, const std::string& path);

    engine::AudioSource* musicPlayer() const { return musicPlayer_.get(); }
    const std::vector<engine::Handle<engine::AudioSource>>& effectPlayers() const {
        return effectPlayers_;
    }
    const std::vector<engine::Handle<engine::AudioSource>>& voicePlayers() const {
        return voicePlayers_;
    }
    bool rangeLoopRunning() const;

protected:
    void awake() override;

private:
    struct Pool {
        std::vector<engine::Handle<engine::AudioSource>>& players;
        int limit;
        float volume;
    };

    engine::Routine SwitchBGMusic(Clip clip);
    engine::Routine SetRangeBGMMusic(bool loop, float start, float end);
    engine::AudioSource* freePlayer(Pool pool);
    engine::AudioSource& addPlayer();
    void playOn(engine::AudioSource* player, const Clip& clip, float volume);
    Clip loadPath(const std::string& path);
    float readVolume(const char* key, float fallback) const;
    void store(const char* key, float value);

    engine::Handle<engine::AudioSource> musicPlayer_;
    std::vector<engine::Handle<engine::AudioSource>> effectPlayers_;
    std::vector<engine::Handle<engine::AudioSource>> voicePlayers_;
    float musicMultiplier_ = 1.0f;
    engine::RoutineHandle rangeRoutine_;
    engine::RoutineHandle switchRoutine_;
    int effectLimit_ = kDefaultPoolLimit;
    int voiceLimit_ = kDefaultPoolLimit;
    std::unordered_map<std::string, Clip> clips_;
    // The volumes from before a mute, for the unmute.
    struct Volumes {
        float music;
        float sfx;
        float voice;
    };
    std::optional<Volumes> beforeMute_;
};

}  // namespace tonkerel
