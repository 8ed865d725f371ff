// Piano notes: which clip and pitch a key plays, the quieter second track, a busy pool that
// grows instead of cutting a note, how long a player stays out, and the timing correction
// that keeps consecutive chords in the song's rhythm.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "gameplay/note_player.h"
#include "tests/app/play_fixture.h"

namespace {

using engine::AudioClip;
using engine::AudioSource;
using engine::LogCapture;
using playtest::PlayFixture;
using playtest::shortRows;
using tonkerel::Box;
using tonkerel::NotePlayer;

std::shared_ptr<AudioClip> tone(const std::string& name) {
    return AudioClip::fromSamples(std::vector<float>(48000, 0.25f), 1, 48000, name);
}

// A loaded song (not started) whose piano has a clip for every key and the fallback.
class NotePlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        f.load(shortRows(2));
        for (std::size_t i = 0; i < notes().pianoClips.size(); ++i) {
            notes().pianoClips[i] = tone("key" + std::to_string(i + 21));
        }
        notes().fallbackClip = tone("fallback");
    }

    NotePlayer& notes() { return f.controller->notePlayer(); }
    const tonkerel::ObjectPool& pool() { return notes().soundPool; }
    // The player the last note went to.
    AudioSource& lastPlayer() {
        return *pool().activeObjects().back()->getComponent<AudioSource>();
    }

    PlayFixture f;
};

struct VoiceCase {
    int noteId;
    int clipIndex;
    float pitch;
};

void PrintTo(const VoiceCase& c, std::ostream* os) {
    *os << "key " << c.noteId;
}

class VoiceForTest : public ::testing::TestWithParam<VoiceCase> {};

TEST_P(VoiceForTest, PicksTheKeysClipOrShiftsTheFallback) {
    const NotePlayer::Voice voice = NotePlayer::voiceFor(GetParam().noteId);
    EXPECT_EQ(voice.clipIndex, GetParam().clipIndex);
    if (voice.clipIndex != -2) {
        EXPECT_NEAR(voice.pitch, GetParam().pitch, 1e-5f);
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, VoiceForTest,
                         ::testing::Values(VoiceCase{60, 39, 1.0f}, VoiceCase{21, 0, 1.0f},
                                           VoiceCase{108, 87, 1.0f},
                                           VoiceCase{20, -1, std::pow(2.0f, -16.0f / 12.0f)},
                                           VoiceCase{0, -1, 0.125f},
                                           VoiceCase{109, -1, std::pow(2.0f, 73.0f / 12.0f)},
                                           VoiceCase{127, -1, std::pow(2.0f, 91.0f / 12.0f)},
                                           // No key at all: nothing plays.
                                           VoiceCase{-1, -2, 0.0f}, VoiceCase{128, -2, 0.0f},
                                           VoiceCase{tonkerel::NoteInfo::kBonusNoteId, -2, 0.0f}));

TEST_F(NotePlayerTest, AKeyPlaysItsOwnClipAndOthersTheShiftedFallback) {
    LogCapture log;
    notes().playNote(60, 500.0f, false);
    EXPECT_EQ(lastPlayer().clip(), notes().pianoClips[39]);
    EXPECT_FLOAT_EQ(lastPlayer().pitch(), 1.0f);
    EXPECT_TRUE(lastPlayer().isPlaying());
    EXPECT_FALSE(log.contains("PLAY UNWANT NOTE ID"));

    notes().playNote(20, 500.0f, false);
    EXPECT_EQ(lastPlayer().clip(), notes().fallbackClip);
    EXPECT_NEAR(lastPlayer().pitch(), std::pow(2.0f, -16.0f / 12.0f), 1e-5f);
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "PLAY UNWANT NOTE ID 20"));
}

TEST_F(NotePlayerTest, KeysOutsideTheRangePlayNothingAndAreNamedOnce) {
    LogCapture log;
    const std::size_t busy = pool().activeObjects().size();
    for (int noteId : {200, 200, -5, 200, tonkerel::NoteInfo::kBonusNoteId}) {
        notes().playNote(noteId, 500.0f, false);
    }
    EXPECT_EQ(pool().activeObjects().size(), busy);
    EXPECT_TRUE(f.log.notes.empty());
    EXPECT_EQ(log.count("Note id 200"), 1u);
    EXPECT_EQ(log.count("Note id -5"), 1u);
    EXPECT_EQ(log.count("-999"), 0u) << "a bonus box is silent by design";
}

TEST_F(NotePlayerTest, TheSecondTrackIsFourTenthsQuieter) {
    notes().playNote(60, 500.0f, false);
    EXPECT_FLOAT_EQ(lastPlayer().volume(), 0.85f);
    notes().playNote(60, 500.0f, true);
    EXPECT_FLOAT_EQ(lastPlayer().volume(), 0.45f);
    ASSERT_EQ(f.log.notes.size(), 2u);
    EXPECT_EQ(f.log.notes[0].track, 1);
    EXPECT_EQ(f.log.notes[1].track, 2);
    EXPECT_FLOAT_EQ(f.log.notes[0].volume - f.log.notes[1].volume, 0.4f);
}

TEST_F(NotePlayerTest, ABusyPoolGrowsRatherThanCuttingANote) {
    const std::size_t ready = pool().freeObjects().size();
    ASSERT_GT(ready, 0u);
    std::set<const engine::GameObject*> players;
    for (std::size_t i = 0; i <= ready; ++i) {
        notes().playNote(60, 2000.0f, false);
        players.insert(pool().activeObjects().back().get());
    }
    EXPECT_EQ(players.size(), ready + 1);
    EXPECT_EQ(pool().activeObjects().back()->name(), "Sound" + std::to_string(ready + 1));
    for (const auto& player : pool().activeObjects()) {
        EXPECT_TRUE(player->getComponent<AudioSource>()->isPlaying()) << player->name();
    }
}

TEST_F(NotePlayerTest, APlayerComesBackAfterItsLengthAndTheFade) {
    notes().playNote(60, 500.0f, false);
    AudioSource& player = lastPlayer();
    const std::size_t busy = pool().activeObjects().size();
    f.seconds(0.5);
    EXPECT_FLOAT_EQ(player.volume(), 0.85f) << "full until its length has passed";
    f.seconds(0.15);
    EXPECT_LT(player.volume(), 0.85f);
    EXPECT_GT(player.volume(), 0.0f);
    EXPECT_EQ(pool().activeObjects().size(), busy);
    f.seconds(0.15 + 2 * PlayFixture::kStep);
    EXPECT_EQ(pool().activeObjects().size(), busy - 1);
    EXPECT_FALSE(player.isPlaying());
}

TEST_F(NotePlayerTest, AChordLastsItsNotesLengthAtTheSongsOwnSpeed) {
    Box& box = *f.test.scene().createObject("Box").addComponent<Box>();
    tonkerel::NoteInfo held(60, 1, 0.0f, 500.0f);
    tonkerel::NoteChord chord;
    chord.add(&held);
    ASSERT_FLOAT_EQ(f.controller->speed, f.controller->GetTrueSpeed());
    notes().playListSound(chord, box, false);
    // Twice as fast a board, half as long a note.
    f.controller->speed *= 2.0f;
    notes().playListSound(chord, box, false);
    ASSERT_EQ(f.log.notes.size(), 2u);
    EXPECT_FLOAT_EQ(f.log.notes[0].lengthMs, 500.0f);
    EXPECT_FLOAT_EQ(f.log.notes[1].lengthMs, 250.0f);
    // The base delay: 0.05 s at the song's own speed.
    EXPECT_NEAR(f.log.notes[0].delay, 0.05f, 1e-6f);
    EXPECT_NEAR(f.log.notes[1].delay, 0.025f, 1e-6f);
}

TEST_F(NotePlayerTest, TheCalibrationShiftsAChordButNeverBeforeItsTap) {
    Box& box = *f.test.scene().createObject("Box").addComponent<Box>();
    tonkerel::NoteInfo note(60, 1, 0.0f, 500.0f);
    tonkerel::NoteChord chord;
    chord.add(&note);
    // The base delay is 0.05 s at the song's own speed.
    const struct {
        float offset;
        float delay;
    } cases[] = {{0.0f, 0.05f}, {0.04f, 0.01f}, {-0.03f, 0.08f}, {0.2f, 0.0f}};
    for (const auto& c : cases) {
        notes().setCalibrationOffset(c.offset);
        notes().playListSound(chord, box, false);
        EXPECT_NEAR(f.log.notes.back().delay, c.delay, 1e-6f) << "offset " << c.offset;
    }
}

struct DelayCase {
    const char* name;
    float gap;         // the second box's height over the first one's
    float later;       // seconds between the two
    float soundAhead;  // lastSoundTime ahead of the second box's time; 0 = none
    float delay;
};

void PrintTo(const DelayCase& c, std::ostream* os) {
    *os << c.name;
}

class ChordDelayTest : public NotePlayerTest, public ::testing::WithParamInterface<DelayCase> {
protected:
    Box& boxAt(float y) {
        Box& box = *f.test.scene().createObject("Box").addComponent<Box>();
        box.transform().setLocalPosition({0.0f, y, 1.0f});
        box.tapBoxY = y;
        return box;
    }
};

TEST_P(ChordDelayTest, KeepsTheRhythmOfTheRows) {
    const DelayCase& c = GetParam();
    ASSERT_FLOAT_EQ(f.controller->speed, 8.0f);
    const double firstAt = f.test.engine().time().timeSinceLevelLoad();
    Box& first = boxAt(10.0f);
    notes().calculateDelay(first);
    EXPECT_FLOAT_EQ(first.noteDelay, 0.0f) << "the first box sets the time";
    EXPECT_FLOAT_EQ(notes().nextNoteTime, static_cast<float>(firstAt));

    if (c.later > 0.0f) f.test.frame(c.later);
    const auto t = static_cast<float>(f.test.engine().time().timeSinceLevelLoad());
    if (c.soundAhead > 0.0f) notes().lastSoundTime = t + c.soundAhead;
    Box& second = boxAt(10.0f + c.gap);
    notes().calculateDelay(second);
    EXPECT_NEAR(second.noteDelay, c.delay, 1e-4f);
    EXPECT_NEAR(notes().nextNoteTime, t + c.delay, 1e-4f);
    EXPECT_EQ(notes().lastTimedBox, &second);
}

// A row 2.7 higher is due 2.7 / 8 = 0.3375 s after the first; delays shrink by 0.03 toward 0
// and never go below 0.001 - 0.05 (the base delay at the song's speed).
INSTANTIATE_TEST_SUITE_P(
    Cases, ChordDelayTest,
    ::testing::Values(DelayCase{"SameRowAtOnce", 0.5f, 0.0f, 0.0f, 0.0f},
                      DelayCase{"SameRowSlightlyLate", 0.5f, 0.02f, 0.0f, 0.0f},
                      DelayCase{"SameRowLate", -0.9f, 0.2f, 0.0f, -0.049f},
                      DelayCase{"NextRowEarly", 2.7f, 0.2f, 0.0f, 0.1075f},
                      DelayCase{"NextRowNearlyOnTime", 2.7f, 0.3f, 0.0f, 0.0075f},
                      DelayCase{"NextRowALittleLate", 2.7f, 0.4f, 0.0f, -0.0325f},
                      DelayCase{"NextRowVeryLate", 2.7f, 0.5f, 0.0f, -0.049f},
                      DelayCase{"RowBelow", -2.7f, 0.1f, 0.0f, -0.049f},
                      DelayCase{"MelodyAhead", 2.7f, 0.2f, 0.3f, 0.0f},
                      DelayCase{"MelodyNotFarAhead", 2.7f, 0.2f, 0.2f, 0.1075f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NotePlayerTest, ABoxTakesItsTimingOnceAndReplayForgetsTheLastBox) {
    Box& box = *f.test.scene().createObject("Box").addComponent<Box>();
    box.setInfo(f.controller, nullptr);
    box.calculateDelay();
    ASSERT_EQ(notes().lastTimedBox, &box);
    box.noteDelay = 0.5f;
    box.calculateDelay();
    EXPECT_FLOAT_EQ(box.noteDelay, 0.5f) << "taken once per life";
    f.controller->replay();
    EXPECT_EQ(notes().lastTimedBox, nullptr);
}

}  // namespace
