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
#include "gameplay/level_data.h"

namespace tonkerel {

void NotePlayer::loadClips(const engine::Resources& resources) {
    resources_ = &resources;
    pianoClips.assign(kKeyCount, nullptr);
    fallbackClip.reset();
    // The keys asked for before the content was known, and the fail sound's.
    std::array<bool, kKeyCount> wanted = askedKeys_;
    wanted[static_cast<std::size_t>(kFailNote - GameController::lowestNote)] = true;
    holdOnly(wanted, askedFallback_);
}

void NotePlayer::markKeys(std::span<const int> keys, std::array<bool, kKeyCount>& wanted,
                          bool& fallback) {
    for (int key : keys) {
        const Voice voice = voiceFor(key);
        if (voice.clipIndex >= 0) wanted[static_cast<std::size_t>(voice.clipIndex)] = true;
        if (voice.clipIndex == -1) fallback = true;
    }
}

void NotePlayer::preloadKeys(std::span<const int> keys) {
    std::array<bool, kKeyCount> wanted{};
    for (std::size_t i = 0; i < pianoClips.size() && i < wanted.size(); ++i)
        wanted[i] = pianoClips[i] != nullptr;
    bool fallback = fallbackClip != nullptr;
    markKeys(keys, askedKeys_, askedFallback_);
    markKeys(keys, wanted, fallback);
    if (resources_) holdOnly(wanted, fallback);
}

void NotePlayer::loadLevelKeys(const LevelData& level) {
    std::array<bool, kKeyCount> wanted{};
    wanted[static_cast<std::size_t>(kFailNote - GameController::lowestNote)] = true;
    bool fallback = false;
    for (const LevelSegment& segment : level.segments) {
        for (const LevelRow& row : segment.rows) {
            for (const LevelCell& cell : row) {
                for (const auto* notes : {&cell.notes, &cell.extraNotes}) {
                    for (const NoteInfo& note : *notes)
                        markKeys(std::span<const int>(&note.noteId, 1), wanted, fallback);
                }
            }
        }
    }
    holdOnly(wanted, fallback);
}

void NotePlayer::holdOnly(const std::array<bool, kKeyCount>& keys, bool fallback) {
    if (pianoClips.size() != kKeyCount) pianoClips.assign(kKeyCount, nullptr);
    // Let go first, then read, so the old and the new keys are never held at once. A voice
    // still sounding keeps its clip alive until it ends.
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (!keys[i]) pianoClips[i].reset();
    }
    if (!fallback) fallbackClip.reset();
    int missing = 0;
    int asked = 0;
    for (int i = 0; i < kKeyCount; ++i) {
        if (!keys[static_cast<std::size_t>(i)]) continue;
        ++asked;
        if (!readKey(GameController::lowestNote + i)) ++missing;
    }
    if (fallback) {
        ++asked;
        if (!readFallback()) ++missing;
    }
    clipsLoaded_ = static_cast<int>(std::count_if(
        pianoClips.begin(), pianoClips.end(), [](const auto& clip) { return clip != nullptr; }));
    if (missing > 0) {
        engine::Log::error("Piano samples missing: " + std::to_string(missing) + " of " +
                           std::to_string(asked) + " clips asked for; those keys stay silent");
    }
}

bool NotePlayer::readKey(int key) {
    const std::size_t index = static_cast<std::size_t>(key - GameController::lowestNote);
    if (pianoClips[index]) return true;
    // A clip that could not be read is not asked for again: once logged is enough.
    if (!resources_ || unreadable_[index]) return false;
    const std::string name = "Audio/piano_" + std::to_string(key);
    if (auto bytes = resources_->loadBytes(name))
        pianoClips[index] = engine::AudioClip::decodeWav(*bytes, name);
    unreadable_[index] = pianoClips[index] == nullptr;
    return !unreadable_[index];
}

bool NotePlayer::readFallback() {
    if (fallbackClip) return true;
    if (!resources_ || fallbackUnreadable_) return false;
    if (auto bytes = resources_->loadBytes("Audio/piano_fallback")) {
        fallbackClip = engine::AudioClip::decodeWav(*bytes, "Audio/piano_fallback");
    }
    fallbackUnreadable_ = fallbackClip == nullptr;
    return !fallbackUnreadable_;
}

std::shared_ptr<engine::AudioClip> NotePlayer::clipFor(int noteId) {
    const Voice voice = voiceFor(noteId);
    if (voice.clipIndex == -2) return nullptr;
    if (voice.clipIndex == -1) {
        readFallback();
        return fallbackClip;
    }
    if (pianoClips.size() != kKeyCount) pianoClips.assign(kKeyCount, nullptr);
    if (!pianoClips[static_cast<std::size_t>(voice.clipIndex)]) {
        if (readKey(noteId)) ++clipsLoaded_;
    }
    return pianoClips[static_cast<std::size_t>(voice.clipIndex)];
}

std::size_t NotePlayer::clipBytes() const {
    std::size_t bytes = fallbackClip ? fallbackClip->storageBytes() : 0;
    for (const auto& clip : pianoClips) {
        if (clip) bytes += clip->storageBytes();
    }
    return bytes;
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

float NotePlayer::chordDelay(const Box& box) const {
    // The same floor the timing correction keeps: a chord never starts before its tap.
    return std::max(0.001f, baseDelay() + box.noteDelay - calibrationOffset_);
}

void NotePlayer::playListSound(const NoteChord& chord, Box& box, bool secondTrack) {
    const float delay = chordDelay(box);
    // The mixer holds each note back by the chord delay to the sample, rather than a routine
    // to the frame, so the song keeps its rhythm at any frame rate.
    const float scheduled = delay > 0.001f ? delay : 0.0f;
    const float stretch =
        controller_.speed > 0.0f ? controller_.GetTrueSpeed() / controller_.speed : 1.0f;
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
    soundPool.reserve(static_cast<std::size_t>(std::max(players, playersMade_)));
    // Each sounding player waits in a fade routine.
    if (players > playersMade_)
        engine::Routine::reserve(fadeAndRelease(nullptr, 0.0f), static_cast<std::size_t>(players - playersMade_));
    for (int made = playersMade_; made < players; ++made)
        soundPool.release(makePlayer());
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
    if (warnedCount_ < static_cast<int>(warnedIds_.size()))
        warnedIds_[static_cast<std::size_t>(warnedCount_++)] = noteId;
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
    // A key no level or menu asked for is read when first played, but never during a play.
    if (!clip && !controller_.isPlaying()) clip = clipFor(noteId);
    const float volume = secondTrack ? noteVolume - 0.4f : noteVolume;
    controller_.observers().onNote(noteId, secondTrack ? 2 : 1, volume, voice.pitch, lengthMs,
                                   delay);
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
    controller_.startRoutine(
        fadeAndRelease(player, std::max(0.0f, delay + lengthMs / 1000.0f - touchAge_)));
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
