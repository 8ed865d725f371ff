// Piano notes of a play: one sampled clip per key from 21 to 108 and a fallback clip that is
// pitch-shifted for any other key, played on a pool of sound players; chords are held back a
// little so consecutive taps keep the song's rhythm (the timing correction).
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <span>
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
class LevelData;

class NotePlayer {
public:
    static constexpr int fallbackBase = -9;
    static constexpr int kFailNote = 21;
    static constexpr float kNormalVolume = 0.85f;
    static constexpr float kSongVolume = 0.95f;
    static constexpr float kFadeSeconds = 0.3f;
    // Enough for the fastest rounds: each note holds a player for its length plus the fade.
    static constexpr int kPrewarmedPlayers = 64;
    static constexpr int kKeyCount = 88;

    explicit NotePlayer(GameController& controller) : controller_(controller) {}

    // The clips come from the content's "Audio/" folder, but only the keys asked for are held
    // (a key's clip rings up to 16 s): the fail sound's key always, the menus' keys from the
    // start (preloadKeys), a level's keys from its load (loadLevelKeys), so a play never reads
    // a file and holds no clip it does not play. Missing clips leave those keys silent.
    void loadClips(const engine::Resources& resources);
    // Keys the menus play (the button melody): read now (or once the content is known). A
    // level lets go of those it does not use; a menu reads them again when it plays them.
    void preloadKeys(std::span<const int> keys);
    // Holds exactly the level's keys and the fail sound's: the others' clips are let go.
    void loadLevelKeys(const LevelData& level);
    // The key's clip, read now when it was not yet (outside a play: a menu, the free piano).
    std::shared_ptr<engine::AudioClip> clipFor(int noteId);
    // Memory of the clips held now.
    std::size_t clipBytes() const;
    // Makes this many sound players up front, so a busy song never makes one mid-play.
    void prewarm(int players);
    bool hasClips() const { return clipsLoaded_ > 0; }

    void playListSound(const NoteChord& chord, Box& box, bool secondTrack);
    void playSound(int noteId, float lengthMs);
    void playNote(int noteId, float lengthMs, bool secondTrack);
    void calculateDelay(Box& box);
    // How late the player's taps fall after what they hear (calibrated; 0 by default): a chord
    // sounds that much earlier, but never before its tap, as the timing correction allows.
    void setCalibrationOffset(float seconds) { calibrationOffset_ = seconds; }
    float calibrationOffset() const { return calibrationOffset_; }
    // The delay a chord of `box` sounds after its tap, calibration included.
    float chordDelay(const Box& box) const;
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
    // Reads the clips of the wanted keys (and the fallback when asked) and drops the others.
    void holdOnly(const std::array<bool, kKeyCount>& keys, bool fallback);
    static void markKeys(std::span<const int> keys, std::array<bool, kKeyCount>& wanted,
                         bool& fallback);
    bool readKey(int key);
    bool readFallback();

    GameController& controller_;
    std::optional<double> touchInstant_;
    float touchAge_ = 0.0f;
    float calibrationOffset_ = 0.0f;
    const engine::Resources* resources_ = nullptr;
    std::array<bool, kKeyCount> askedKeys_{};
    std::array<bool, kKeyCount> unreadable_{};
    bool fallbackUnreadable_ = false;
    bool askedFallback_ = false;
    int clipsLoaded_ = 0;
    int playersMade_ = 0;
    std::array<int, 16> warnedIds_{};
    int warnedCount_ = 0;
};

}  // namespace tonkerel
