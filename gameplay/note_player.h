// Piano notes of a play: one sampled clip per key from 21 to 108 and a fallback clip that is
// pitch-shifted for any other key, played on a pool of sound players; chords are held back a
// little so consecutive taps keep the song's rhythm (the timing correction).
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "engine/routine/routine.h"
#include "gameplay/note_chord.h"
#include "gameplay/object_pool.h"

namespace engine {
class AudioClip;
class Resources;
}  // namespace engine

namespace tonkerel {

class Box;
class GameController;

class NotePlayer {
public:
    static constexpr int fallbackBase = -9;
    static constexpr int kFailNote = 21;
    static constexpr float kNormalVolume = 0.85f;
    static constexpr float kSongVolume = 0.95f;
    static constexpr float kFadeSeconds = 0.3f;
    // Enough for the fastest rounds: each note holds a player for its length plus the fade.
    static constexpr int kPrewarmedPlayers = 64;

    explicit NotePlayer(GameController& controller) : controller_(controller) {}

    // Loads the clips from the content's "Audio/" folder; missing clips leave those keys silent.
    void loadClips(const engine::Resources& resources);
    // Makes this many sound players up front, so a busy song never makes one mid-play.
    void prewarm(int players);
    bool hasClips() const { return clipsLoaded_ > 0; }

    void playListSound(const NoteChord& chord, Box& box, bool secondTrack);
    void playSound(int noteId, float lengthMs);
    void playNote(int noteId, float lengthMs, bool secondTrack);
    void calculateDelay(Box& box);
    // replay and revival forget the last timed box.
    void clearTiming() { lastTimedBox = nullptr; }
    // While a touch is answered: the instant it happened (on the EventClock; unset: the frame
    // is the instant) and how long before the frame that was, in level time. The timing
    // correction and the chords count from that instant.
    void setTouchInstant(std::optional<double> instant, float age) {
        touchInstant_ = instant;
        touchAge_ = age;
    }

    // Pitch and clip index a key plays with; clipIndex -1 = the fallback clip, -2 = nothing.
    struct Voice {
        int clipIndex;
        float pitch;
    };
    static Voice voiceFor(int noteId);

    std::vector<std::shared_ptr<engine::AudioClip>> pianoClips;
    std::shared_ptr<engine::AudioClip> fallbackClip;
    int OctaveOffset = fallbackBase;
    float noteVolume = kNormalVolume;
    ObjectPool soundPool;
    Box* lastTimedBox = nullptr;
    float nextNoteTime = 0.0f;
    float lastSoundTime = 0.0f;
    float noteDelay = 0.0f;

private:
    void playNoteAfter(int noteId, float lengthMs, bool secondTrack, float delay);
    engine::Routine fadeAndRelease(engine::GameObject* player, float seconds);
    engine::GameObject* takePlayer();
    engine::GameObject* makePlayer();
    float baseDelay() const;
    float levelTime() const;
    void warnOutOfRange(int noteId);

    GameController& controller_;
    std::optional<double> touchInstant_;
    float touchAge_ = 0.0f;
    int clipsLoaded_ = 0;
    int playersMade_ = 0;
    std::array<int, 16> warnedIds_{};
    int warnedCount_ = 0;
};

}  // namespace tonkerel
