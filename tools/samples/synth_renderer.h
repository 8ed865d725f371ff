// Plays a ClipRecipe on a General MIDI SoundFont with FluidSynth, offline: no audio driver,
// the synthesizer is asked for samples block by block and its stereo output is folded to
// mono. One synthesizer serves every clip (loading the SoundFont costs tens of milliseconds);
// between clips it is reset and its reverb left to die away, so no clip hears the last one.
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

private:
    struct Event;
    SynthRenderer(fluid_settings_t* settings, int sampleRate);

    bool settle();
    bool prepare(const ClipRecipe& recipe, std::vector<Event>& events);
    bool renderBlock(std::size_t frames, std::vector<float>& out);
    bool ringing(std::span<const float> lastBlock) const;

    fluid_settings_t* settings_;
    fluid_synth_t* synth_ = nullptr;
    int sampleRate_;
    std::vector<float> left_;
    std::vector<float> right_;
};

}  // namespace tonkerel
