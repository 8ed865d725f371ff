#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "tools/samples/clip_catalogue.h"

namespace {

using tonkerel::ClipCatalogue;
using tonkerel::ClipRecipe;

// Every clip the game's note player, game audio and sound manager load by name.
std::set<std::string> namesTheGameLoads() {
    std::set<std::string> names{"piano_fallback", "ball",     "game_over",   "new_song",
                                "se_bt",          "se_bt_ok", "se_bt_cancel"};
    for (int key = 21; key <= 108; ++key)
        names.insert("piano_" + std::to_string(key));
    for (int step = 1; step <= 13; ++step)
        names.insert("combo_" + std::to_string(step));
    for (int star = 1; star <= 3; ++star)
        names.insert("star_" + std::to_string(star));
    return names;
}

TEST(SamplesClipCatalogue, MakesEachClipTheGameLoadsExactlyOnce) {
    const std::vector<ClipRecipe> recipes = ClipCatalogue::all();
    std::set<std::string> names;
    for (const ClipRecipe& recipe : recipes) {
        EXPECT_TRUE(names.insert(recipe.name).second) << "twice: " << recipe.name;
    }
    EXPECT_EQ(names, namesTheGameLoads());
}

TEST(SamplesClipCatalogue, PianoClipsPlayTheirOwnKeyAndTheFallbackPlaysKey36) {
    for (const ClipRecipe& recipe : ClipCatalogue::all()) {
        if (recipe.name.rfind("piano_", 0) != 0) continue;
        ASSERT_EQ(recipe.notes.size(), 1u) << recipe.name;
        const int key = recipe.name == "piano_fallback" ? 36 : std::stoi(recipe.name.substr(6));
        EXPECT_EQ(recipe.notes[0].key, key);
        EXPECT_EQ(recipe.notes[0].program, 0) << recipe.name;
        EXPECT_FALSE(recipe.reverb) << recipe.name;
        // The string rings to the clip's end: the key is never let go inside it.
        EXPECT_TRUE(recipe.holdLevel) << recipe.name;
        EXPECT_GT(recipe.notes[0].lengthMs, recipe.shape.maxLengthMs) << recipe.name;
        EXPECT_EQ(recipe.shape.maxLengthMs, ClipCatalogue::clipMs(key)) << recipe.name;
        EXPECT_TRUE(recipe.shape.decay.active()) << recipe.name;
    }
}

TEST(SamplesClipCatalogue, EffectNotesAreValidMidiAndEndWellInsideTheClipLimit) {
    for (const ClipRecipe& recipe : ClipCatalogue::all()) {
        if (recipe.name.rfind("piano_", 0) == 0) continue;
        ASSERT_FALSE(recipe.notes.empty()) << recipe.name;
        ASSERT_GT(recipe.shape.maxLengthMs, 0) << recipe.name;
        ASSERT_LE(recipe.shape.maxLengthMs, 2000) << recipe.name;
        for (const auto& note : recipe.notes) {
            EXPECT_TRUE(note.key >= 0 && note.key <= 127) << recipe.name;
            EXPECT_TRUE(note.velocity >= 1 && note.velocity <= 127) << recipe.name;
            EXPECT_TRUE(note.program >= 0 && note.program <= 127) << recipe.name;
            // Released with time left for the ring before the clip is cut.
            EXPECT_LE(note.startMs + note.lengthMs, recipe.shape.maxLengthMs - 500) << recipe.name;
        }
    }
}

TEST(SamplesClipCatalogue, EachComboStepClimbsAboveTheLast) {
    auto highest = [](const ClipRecipe& r) {
        return std::max_element(r.notes.begin(), r.notes.end(),
                                [](const auto& a, const auto& b) { return a.key < b.key; })
            ->key;
    };
    for (int step = 2; step <= ClipCatalogue::kComboCount; ++step) {
        const ClipRecipe before = ClipCatalogue::combo(step - 1);
        const ClipRecipe now = ClipCatalogue::combo(step);
        EXPECT_GE(highest(now), highest(before)) << "step " << step;
        EXPECT_GT(now.notes.back().velocity + now.notes.back().lengthMs,
                  before.notes.back().velocity + before.notes.back().lengthMs)
            << "step " << step;
    }
}

}  // namespace
