#include "gameplay/note_player.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/platform/resources.h"
#include "gameplay/box.h"
#include "gameplay/game_controller.h"

namespace tonkerel {

void NotePlayer::loadClips(const engine::Resources& resources) {
    pianoClips.assign(GameController::highestNote - GameController::lowestNote + 1, nullptr);
    clipsLoaded_ = 0;
    for (int key = GameController::lowestNote; key <= GameController::highestNote; ++key) {
        const std::string name = "Audio/piano_" + std::to_string(key);
        if (auto bytes = resources.loadBytes(name)) {
            auto clip = engine::AudioClip::decodeWav(*bytes, name);
            if (clip) ++clipsLoaded_;
            pianoClips[static_cast<std::size_t>(key - GameController::lowestNote)] = std::move(clip);
        }
    }
    if (auto bytes = resources.loadBytes("Audio/piano_fallback")) {
        fallbackClip = engine::AudioClip::decodeWav(*bytes, "Audio/piano_fallback");
    }
    if (clipsLoaded_ < static_cast<int>(pianoClips.size()) || !fallbackClip) {
        engine::Log::error("Piano samples missing: " + std::to_string(clipsLoaded_) +
                           " of 88 keys loaded; the others stay silent");
    }
}

NotePlayer::Voice NotePlayer::voiceFor(int noteId) {
    if (noteId == NoteInfo::kBonusNoteId || noteId < 0 || noteId > 127) return {-2, 0.0f};
    if (noteId < GameController::lowestNote || noteId > GameController::highestNote) {
        const float semitones = static_cast<float>(noteId - 45 - fallbackBase);
        return {-1, std::pow(2.0f, semitones / 12.0f)};
    }
    return {noteId - GameController::lowestNote, 1.0f};
}

float NotePlayer::baseDelay() const {
    return controller_.speed > 0.0f ? controller_.GetTrueSpeed() * 0.05f / controller_.speed : 0.0f;
}

float NotePlayer::levelTime() const {
    return static_cast<float>(controller_.engine().time().timeSinceLevelLoad());
}

void NotePlayer::playListSound(const NoteChord& chord, Box& box, bool secondTrack) {
    const float delay = baseDelay() + box.noteDelay;
    // The mixer holds each note back by the chord delay to the sample, rather than a routine
    // to the frame, so the song keeps its rhythm at any frame rate.
    const float scheduled = delay > 0.001f ? delay : 0.0f;
    const float stretch = controller_.speed > 0.0f ? controller_.GetTrueSpeed() / controller_.speed : 1.0f;
    for (const NoteInfo* note : chord) {
        playNoteAfter(note->noteId, note->noteLength * stretch, secondTrack, scheduled);
    }
}

void NotePlayer::playSound(int noteId, float lengthMs) {
    const float previous = noteVolume;
    noteVolume = kSongVolume;
    playNote(noteId, lengthMs, false);
    noteVolume = previous;
    lastSoundTime = levelTime();
}

void NotePlayer::prewarm(int players) {
    for (int made = playersMade_; made < players; ++made) soundPool.release(makePlayer());
}

engine::GameObject* NotePlayer::takePlayer() {
    if (engine::GameObject* player = soundPool.take()) return player;
    return makePlayer();
}

engine::GameObject* NotePlayer::makePlayer() {
    const PlayFieldParts& parts = controller_.parts();
    engine::GameObject* player = nullptr;
    if (parts.makeSoundPlayer) {
        player = parts.makeSoundPlayer(controller_.gameObject(), parts.factoryContext);
    } else {
        player = &controller_.scene().createObject("Sound", &controller_.gameObject());
        player->addComponent<engine::AudioSource>();
    }
    player->setName("Sound" + std::to_string(++playersMade_));
    soundPool.addActive(player);
    return player;
}

void NotePlayer::warnOutOfRange(int noteId) {
    for (int i = 0; i < warnedCount_; ++i) {
        if (warnedIds_[static_cast<std::size_t>(i)] == noteId) return;
    }
    if (warnedCount_ < static_cast<int>(warnedIds_.size())) warnedIds_[static_cast<std::size_t>(warnedCount_++)] = noteId;
    engine::Log::warning("Note id " + std::to_string(noteId) + " is no piano key; it stays silent");
}

void NotePlayer::playNote(int noteId, float lengthMs, bool secondTrack) {
    playNoteAfter(noteId, lengthMs, secondTrack, 0.0f);
}

void NotePlayer::playNoteAfter(int noteId, float lengthMs, bool secondTrack, float delay) {
    if (noteId == NoteInfo::kBonusNoteId) return;
    const Voice voice = voiceFor(noteId);
    if (voice.clipIndex == -2) {
        warnOutOfRange(noteId);
        return;
    }
    std::shared_ptr<engine::AudioClip> clip;
    if (voice.clipIndex == -1) {
        engine::Log::warning("PLAY UNWANT NOTE ID " + std::to_string(noteId));
        clip = fallbackClip;
    } else if (static_cast<std::size_t>(voice.clipIndex) < pianoClips.size()) {
        clip = pianoClips[static_cast<std::size_t>(voice.clipIndex)];
    }
    const float volume = secondTrack ? noteVolume - 0.4f : noteVolume;
    controller_.observers().onNote(noteId, secondTrack ? 2 : 1, volume, voice.pitch, lengthMs, delay);
    engine::GameObject* player = takePlayer();
    auto* source = player->getComponent<engine::AudioSource>();
    if (source) {
        if (source->isPlaying()) source->stop();
        source->setClip(clip);
        source->setPitch(voice.pitch);
        source->setVolume(volume);
        if (clip) source->playDelayed(delay, touchInstant_);
    }
    // The note began counting at the touch's instant, a little before this frame.
    controller_.startRoutine(fadeAndRelease(player, std::max(0.0f, delay + lengthMs / 1000.0f - touchAge_)));
}

engine::Routine NotePlayer::fadeAndRelease(engine::GameObject* player, float seconds) {
    engine::Handle<engine::GameObject> held(player);
    co_await engine::waitSeconds(seconds);
    auto* source = held ? held->getComponent<engine::AudioSource>() : nullptr;
    if (source) {
        const float start = source->volume();
        float faded = 0.0f;
        while (faded < kFadeSeconds) {
            co_await engine::nextFrame();
            if (!held) co_return;
            faded += controller_.engine().time().deltaTime();
            source->setVolume(start * std::max(0.0f, 1.0f - faded / kFadeSeconds));
        }
        source->stop();
    }
    if (held) soundPool.release(held.get());
}

void NotePlayer::calculateDelay(Box& box) {
    const float t = levelTime() - touchAge_;
    float delay = 0.0f;
    if (!lastTimedBox) {
        nextNoteTime = t;
    } else {
        const float y = box.transform().localPosition().y;
        const float gap = y - lastTimedBox->tapBoxY;
        if (std::fabs(gap) < 1.0f) {
            delay = nextNoteTime - t;
        } else if (lastSoundTime - t > 0.25f) {
            delay = 0.0f;
        } else {
            delay = nextNoteTime + (controller_.speed > 0.0f ? gap / controller_.speed : 0.0f) - t;
        }
    }
    // Shrink toward zero, then never start a chord before the base delay.
    delay = std::fabs(delay) > 0.03f ? delay - std::copysign(0.03f, delay) : 0.0f;
    if (delay < -baseDelay()) delay = 0.001f - baseDelay();
    nextNoteTime = t + delay;
    noteDelay = delay;
    box.noteDelay = delay;
    lastTimedBox = &box;
}

}  // namespace tonkerel
