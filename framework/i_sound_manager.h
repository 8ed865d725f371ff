// What screens may ask of the sound manager, so a test or another build can stand in for it.
#pragma once

#include <string>

namespace engine {
class AudioSource;
}

namespace tonkerel {

class ISoundManager {
public:
    virtual ~ISoundManager() = default;

    virtual void StopBGM() = 0;
    virtual void PauseBGM() = 0;
    virtual void Mute(bool mute) = 0;
    virtual void MusicOn(bool on) = 0;
    virtual void EffectOn(bool on) = 0;
    virtual void PlaySFX(const std::string& name, const std::string& folder) = 0;
    virtual void PlayBGMusic(const std::string& name) = 0;
    virtual void SetBGMLoop(bool loop) = 0;
    virtual void SetAudioSourceSFXMax(int max) = 0;
    virtual void SetAudioSourceVoiceMax(int max) = 0;
    virtual void PlayVoiceClip(const std::string& name) = 0;
    virtual void ChangeMasterVolume(float volume) = 0;
    virtual void ChangeBGMusicVolume(float volume) = 0;
    virtual void ChangeSFXVolume(float volume) = 0;
    virtual void ChangeVoiceVolume(float volume) = 0;
    virtual bool IsMute() = 0;
    virtual engine::AudioSource* GetAudioSourceVoice() = 0;
    virtual engine::AudioSource* GetAudioSourceSFX() = 0;
};

}  // namespace tonkerel
