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

    static ClipRecipe pianoKey(int key, std::string name);
    // Low strings ring for seconds, the top of the keyboard dies in about one: hold each key
    // for a time that suits its register.
    static int holdMs(int key);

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
