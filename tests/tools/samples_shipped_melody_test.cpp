#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/log.h"
#include "gameplay/button_melody.h"

namespace {

std::string shippedMelody() {
    std::ifstream file(std::filesystem::path(TONKEREL_SOURCE_CONTENT_DIR) / "bg_music_data.json");
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The menus' tune is read by the game's own reader, whole, and stays on the sampled keys so
// no press falls back to a pitch-shifted clip.
TEST(SamplesShippedMelody, ReadsWholeAndPlaysOnlySampledPianoKeys) {
    const std::string text = shippedMelody();
    ASSERT_FALSE(text.empty());
    engine::LogCapture log;
    tonkerel::ButtonMelody melody;
    ASSERT_TRUE(melody.loadFrom(text));
    EXPECT_TRUE(log.lines().empty());
    ASSERT_GE(melody.chordCount(), 32u);
    ASSERT_LE(melody.chordCount(), 64u);

    for (std::size_t i = 0; i < melody.chordCount(); ++i) {
        const auto chord = melody.getNextNotes();
        ASSERT_FALSE(chord.empty()) << "chord " << i;
        for (const auto& note : chord) {
            EXPECT_TRUE(note.noteId >= 21 && note.noteId <= 108) << "chord " << i;
            EXPECT_TRUE(note.lengthMs >= 100.0f && note.lengthMs <= 2000.0f) << "chord " << i;
        }
    }
}

}  // namespace
