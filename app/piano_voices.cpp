#include "app/piano_voices.h"

#include <algorithm>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"

namespace tonkerel {

void PianoVoices::makePlayers() {
    for (int i = 0; i < kVoiceCount; ++i) {
        Voice& voice = voices_[static_cast<std::size_t>(i)];
        if (voice.source) continue;
        engine::GameObject& player =
            scene().createObject("PianoVoice" + std::to_string(i), &gameObject());
        voice.source = player.addComponent<engine::AudioSource>();
        voice.source->setGroup(engine::MixerGroup::Game);
    }
}

float PianoVoices::gainFor(int velocity) {
    const float v = static_cast<float>(std::clamp(velocity, 1, 127)) / 127.0f;
    // Loudness follows the square of the velocity, over a floor a soft touch still hears.
    return kFullVolume * (0.12f + 0.88f * v * v);
}

void PianoVoices::holdClips() {
    if (!clips_) return;
    for (int note = kLowestNote; note <= kHighestNote; ++note) {
        std::shared_ptr<engine::AudioClip>& held =
            held_[static_cast<std::size_t>(note - kLowestNote)];
        if (!held) held = clips_(note);
    }
}

void PianoVoices::dropClips() {
    for (std::shared_ptr<engine::AudioClip>& held : held_)
        held.reset();
}

bool PianoVoices::noteOn(int note, int velocity) {
    if (note < kLowestNote || note > kHighestNote) return false;
    std::shared_ptr<engine::AudioClip> clip = held_[static_cast<std::size_t>(note - kLowestNote)];
    if (!clip) return false;
    // One string a key: its ringing note makes way for the new strike.
    for (Voice& voice : voices_) {
        if (voice.note == note && voice.phase != Phase::Idle && voice.phase != Phase::Fading)
            fade(voice, kRestrikeSeconds);
    }
    Voice* voice = takeVoice();
    if (!voice || !voice->source) return false;
    voice->note = note;
    voice->phase = Phase::Held;
    voice->gain = gainFor(velocity);
    voice->struck = ++strikes_;
    voice->source->setClip(std::move(clip));
    voice->source->setPitch(1.0f);
    voice->source->setVolume(voice->gain);
    voice->source->play();
    return true;
}

PianoVoices::Voice* PianoVoices::takeVoice() {
    // A free player, else the note that has been fading, sustained, then held longest.
    for (Phase wanted : {Phase::Idle, Phase::Fading, Phase::Sustained, Phase::Held}) {
        Voice* oldest = nullptr;
        for (Voice& voice : voices_) {
            if (voice.phase == wanted && (!oldest || voice.struck < oldest->struck))
                oldest = &voice;
        }
        if (oldest) return oldest;
    }
    return nullptr;
}

void PianoVoices::fade(Voice& voice, float seconds) {
    voice.phase = Phase::Fading;
    voice.fadeSeconds = seconds;
    voice.fadeLeft = seconds;
}

void PianoVoices::noteOff(int note) {
    for (Voice& voice : voices_) {
        if (voice.note != note || voice.phase != Phase::Held) continue;
        if (sustain_) {
            voice.phase = Phase::Sustained;
        } else {
            fade(voice, kReleaseSeconds);
        }
    }
}

void PianoVoices::setSustain(bool down) {
    if (down == sustain_) return;
    sustain_ = down;
    if (down) return;
    for (Voice& voice : voices_) {
        if (voice.phase == Phase::Sustained) fade(voice, kReleaseSeconds);
    }
}

void PianoVoices::releaseAll() {
    sustain_ = false;
    for (Voice& voice : voices_) {
        if (voice.phase == Phase::Held || voice.phase == Phase::Sustained)
            fade(voice, kReleaseSeconds);
    }
}

int PianoVoices::soundingCount() const {
    return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& voice) {
        return voice.phase != Phase::Idle;
    }));
}

bool PianoVoices::sustained(int note) const {
    return std::any_of(voices_.begin(), voices_.end(), [note](const Voice& voice) {
        return voice.note == note && voice.phase == Phase::Sustained;
    });
}

bool PianoVoices::sounding(int note) const {
    return std::any_of(voices_.begin(), voices_.end(), [note](const Voice& voice) {
        return voice.note == note && voice.phase != Phase::Idle;
    });
}

void PianoVoices::update() {
    // Fades run in real time: the game's time scale has nothing to do with a damper.
    const float dt = engine().time().unscaledDeltaTime();
    for (Voice& voice : voices_) {
        if (voice.phase == Phase::Idle || !voice.source) continue;
        // The clip has died away by itself.
        if (!voice.source->isPlaying()) {
            voice.phase = Phase::Idle;
            voice.note = -1;
            continue;
        }
        if (voice.phase != Phase::Fading) continue;
        voice.fadeLeft -= dt;
        if (voice.fadeLeft <= 0.0f) {
            // Already silent: the mixer's short stop ramp has nothing left to cut.
            voice.source->setVolume(0.0f);
            voice.source->stop();
            voice.phase = Phase::Idle;
            voice.note = -1;
            continue;
        }
        voice.source->setVolume(voice.gain * voice.fadeLeft / voice.fadeSeconds);
    }
}

}  // namespace tonkerel
