// The command line of tonkerel-samples (CLI11): renders every clip of ClipCatalogue into
// OUT/Audio as 48 kHz mono 16-bit WAV. The build runs it to fill the content folder; by hand,
// --only remakes a few clips and --report prints each clip's length and levels.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tools/samples/clip_recipe.h"
#include "tools/samples/synth_renderer.h"

namespace tonkerel {

class SampleTool {
public:
    static constexpr int kSampleRate = 48000;
    static constexpr const char* kDefaultSoundFont = "/usr/share/sounds/sf2/FluidR3_GM.sf2";

    // 0 when every clip was written, 1 when one failed, CLI11's own code for a bad command line.
    static int run(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

private:
    static constexpr unsigned kMaxJobs = 8;

    struct ClipResult {
        bool written = false;
        std::string figures;  // one line for --report
    };

    // Spreads the clips over up to `jobs` threads, each with a renderer of its own. False only
    // when no renderer could start at all.
    static bool makeClips(const std::vector<ClipRecipe>& recipes,
                          const std::filesystem::path& soundFont,
                          const std::filesystem::path& audioDir, unsigned jobs,
                          std::vector<ClipResult>& results);
    // Renders, shapes and writes one clip.
    static ClipResult makeClip(SynthRenderer& renderer, const ClipRecipe& recipe,
                               const std::filesystem::path& audioDir);
};

}  // namespace tonkerel
