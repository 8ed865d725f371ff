#include "tools/samples/clip_catalogue.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tonkerel {

namespace {

// General MIDI programs, 0-based.
constexpr int kPiano = 0;
constexpr int kCelesta = 8;
constexpr int kGlockenspiel = 9;
constexpr int kMusicBox = 10;
constexpr int kVibraphone = 11;
constexpr int kMarimba = 12;

constexpr int kPianoVelocity = 100;
constexpr double kPromptAtBottomDbPerSecond = 3.6;
constexpr double kFasterPerOctave = 1.42;
constexpr double kAftersoundSlower = 4.0;
constexpr double kAftersoundDb = -14.0;
// The last fifth of a clip fades to nothing, by then under -30 dB: no end is ever heard as one.
constexpr int kPianoEndFadeDivisor = 5;

// Effects stay short: they fire over the piano and must be gone before the next one.
constexpr int kEffectLimitMs = 1900;
constexpr int kEffectRenderLimitMs = 2500;

// C major pentatonic from middle C: no two notes of a combo run can clash.
int pentatonicKey(int degree) {
    constexpr std::array<int, 5> steps{0, 2, 4, 7, 9};
    return 60 + 12 * (degree / 5) + steps[static_cast<std::size_t>(degree % 5)];
}

ClipShape effectShape() {
    ClipShape shape;
    shape.loudnessDb = -20.0;
    shape.loudnessWindowMs = 600;
    shape.maxLengthMs = kEffectLimitMs;
    shape.cutFadeMs = 200;
    return shape;
}

// Button sounds are gone before a second tap can follow, and sit under the effects.
constexpr int kButtonLimitMs = 700;

ClipShape buttonShape() {
    ClipShape shape;
    shape.loudnessDb = -23.0;
    shape.loudnessWindowMs = 250;
    shape.maxLengthMs = kButtonLimitMs;
    shape.cutFadeMs = 150;
    return shape;
}

ClipRecipe effect(std::string name, std::vector<NoteEvent> notes) {
    ClipRecipe recipe;
    recipe.name = std::move(name);
    recipe.notes = std::move(notes);
    recipe.shape = effectShape();
    recipe.reverb = true;
    recipe.renderLimitMs = kEffectRenderLimitMs;
    return recipe;
}

}  // namespace

std::vector<ClipRecipe> ClipCatalogue::all() {
    std::vector<ClipRecipe> recipes;
    for (int key = kLowestKey; key <= kHighestKey; ++key) {
        recipes.push_back(pianoKey(key, "piano_" + std::to_string(key)));
    }
    recipes.push_back(pianoKey(kFallbackKey, "piano_fallback"));
    for (int step = 1; step <= kComboCount; ++step)
        recipes.push_back(combo(step));
    recipes.push_back(ball());
    recipes.push_back(gameOver());
    recipes.push_back(newSong());
    for (int k = 1; k <= kStarCount; ++k)
        recipes.push_back(star(k));
    recipes.push_back(buttonTap());
    recipes.push_back(buttonOk());
    recipes.push_back(buttonCancel());
    return recipes;
}

PianoDecay ClipCatalogue::decayFor(int key) {
    const double octaves =
        static_cast<double>(std::clamp(key, kLowestKey, kHighestKey) - kLowestKey) / 12.0;
    PianoDecay decay;
    decay.promptDbPerSecond = kPromptAtBottomDbPerSecond * std::pow(kFasterPerOctave, octaves);
    decay.aftersoundDbPerSecond = decay.promptDbPerSecond / kAftersoundSlower;
    decay.aftersoundDb = kAftersoundDb;
    return decay;
}

int ClipCatalogue::clipMs(int key) {
    const double seconds = decayFor(key).secondsToFall(kPianoEndDb);
    return std::min(kPianoLongestMs, static_cast<int>(std::lround(seconds * 1000.0)));
}

ClipRecipe ClipCatalogue::pianoKey(int key, std::string name) {
    ClipRecipe recipe;
    recipe.name = std::move(name);
    const int lengthMs = clipMs(key);
    // Held past the clip's end: what is heard is the string ringing, never the damper.
    recipe.notes = {{kPiano, key, kPianoVelocity, 0, lengthMs + 1000}};
    // Dry: the game layers many notes and a room on each would smear the chords.
    recipe.reverb = false;
    recipe.holdLevel = true;
    recipe.sampleRate = key <= kHighestKeyAtPianoRate ? kPianoRate : kPianoTrebleRate;
    // A little over, so the shaper cuts it at the length with its long fade.
    recipe.renderLimitMs = lengthMs + 250;
    recipe.shape.decay = decayFor(key);
    recipe.shape.maxLengthMs = lengthMs;
    recipe.shape.cutFadeMs = lengthMs / kPianoEndFadeDivisor;
    return recipe;
}

ClipRecipe ClipCatalogue::combo(int step) {
    step = std::clamp(step, 1, kComboCount);
    const int firstDegree = (step - 1) / 2;
    const int noteCount = 3 + (step - 1) / 3;
    const int spacingMs = 70 - 2 * step;
    const int velocity = std::min(74 + 4 * step, 124);
    const int lastLengthMs = 250 + 30 * step;

    std::vector<NoteEvent> notes;
    for (int i = 0; i < noteCount; ++i) {
        const int key = pentatonicKey(firstDegree + i);
        const int startMs = i * spacingMs;
        const bool last = i == noteCount - 1;
        const int lengthMs = last ? lastLengthMs : 2 * spacingMs;
        if (step <= 8) notes.push_back({kCelesta, key, velocity, startMs, lengthMs});
        if (step > 8) {
            notes.push_back({kGlockenspiel, key, velocity, startMs, lengthMs});
            notes.push_back({kMusicBox, key, velocity - 10, startMs, lengthMs});
        }
        // From the fifth step on the run lands on a bell an octave up: the "getting hot" sound.
        if (last && step > 4) {
            notes.push_back({kGlockenspiel, key + 12, velocity - 6, startMs, lastLengthMs});
        }
    }
    return effect("combo_" + std::to_string(step), std::move(notes));
}

ClipRecipe ClipCatalogue::ball() {
    return effect("ball", {{kGlockenspiel, 84, 96, 0, 100},
                           {kGlockenspiel, 88, 92, 30, 100},
                           {kGlockenspiel, 91, 88, 60, 100},
                           {kGlockenspiel, 96, 100, 90, 250},
                           {kCelesta, 96, 80, 90, 250}});
}

ClipRecipe ClipCatalogue::gameOver() {
    // C, G, E flat, low C: a fall into minor.
    return effect("game_over", {{kVibraphone, 72, 100, 0, 170},
                                {kVibraphone, 67, 94, 180, 170},
                                {kVibraphone, 63, 90, 360, 170},
                                {kVibraphone, 60, 88, 540, 800},
                                {kMarimba, 48, 84, 540, 400}});
}

ClipRecipe ClipCatalogue::newSong() {
    // Three pick-up Gs, then a bright C major chord with a bell on top.
    return effect("new_song", {{kMarimba, 67, 96, 0, 90},
                               {kMarimba, 67, 92, 110, 90},
                               {kMarimba, 67, 96, 220, 90},
                               {kMarimba, 72, 104, 330, 600},
                               {kVibraphone, 76, 90, 330, 600},
                               {kVibraphone, 79, 90, 330, 600},
                               {kGlockenspiel, 84, 84, 330, 300}});
}

ClipRecipe ClipCatalogue::star(int k) {
    k = std::clamp(k, 1, kStarCount);
    constexpr std::array<int, kStarCount> bellKeys{76, 79, 84};
    const int key = bellKeys[static_cast<std::size_t>(k - 1)];
    std::vector<NoteEvent> notes{{kGlockenspiel, key, 100, 0, 500},
                                 {kCelesta, key - 12, 84, 0, 500}};
    // The third star gets a little sparkle above its bell.
    if (k == kStarCount) notes.push_back({kGlockenspiel, key + 7, 76, 120, 300});
    return effect("star_" + std::to_string(k), std::move(notes));
}

ClipRecipe ClipCatalogue::buttonTap() {
    ClipRecipe recipe = effect("se_bt", {{kMarimba, 84, 92, 0, 60}, {kCelesta, 96, 56, 0, 40}});
    recipe.shape = buttonShape();
    return recipe;
}

ClipRecipe ClipCatalogue::buttonOk() {
    // G up to C: a little "yes".
    ClipRecipe recipe = effect("se_bt_ok", {{kVibraphone, 79, 90, 0, 70},
                                            {kVibraphone, 84, 96, 70, 130},
                                            {kGlockenspiel, 96, 60, 70, 90}});
    recipe.shape = buttonShape();
    return recipe;
}

ClipRecipe ClipCatalogue::buttonCancel() {
    // E down to B, softer and lower: backing out.
    ClipRecipe recipe =
        effect("se_bt_cancel", {{kMarimba, 76, 86, 0, 70}, {kMarimba, 71, 80, 70, 130}});
    recipe.shape = buttonShape();
    return recipe;
}

}  // namespace tonkerel
