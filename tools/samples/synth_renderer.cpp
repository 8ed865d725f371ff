#include "tools/samples/synth_renderer.h"

#include <fluidsynth.h>

#include <algorithm>
#include <map>
#include <span>
#include <string>

#include "engine/core/log.h"
#include "tools/samples/clip_shaper.h"

namespace tonkerel {

namespace {

constexpr int kBlockMs = 10;
constexpr int kDrumChannel = 9;
// Below this (-120 dBFS) a block counts as silence; far under what 16 bits can hold.
constexpr float kSilence = 1e-6f;
constexpr int kSettleLimitMs = 5000;
constexpr float kFullSustainCb = 1000.0f;

void forwardFluidLog(int level, const char* message, void*) {
    const std::string text = std::string("FluidSynth: ") + (message ? message : "");
    if (level == FLUID_WARN) {
        engine::Log::warning(text);
    } else {
        engine::Log::error(text);
    }
}

void routeFluidLog() {
    fluid_set_log_function(FLUID_PANIC, forwardFluidLog, nullptr);
    fluid_set_log_function(FLUID_ERR, forwardFluidLog, nullptr);
    fluid_set_log_function(FLUID_WARN, forwardFluidLog, nullptr);
    // Its notes on loading are noise in a build log.
    fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
    fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
}

}  // namespace

struct SynthRenderer::Event {
    std::size_t frame;
    bool on;
    int channel;
    int key;
    int velocity;
};

std::unique_ptr<SynthRenderer> SynthRenderer::open(const std::filesystem::path& soundFont,
                                                   int sampleRate) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(soundFont, error)) {
        engine::Log::error("SoundFont not found: " + soundFont.string());
        return nullptr;
    }
    routeFluidLog();
    fluid_settings_t* settings = new_fluid_settings();
    if (!settings) {
        engine::Log::error("FluidSynth could not create its settings");
        return nullptr;
    }
    fluid_settings_setnum(settings, "synth.sample-rate", sampleRate);
    fluid_settings_setint(settings, "synth.chorus.active", 0);
    fluid_settings_setint(settings, "synth.reverb.active", 1);
    // Only the handful of instruments we play are read from the 140 MB SoundFont.
    fluid_settings_setint(settings, "synth.dynamic-sample-loading", 1);
    auto renderer = std::unique_ptr<SynthRenderer>(new SynthRenderer(settings, sampleRate));

    renderer->synth_ = new_fluid_synth(settings);
    if (!renderer->synth_) {
        engine::Log::error("FluidSynth could not start a synthesizer");
        return nullptr;
    }
    if (fluid_synth_sfload(renderer->synth_, soundFont.c_str(), 1) == FLUID_FAILED) {
        engine::Log::error("FluidSynth could not load the SoundFont " + soundFont.string());
        return nullptr;
    }
    return renderer;
}

SynthRenderer::SynthRenderer(fluid_settings_t* settings, int sampleRate)
    : settings_(settings), sampleRate_(sampleRate) {}

SynthRenderer::~SynthRenderer() {
    if (synth_) delete_fluid_synth(synth_);
    delete_fluid_settings(settings_);
}

std::vector<float> SynthRenderer::render(const ClipRecipe& recipe) {
    std::vector<Event> events;
    if (!prepare(recipe, events)) return {};

    const ClipShaper timing(sampleRate_);
    const std::size_t limit = timing.samplesFor(recipe.renderLimitMs);
    const std::size_t block = timing.samplesFor(kBlockMs);
    std::vector<float> out;
    out.reserve(limit);
    auto next = events.begin();
    while (out.size() < limit) {
        for (; next != events.end() && next->frame <= out.size(); ++next) {
            if (next->on) {
                fluid_synth_noteon(synth_, next->channel, next->key, next->velocity);
            } else {
                fluid_synth_noteoff(synth_, next->channel, next->key);
            }
        }
        std::size_t frames = std::min(block, limit - out.size());
        if (next != events.end()) frames = std::min(frames, next->frame - out.size());
        const std::size_t before = out.size();
        if (!renderBlock(frames, out)) return {};
        if (next == events.end() && !ringing(std::span<const float>(out).subspan(before))) break;
    }
    return out;
}

bool SynthRenderer::settle() {
    fluid_synth_system_reset(synth_);
    // The reset silences the voices but not the reverb, which only empties by running.
    fluid_synth_reverb_on(synth_, -1, 1);
    const ClipShaper timing(sampleRate_);
    std::vector<float> discard;
    for (int ms = 0; ms < kSettleLimitMs; ms += kBlockMs) {
        discard.clear();
        if (!renderBlock(timing.samplesFor(kBlockMs), discard)) return false;
        if (ClipShaper::peak(discard) < kSilence) return true;
    }
    return true;
}

bool SynthRenderer::prepare(const ClipRecipe& recipe, std::vector<Event>& events) {
    if (!settle()) return false;
    fluid_synth_reverb_on(synth_, -1, recipe.reverb ? 1 : 0);

    const ClipShaper timing(sampleRate_);
    std::map<int, int> channelOfProgram;
    for (const NoteEvent& note : recipe.notes) {
        auto [slot, added] = channelOfProgram.try_emplace(note.program, 0);
        if (added) {
            int channel = static_cast<int>(channelOfProgram.size()) - 1;
            if (channel >= kDrumChannel) ++channel;
            slot->second = channel;
            if (fluid_synth_program_change(synth_, channel, note.program) == FLUID_FAILED) {
                engine::Log::error("SoundFont has no program " + std::to_string(note.program) +
                                   " for clip " + recipe.name);
                return false;
            }
            // Sustain is attenuation in centibels over the zone's own (the piano's zones
            // say 100 dB): taking it all away holds the level while the key is down.
            if (recipe.holdLevel && fluid_synth_set_gen(synth_, channel, GEN_VOLENVSUSTAIN,
                                                        -kFullSustainCb) == FLUID_FAILED) {
                engine::Log::error("FluidSynth refused to hold the level of clip " + recipe.name);
                return false;
            }
        }
        const std::size_t on = timing.samplesFor(note.startMs);
        const std::size_t off = timing.samplesFor(note.startMs + note.lengthMs);
        events.push_back({on, true, slot->second, note.key, note.velocity});
        events.push_back({std::max(off, on + 1), false, slot->second, note.key, 0});
    }
    // A release and a new strike at the same moment: release first, or the strike is cut.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        return a.frame != b.frame ? a.frame < b.frame : !a.on && b.on;
    });
    return true;
}

bool SynthRenderer::renderBlock(std::size_t frames, std::vector<float>& out) {
    if (frames == 0) return true;
    left_.resize(frames);
    right_.resize(frames);
    if (fluid_synth_write_float(synth_, static_cast<int>(frames), left_.data(), 0, 1, right_.data(),
                                0, 1) != FLUID_OK) {
        engine::Log::error("FluidSynth failed to render a block");
        return false;
    }
    for (std::size_t i = 0; i < frames; ++i)
        out.push_back(0.5f * (left_[i] + right_[i]));
    return true;
}

bool SynthRenderer::ringing(std::span<const float> lastBlock) const {
    return fluid_synth_get_active_voice_count(synth_) > 0 ||
           ClipShaper::peak(lastBlock) >= kSilence;
}

}  // namespace tonkerel
