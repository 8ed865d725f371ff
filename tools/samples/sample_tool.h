// The command line of tonkerel-samples (CLI11): renders every clip of ClipCatalogue into
// OUT/Audio as mono 16-bit WAV (48 kHz, or the rate a recipe asks for: the piano keeps the
// 32 kHz its SoundFont was recorded at). The build runs it to fill the content folder; by hand,
// --only remakes a few clips to listen to and --report prints each clip's length and levels.
// A full run always gives the same bytes; a clip made alone can differ from it by a few 16-bit
// steps in its first milliseconds (FluidSynth starts the first note of its life a hair apart).
#pragma once

#include <filesystem>
#include <ostream>

#include "tools/samples/clip_recipe.h"
#include "tools/samples/synth_renderer.h"

namespace tonkerel {

class SampleTool {
public:
    static constexpr int kSampleRate = 48000;
    static constexpr const char* kDefaultSoundFont = "/usr/share/sounds/sf2/FluidR3_GM.sf2";

    static int rateOf(const ClipRecipe& recipe) {
        return recipe.sampleRate > 0 ? recipe.sampleRate : kSampleRate;
    }

    // 0 when every clip was written, 1 when one failed, CLI11's own code for a bad command line.
    static int run(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

private:
    // Renders, shapes and writes one clip; prints its figures when given a report stream.
    static bool makeClip(SynthRenderer& renderer, const ClipRecipe& recipe,
                         const std::filesystem::path& audioDir, std::ostream* report);
};

}  // namespace tonkerel
