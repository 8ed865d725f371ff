#include "engine/audio/audio_source.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {

AudioSystem* AudioSource::system() const {
    return engine().audio();
}

template <class Action>
void AudioSource::forEachVoice(Action&& action) {
    AudioSystem* audio = system();
    if (!audio) return;
    action(*audio, voice_, 1.0f);
    for (OneShot& shot : oneShots_)
        action(*audio, shot.voice, shot.volumeScale);
}

void AudioSource::setPitch(float pitch) {
    const std::optional<float> checked = AudioSystem::checkedPitch(pitch);
    if (!checked) return;
    pitch_ = *checked;
    forEachVoice(
        [this](AudioSystem& audio, VoiceHandle voice, float) { audio.setPitch(voice, pitch_); });
}

void AudioSource::setVolume(float volume) {
    const std::optional<float> checked = AudioSystem::checkedVolume(volume);
    if (!checked) return;
    volume_ = *checked;
    forEachVoice([this](AudioSystem& audio, VoiceHandle voice, float scale) {
        audio.setVolume(voice, volume_ * scale);
    });
}

void AudioSource::setLoop(bool loop) {
    loop_ = loop;
    if (AudioSystem* audio = system()) audio->setLoop(voice_, loop_);
}

void AudioSource::setGroup(MixerGroup group) {
    if (static_cast<std::size_t>(group) >= kMixerGroupCount) {
        Log::warning("Unknown mixer group for a sound player; ignored");
        return;
    }
    group_ = group;
    forEachVoice(
        [this](AudioSystem& audio, VoiceHandle voice, float) { audio.setGroup(voice, group_); });
}

// The system to play through, or null when this player cannot play now (with a warning,
// unless the engine has no sound at all).
AudioSystem* AudioSource::systemToPlay(const std::shared_ptr<AudioClip>& clip) const {
    const char* why = nullptr;
    AudioSystem* audio = system();
    // An engine made without sound plays nothing, on purpose; that is no cause for a warning.
    if (!audio) return nullptr;
    if (!isActiveAndEnabled()) why = "its player is disabled";
    if (!why) return audio;
    Log::warning("'" + (clip ? clip->name() : std::string("no clip")) + "' on '" +
                 gameObject().name() + "' is not played: " + why);
    return nullptr;
}

VoiceSettings AudioSource::settings(float volumeScale) const {
    VoiceSettings settings;
    settings.volume = volume_ * volumeScale;
    settings.pitch = pitch_;
    settings.group = group_;
    return settings;
}

void AudioSource::play() {
    playMain(0.0, 0.0);
}

void AudioSource::playDelayed(double seconds, std::optional<double> from) {
    playMain(seconds, 0.0, from);
}

void AudioSource::playFrom(double clipSeconds) {
    playMain(0.0, clipSeconds);
}

void AudioSource::playMain(double delaySeconds, double clipSeconds, std::optional<double> from) {
    AudioSystem* audio = systemToPlay(clip_);
    if (!audio) return;
    // The old voice fades out on its own slot while the new one starts.
    audio->stop(voice_);
    VoiceSettings voice = settings(1.0f);
    voice.loop = loop_;
    voice.delaySeconds = delaySeconds;
    voice.from = from;
    voice.startSeconds = clipSeconds;
    voice_ = audio->play(clip_, voice);
}

void AudioSource::stop() {
    forEachVoice([](AudioSystem& audio, VoiceHandle voice, float) { audio.stop(voice); });
    voice_ = {};
}

void AudioSource::pause() {
    forEachVoice([](AudioSystem& audio, VoiceHandle voice, float) { audio.pause(voice); });
}

void AudioSource::unPause() {
    forEachVoice([](AudioSystem& audio, VoiceHandle voice, float) { audio.resume(voice); });
}

bool AudioSource::isPlaying() const {
    const AudioSystem* audio = system();
    return audio && audio->isPlaying(voice_);
}

double AudioSource::time() const {
    const AudioSystem* audio = system();
    return audio ? audio->playbackSeconds(voice_) : 0.0;
}

void AudioSource::playOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
    AudioSystem* audio = systemToPlay(clip);
    if (!audio) return;
    const std::optional<float> scale = AudioSystem::checkedVolume(volumeScale);
    if (!scale) return;
    OneShot& shot = oneShotSlot(*audio);
    shot.voice = audio->play(clip, settings(*scale));
    shot.volumeScale = *scale;
    shot.order = ++oneShotsPlayed_;
}

// A slot whose voice has ended, else the oldest one, cut with the short fade.
AudioSource::OneShot& AudioSource::oneShotSlot(AudioSystem& audio) {
    OneShot* oldest = &oneShots_[0];
    for (OneShot& shot : oneShots_) {
        if (!audio.isActive(shot.voice)) return shot;
        if (shot.order < oldest->order) oldest = &shot;
    }
    audio.stop(oldest->voice);
    return *oldest;
}

}  // namespace engine
