// A long note on the piano the build made: it rings for its whole written length, falling as a
// string does, then fades out within the note player's fade. And a level reads only the clips
// of its own keys (and the fail sound's), never the whole keyboard.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/offline_audio_device.h"
#include "gameplay/note_player.h"
#include "tests/app/play_fixture.h"

namespace {

using playtest::cell;
using playtest::levelText;
using playtest::note;
using playtest::PlayFixture;
using tonkerel::NotePlayer;

constexpr double kRate = 48000.0;

// RMS in dBFS of the left channel over [from, to) seconds after `start` (an output frame).
double rmsDb(const std::vector<float>& mix, std::size_t start, double from, double to) {
    const auto first = start + static_cast<std::size_t>(from * kRate);
    const auto last = std::min(mix.size() / 2, start + static_cast<std::size_t>(to * kRate));
    double sum = 0.0;
    for (std::size_t i = first; i < last; ++i)
        sum += static_cast<double>(mix[2 * i]) * mix[2 * i];
    const double rms = last > first ? std::sqrt(sum / static_cast<double>(last - first)) : 0.0;
    return rms > 0.0 ? 20.0 * std::log10(rms) : -200.0;
}

TEST(HeldNoteTest, AFiveSecondNoteRingsToItsEndThenFades) {
    PlayFixture f;
    engine::AudioSystem* audio = f.test.engine().audio();
    ASSERT_NE(audio, nullptr);
    audio->offline()->setKeepSamples(true);
    f.load(levelText(1, {{cell(1, 2.7f, {note(64, 0.0f, 5000.0f)})}}));
    ASSERT_NE(f.controller->notePlayer().pianoClips[64 - 21], nullptr) << "E4 was not read";

    const std::size_t start = audio->offline()->samples().size() / 2;
    f.controller->notePlayer().playNote(64, 5000.0f, false);
    f.seconds(5.8);
    const std::vector<float>& mix = audio->offline()->samples();

    const double strike = rmsDb(mix, start, 0.0, 0.2);
    const double late = rmsDb(mix, start, 4.4, 4.5);
    EXPECT_GT(strike, -30.0);
    EXPECT_GT(late, strike - 40.0) << "the note no longer sounds at 4.5 s";
    EXPECT_LT(late, strike - 15.0) << "a string falls while it rings";
    EXPECT_LT(rmsDb(mix, start, 5.5, 5.8), -80.0) << "faded out after its length";
}

TEST(HeldNoteTest, ALevelReadsOnlyItsOwnKeysAndTheNextLevelLetsThemGo) {
    PlayFixture f;
    f.load(levelText(2, {{cell(1, 2.7f, {note(60)})}, {cell(1, 2.7f, {note(64), note(67)})}}));
    NotePlayer& notes = f.controller->notePlayer();
    auto loaded = [&notes](int key) {
        return notes.pianoClips[static_cast<std::size_t>(key - 21)] != nullptr;
    };
    EXPECT_TRUE(loaded(60) && loaded(64) && loaded(67));
    EXPECT_TRUE(loaded(NotePlayer::kFailNote)) << "the fail sound is always ready";
    EXPECT_EQ(std::count_if(notes.pianoClips.begin(), notes.pianoClips.end(),
                            [](const auto& clip) { return clip != nullptr; }),
              4)
        << "the menus' other keys are let go while the level plays";
    EXPECT_EQ(notes.fallbackClip, nullptr) << "no key of the level needs it";
    const std::size_t held = notes.clipBytes();
    EXPECT_LT(held, std::size_t{4} << 20);

    // Outside a play a key nobody asked for is read when first played.
    EXPECT_NE(notes.clipFor(100), nullptr);
    f.controller->initGame("test");
    EXPECT_FALSE(loaded(100));
    EXPECT_TRUE(loaded(60));
    EXPECT_EQ(notes.clipBytes(), held);
}

}  // namespace
