// Every clip tonkerel-samples makes: one acoustic grand piano note per piano key (21..108),
// the fallback note the game pitch-shifts for keys outside that range, the game's effect
// clips, which are little phrases of our own on the bell-like General MIDI instruments, and
// the framework's three button sounds.
#pragma once

#include <string>
#include <vector>

#include "tools/samples/clip_recipe.h"

namespace tonkerel {

class ClipCatalogue {
public:
    static constexpr int kLowestKey = 21;
    static constexpr int kHighestKey = 108;
    // The game plays the fallback clip unshifted at this key.
    static constexpr int kFallbackKey = 36;
    static constexpr int kComboCount = 13;
    static constexpr int kStarCount = 3;

    static std::vector<ClipRecipe> all();

    // The treble keeps the 32 kHz its SoundFont was recorded at; up to C5 nothing a piano
    // sounds above 12 kHz is louder than -60 dB, so 24 kHz loses nothing and saves a quarter
    // of the long clips' memory.
    static constexpr int kPianoTrebleRate = 32000;
    static constexpr int kPianoRate = 24000;
    static constexpr int kHighestKeyAtPianoRate = 72;
    // A key's clip ends where its decay reaches this far under the strike, or at the longest.
    static constexpr double kPianoEndDb = 40.0;
    static constexpr int kPianoLongestMs = 16000;

    static ClipRecipe pianoKey(int key, std::string name);
    // How a real string of this key falls: the prompt sound about 3.6 dB a second at the
    // bottom of the keyboard and some 50 at the top (about 1.4 times faster each octave), the
    // aftersound a quarter as fast. One smooth curve over all 88 keys, whatever sample zone a
    // key is rendered from.
    static PianoDecay decayFor(int key);
    // How long the key's clip rings: over 6 s up to C5, about 2 s at the top key.
    static int clipMs(int key);

    // step 1..kComboCount; each is a little higher, longer, louder and brighter than the last.
    static ClipRecipe combo(int step);
    static ClipRecipe ball();
    static ClipRecipe gameOver();
    static ClipRecipe newSong();
    // k 1..kStarCount, one bell note higher for each star.
    static ClipRecipe star(int k);
    // The framework's button sounds: a plain tap ("se_bt"), a yes ("se_bt_ok", rising) and a
    // no ("se_bt_cancel", falling). Shorter and quieter than the effects: they answer a finger.
    static ClipRecipe buttonTap();
    static ClipRecipe buttonOk();
    static ClipRecipe buttonCancel();
};

}  // namespace tonkerel
