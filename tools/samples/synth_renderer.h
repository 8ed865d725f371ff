// Plays a ClipRecipe on a General MIDI SoundFont with FluidSynth, offline: no audio driver,
// the synthesizer is asked for samples block by block and its stereo output is folded to
// mono. A clip comes out the same whatever was rendered before it, so --only remakes exactly
// the bytes of a full run and clips can be rendered side by side, one renderer per thread.
#pragma once

#include <fluidsynth/types.h>

#include <filesystem>
#include <memory>
#include <span>
#include <vector>

#include "tools/samples/clip_recipe.h"

namespace tonkerel {

class SynthRenderer {
public:
    // Null, with the reason logged, when FluidSynth can't start or the SoundFont won't load.
    static std::unique_ptr<SynthRenderer> open(const std::filesystem::path& soundFont,
                                               int sampleRate);
    ~SynthRenderer();
    SynthRenderer(const SynthRenderer&) = delete;
    SynthRenderer& operator=(const SynthRenderer&) = delete;

    // The raw rendering, from the first note-on until everything has died away (or the
    // recipe's limit). Empty, with a log line, if FluidSynth refuses a step.
    std::vector<float> render(const ClipRecipe& recipe);

    int sampleRate() const { return sampleRate_; }

private:
    struct Event;
    SynthRenderer(fluid_settings_t* settings, std::filesystem::path soundFont, int sampleRate);

    bool startSynth();
    void stopSynth();
    bool prepare(const ClipRecipe& recipe, std::vector<Event>& events);
    bool renderBlock(std::size_t frames, std::vector<float>& out);
    bool ringing(std::span<const float> lastBlock) const;

    fluid_settings_t* settings_;
    fluid_synth_t* synth_ = nullptr;
    std::filesystem::path soundFont_;
    bool used_ = false;
    int sampleRate_;
    std::vector<float> left_;
    std::vector<float> right_;
};

}  // namespace tonkerel
