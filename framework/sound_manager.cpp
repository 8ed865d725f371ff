#include "framework/sound_manager.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/platform/preferences.h"
#include "engine/platform/resources.h"
#include "engine/routine/routine_scheduler.h"
#include "framework/sound_manager_keys.h"

namespace tonkerel {
namespace {

using Keys = SoundManagerKeys;

float clampVolume(float volume) {
    return std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
}

}  // namespace

void SoundManager::awake() {
    if (!startUpSingleton()) return;
    musicPlayer_ = gameObject().getComponent<engine::AudioSource>();
    if (!musicPlayer_) musicPlayer_ = gameObject().addComponent<engine::AudioSource>();
    musicPlayer_->setGroup(engine::MixerGroup::Music);
    ChangeBGMusicVolume(musicVolume());
    ChangeSFXVolume(sfxVolume());
    ChangeVoiceVolume(voiceVolume());
}

// Outside input: a value another build or a hand edit left behind must not reach the mixer.
float SoundManager::readVolume(const char* key, float fallback) const {
    engine::Engine& owner = engine();
    if (!owner.hasPreferences()) return fallback;
    const float value = owner.preferences().getFloat(key, fallback);
    return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : fallback;
}

void SoundManager::store(const char* key, float value) {
    if (engine().hasPreferences()) engine().preferences().setFloat(key, value);
}

float SoundManager::musicVolume() const {
    return readVolume(Keys::kMusicVolumeKey, kDefaultVolume);
}
void SoundManager::setMusicVolume(float volume) {
    store(Keys::kMusicVolumeKey, clampVolume(volume));
}
float SoundManager::sfxVolume() const {
    return readVolume(Keys::kSfxVolumeKey, kDefaultVolume);
}
void SoundManager::setSfxVolume(float volume) {
    store(Keys::kSfxVolumeKey, clampVolume(volume));
}
float SoundManager::voiceVolume() const {
    return readVolume(Keys::kVoiceVolumeKey, kDefaultVolume);
}
void SoundManager::setVoiceVolume(float volume) {
    store(Keys::kVoiceVolumeKey, clampVolume(volume));
}

bool SoundManager::bgmISLOOP() const {
    if (!engine().hasPreferences()) return true;
    return engine().preferences().getFloat(Keys::kLoopKey, 1.0f) == 1.0f;
}

void SoundManager::setBgmISLOOP(bool loop) {
    store(Keys::kLoopKey, loop ? 1.0f : 0.0f);
}

float SoundManager::AllSoundValue() const {
    if (!engine().hasPreferences()) return 1.0f;
    const float value = engine().preferences().getFloat(Keys::kAllSoundKey, 1.0f);
    return std::isfinite(value) ? value : 1.0f;
}

void SoundManager::setAllSoundValue(float value) {
    if (std::isfinite(value)) store(Keys::kAllSoundKey, value);
}

void SoundManager::StopBGM() {
    if (musicPlayer_) musicPlayer_->stop();
}

void SoundManager::PauseBGM() {
    if (musicPlayer_) musicPlayer_->pause();
}

void SoundManager::Mute(bool mute) {
    if (mute) {
        if (!IsMute()) beforeMute_ = Volumes{musicVolume(), sfxVolume(), voiceVolume()};
        ChangeBGMusicVolume(0.0f);
        ChangeSFXVolume(0.0f);
        ChangeVoiceVolume(0.0f);
        return;
    }
    const Volumes back = beforeMute_.value_or(Volumes{musicVolume(), sfxVolume(), voiceVolume()});
    beforeMute_.reset();
    ChangeBGMusicVolume(back.music);
    ChangeSFXVolume(back.sfx);
    ChangeVoiceVolume(back.voice);
}

void SoundManager::MusicOn(bool on) {
    ChangeBGMusicVolume(on ? kMusicOnVolume : 0.0f);
}

void SoundManager::EffectOn(bool on) {
    ChangeSFXVolume(on ? kEffectOnVolume : 0.0f);
}

bool SoundManager::IsMute() {
    return musicVolume() == 0.0f && voiceVolume() == 0.0f && sfxVolume() == 0.0f;
}

void SoundManager::ChangeMasterVolume(float volume) {
    ChangeBGMusicVolume(volume);
    ChangeSFXVolume(volume);
    ChangeVoiceVolume(volume);
}

void SoundManager::ChangeBGMusicVolume(float volume) {
    setMusicVolume(volume);
    if (musicPlayer_) musicPlayer_->setVolume(musicVolume() * musicMultiplier_);
}

void SoundManager::ChangeSFXVolume(float volume) {
    setSfxVolume(volume);
    const float stored = sfxVolume();
    for (const auto& player : effectPlayers_)
        if (player) player->setVolume(stored);
}

void SoundManager::ChangeVoiceVolume(float volume) {
    setVoiceVolume(volume);
    const float stored = voiceVolume();
    for (const auto& player : voicePlayers_)
        if (player) player->setVolume(stored);
}

std::string SoundManager::GetFolder(SoundType type) {
    switch (type) {
        case SoundType::Background:
            return Keys::kBackgroundFolder;
        case SoundType::Voice:
            return Keys::kVoiceFolder;
        case SoundType::SFX:
            return Keys::kSfxFolder;
    }
    return {};
}

SoundManager::Clip SoundManager::loadPath(const std::string& path) {
    if (const auto kept = clips_.find(path); kept != clips_.end()) return kept->second;
    const auto bytes = engine().resources().loadBytes(path);
    if (!bytes) return nullptr;
    Clip clip = engine::AudioClip::decodeWav(*bytes, path);
    if (clip) clips_.emplace(path, clip);
    return clip;
}

SoundManager::Clip SoundManager::LoadClip(SoundType type, const std::string& name,
                                          const std::string& folder) {
    return loadPath((folder.empty() ? GetFolder(type) : folder) + name);
}

std::vector<SoundManager::Clip> SoundManager::LoadAllClips(SoundType type,
                                                           const std::string& path) {
    const std::string base = GetFolder(type) + path;
    // Names in order, the first content folder's file winning as Resources::locate does.
    std::set<std::string> names;
    for (const std::filesystem::path& root : engine().resources().roots()) {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(root / base, error)) {
            if (entry.is_regular_file(error) && entry.path().extension() == ".wav")
                names.insert(entry.path().stem().string());
        }
    }
    const std::string prefix = base.empty() || base.back() == '/' ? base : base + "/";
    std::vector<Clip> found;
    for (const std::string& name : names) {
        if (Clip clip = loadPath(prefix + name)) found.push_back(std::move(clip));
    }
    return found;
}

SoundManager::Clip SoundManager::GetBgmClip() const {
    return musicPlayer_ ? musicPlayer_->clip() : nullptr;
}

void SoundManager::PlayBGMusic(const std::string& name) {
    Clip clip = LoadClip(SoundType::Background, name, "");
    if (!clip) {
        engine::Log::info("Not found BGMusic: " + name);
        return;
    }
    if (!musicPlayer_) return;
    if (musicPlayer_->clip() == clip && musicPlayer_->isPlaying()) return;
    // A new track while one is still fading takes over the fade.
    stopRoutine(switchRoutine_);
    switchRoutine_ = startRoutine(SwitchBGMusic(std::move(clip)));
}

// Counted in unscaled time, so a paused game (time scale 0) still changes its music.
engine::Routine SoundManager::SwitchBGMusic(Clip clip) {
    float t = kFadeSeconds;
    if (musicPlayer_ && musicPlayer_->clip()) {
        while (t > 0.0f && musicPlayer_) {
            musicPlayer_->setVolume(t * musicVolume() * musicMultiplier_);
            t -= engine().time().unscaledDeltaTime();
            co_await engine::nextFrame();
        }
    }
    if (!musicPlayer_) co_return;
    // The player holds on to a sounding clip, so the new one always starts afresh.
    musicPlayer_->setClip(std::move(clip));
    t = 0.0f;
    musicPlayer_->play();
    while (t < kFadeSeconds && musicPlayer_) {
        musicPlayer_->setVolume(t * musicVolume() * musicMultiplier_);
        t += engine().time().unscaledDeltaTime();
        co_await engine::nextFrame();
    }
    if (!musicPlayer_) co_return;
    musicPlayer_->setVolume(musicVolume() * musicMultiplier_);
    musicPlayer_->setLoop(bgmISLOOP());
}

void SoundManager::SetBGMLoop(bool loop) {
    setBgmISLOOP(loop);
    if (musicPlayer_) musicPlayer_->setLoop(bgmISLOOP());
}

void SoundManager::SetBGMLoop(bool loop, float start, float end) {
    if (start >= end) {
        engine::Log::error("Loop end time must be bigger than loop start time");
        return;
    }
    if (start < 0.0f || end < 0.0f) {
        engine::Log::error("Loop time must be bigger than 0");
        return;
    }
    const Clip clip = GetBgmClip();
    if (musicPlayer_ && musicPlayer_->isPlaying() && clip &&
        (start > clip->lengthSeconds() || end > clip->lengthSeconds())) {
        engine::Log::error("Loop time must be bigger than audio clip length");
    }
    stopRoutine(rangeRoutine_);
    rangeRoutine_ = startRoutine(SetRangeBGMMusic(loop, start, end));
}

bool SoundManager::rangeLoopRunning() const {
    return engine().routines().isRunning(rangeRoutine_);
}

engine::Routine SoundManager::SetRangeBGMMusic(bool loop, float start, float end) {
    if (!musicPlayer_ || !musicPlayer_->isPlaying()) co_return;
    if (start == 0.0f && end == 0.0f) {
        musicPlayer_->setLoop(bgmISLOOP());
        musicPlayer_->playFrom(0.0);
        co_return;
    }
    setBgmISLOOP(loop);
    musicPlayer_->playFrom(start);
    co_await engine::waitSeconds(end - start);
    if (!musicPlayer_) co_return;
    if (bgmISLOOP()) {
        // The next lap jumps back to the start at once and waits again.
        rangeRoutine_ = startRoutine(SetRangeBGMMusic(loop, start, end));
    } else {
        musicPlayer_->stop();
        musicPlayer_->setClip(nullptr);
    }
    musicPlayer_->setLoop(bgmISLOOP());
}

void SoundManager::SetAudioSourceSFXMax(int max) {
    effectLimit_ = max;
}

void SoundManager::SetAudioSourceVoiceMax(int max) {
    voiceLimit_ = max;
}

engine::AudioSource& SoundManager::addPlayer() {
    engine::AudioSource& player = *gameObject().addComponent<engine::AudioSource>();
    player.setGroup(engine::MixerGroup::Effects);
    return player;
}

// The first player that is free; a new one while the pool is under its limit; else the
// oldest, cut off.
engine::AudioSource* SoundManager::freePlayer(Pool pool) {
    std::erase_if(pool.players, [](const auto& player) { return !player; });
    for (const auto& player : pool.players) {
        if (!player->isPlaying()) return player.get();
    }
    if (static_cast<int>(pool.players.size()) < pool.limit) {
        engine::AudioSource& added = addPlayer();
        added.setVolume(pool.volume);
        pool.players.emplace_back(&added);
        return &added;
    }
    if (pool.players.empty()) return nullptr;
    engine::AudioSource* oldest = pool.players.front().get();
    oldest->stop();
    return oldest;
}

engine::AudioSource* SoundManager::GetAudioSourceSFX() {
    return freePlayer({effectPlayers_, effectLimit_, sfxVolume()});
}

// New voice players start at the effect volume, as the pool always has; each play sets its own.
engine::AudioSource* SoundManager::GetAudioSourceVoice() {
    return freePlayer({voicePlayers_, voiceLimit_, sfxVolume()});
}

// As the player's own clip rather than a one-shot, so the pool can tell a busy player.
void SoundManager::playOn(engine::AudioSource* player, const Clip& clip, float volume) {
    if (!player) {
        engine::Log::warning("No sound player left for '" + clip->name() +
                             "'; the pool's limit is 0");
        return;
    }
    player->setVolume(volume);
    player->setLoop(false);
    player->setClip(clip);
    player->play();
}

void SoundManager::PlaySFX(const std::string& name, const std::string& folder) {
    const Clip clip = LoadClip(SoundType::SFX, name, folder);
    if (!clip) {
        engine::Log::info("Not found");
        return;
    }
    playOn(GetAudioSourceSFX(), clip, sfxVolume());
}

void SoundManager::PlayVoiceClip(const std::string& name) {
    const Clip clip = LoadClip(SoundType::Voice, name, "");
    if (!clip) {
        engine::Log::info("Not found");
        return;
    }
    playOn(GetAudioSourceVoice(), clip, voiceVolume());
}

}  // namespace tonkerel
