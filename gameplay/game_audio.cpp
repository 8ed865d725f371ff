#include "gameplay/game_audio.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/platform/resources.h"
#include "gameplay/button_melody.h"

namespace tonkerel {

GameAudio* GameAudio::instance_ = nullptr;

namespace {

engine::AudioSource* makePlayer(engine::GameObject& parent, const char* name,
                                engine::MixerGroup group) {
    engine::GameObject& object = parent.scene().createObject(name, &parent);
    auto* player = object.addComponent<engine::AudioSource>();
    player->setGroup(group);
    return player;
}

// Upper bound of each count band past 5 and the clip it plays (0 and below share clip 5).
struct ComboBand {
    int below;
    int clip;
};
constexpr std::array<ComboBand, 7> kComboBands{
    {{10, 5}, {15, 6}, {20, 7}, {30, 8}, {40, 9}, {50, 10}, {70, 11}}};

}  // namespace

int GameAudio::comboClipIndex(int count) {
    if (count >= 1 && count <= 5) return count - 1;
    if (count <= 0) return 5;
    for (const ComboBand& band : kComboBands) {
        if (count < band.below) return band.clip;
    }
    return kComboClipCount - 1;
}

// Made as soon as the object is, so screens can reach it during their own start.
void GameAudio::awake() {
    instance_ = this;
    effects_ = makePlayer(gameObject(), "Effects", engine::MixerGroup::Effects);
    music_ = makePlayer(gameObject(), "Music", engine::MixerGroup::Music);
}

void GameAudio::start() {
    instance_ = this;
    loadClips();
    setMusic(storedMusic_);
    setSound(storedSound_);
}

void GameAudio::onDestroy() {
    if (instance_ == this) instance_ = nullptr;
}

void GameAudio::loadClips() {
    const engine::Resources& resources = engine().resources();
    std::string missing;
    auto load = [&](Clip& into, const std::string& path) {
        const std::optional<std::vector<std::uint8_t>> bytes = resources.loadBytes(path);
        into = bytes ? engine::AudioClip::decodeWav(*bytes, path) : nullptr;
        if (!into) missing += (missing.empty() ? "" : ", ") + path;
    };
    for (int i = 0; i < kComboClipCount; ++i) {
        load(comboClips_[static_cast<std::size_t>(i)], "Audio/combo_" + std::to_string(i + 1));
    }
    for (int i = 0; i < kStarClipCount; ++i) {
        load(starClips_[static_cast<std::size_t>(i)], "Audio/star_" + std::to_string(i + 1));
    }
    load(ballClip_, "Audio/ball");
    load(gameOverClip_, "Audio/game_over");
    load(newSongClip_, "Audio/new_song");
    if (!missing.empty()) {
        engine::Log::error("Game audio clips missing or unreadable: " + missing +
                           "; those effects stay silent");
    }
}

void GameAudio::setMelody(ButtonMelody* melody) {
    melody_ = melody;
}

void GameAudio::setMusic(bool on) {
    if (music_) music_->setVolume(on ? 1.0f : 0.0f);
}

void GameAudio::setSound(bool on) {
    if (effects_) effects_->setVolume(on ? 1.0f : 0.0f);
}

void GameAudio::playGameMusic() {
    if (music_) music_->stop();
}

void GameAudio::playButtonClick() {
    if (ButtonMelody* melody = melody_.get()) {
        melody->playNextNote();
    } else if (!warnedNoMelody_) {
        engine::Log::error("Game audio has no button melody; button presses play nothing");
        warnedNoMelody_ = true;
    }
}

// A clip that failed to load was reported once at start; it stays quiet here.
void GameAudio::playEffect(const Clip& clip) {
    if (engine::AudioSource* player = effects_.get(); clip && player) player->playOneShot(clip);
}

void GameAudio::playNewSong() {
    playEffect(newSongClip_);
}

void GameAudio::playNewBallAdded() {
    playEffect(ballClip_);
}

void GameAudio::playGameOver() {
    playEffect(gameOverClip_);
}

void GameAudio::playStarResult(int k) {
    if (k < 1 || k > kStarClipCount) {
        engine::Log::warning("No star sound for " + std::to_string(k) + " stars; ignored");
        return;
    }
    playEffect(starClips_[static_cast<std::size_t>(k - 1)]);
}

void GameAudio::playBoxTriggerSound(int count) {
    playEffect(comboClips_[static_cast<std::size_t>(comboClipIndex(count))]);
}

}  // namespace tonkerel
