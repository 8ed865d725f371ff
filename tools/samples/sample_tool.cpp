#include "tools/samples/sample_tool.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <iomanip>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/log.h"
#include "tools/samples/clip_catalogue.h"
#include "tools/samples/clip_shaper.h"
#include "tools/samples/decay_shaper.h"
#include "tools/samples/loudness_meter.h"
#include "tools/samples/wav_writer.h"

namespace tonkerel {

namespace {

std::vector<ClipRecipe> chooseRecipes(const std::vector<std::string>& only, std::ostream& err) {
    std::vector<ClipRecipe> recipes = ClipCatalogue::all();
    if (only.empty()) return recipes;
    std::vector<ClipRecipe> chosen;
    for (const std::string& name : only) {
        const auto found = std::find_if(recipes.begin(), recipes.end(),
                                        [&name](const ClipRecipe& r) { return r.name == name; });
        if (found == recipes.end()) {
            err << "tonkerel-samples: no clip named \"" << name << "\"\n";
            return {};
        }
        chosen.push_back(*found);
    }
    return chosen;
}

void printFigures(std::ostream& report, const ClipRecipe& recipe, std::span<const float> clip) {
    const int rate = SampleTool::rateOf(recipe);
    const ClipShaper shaper(rate);
    const std::size_t window =
        recipe.shape.loudnessWindowMs > 0
            ? std::min(clip.size(), shaper.samplesFor(recipe.shape.loudnessWindowMs))
            : clip.size();
    const double lengthMs = static_cast<double>(clip.size()) * 1000.0 / rate;
    const DecayShaper decay(rate);
    report << std::left << std::setw(16) << recipe.name << std::right << std::fixed
           << std::setprecision(0) << std::setw(6) << lengthMs << " ms  peak "
           << std::setprecision(1) << std::setw(5) << ClipShaper::toDb(ClipShaper::peak(clip))
           << " dBFS  RMS " << std::setw(5) << ClipShaper::toDb(ClipShaper::rms(clip.first(window)))
           << " dBFS  loudness " << std::setw(5) << LoudnessMeter(rate).measure(clip.first(window))
           << "  -20 dB at " << std::setprecision(2) << decay.secondsToFall(clip, 20.0)
           << " s  -40 dB at " << decay.secondsToFall(clip, 40.0) << " s\n";
}

}  // namespace

int SampleTool::run(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    CLI::App app{"tonkerel-samples: render the game's piano and effect clips", "tonkerel-samples"};
    std::filesystem::path outDir;
    std::filesystem::path soundFont = kDefaultSoundFont;
    std::vector<std::string> only;
    bool report = false;
    app.add_option("--out", outDir, "Content folder; clips go to its Audio/ folder")->required();
    app.add_option("--soundfont", soundFont, "General MIDI SoundFont (.sf2)")
        ->capture_default_str();
    app.add_option("--only", only, "Make only these clips (names without .wav)");
    app.add_flag("--report", report, "Print the length, peak and loudness of every clip");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e, out, err);
    }

    const std::vector<ClipRecipe> recipes = chooseRecipes(only, err);
    if (recipes.empty()) return 1;
    const std::filesystem::path audioDir = outDir / "Audio";
    std::error_code error;
    std::filesystem::create_directories(audioDir, error);
    if (error) {
        err << "tonkerel-samples: cannot make " << audioDir.string() << ": " << error.message()
            << "\n";
        return 1;
    }

    const auto started = std::chrono::steady_clock::now();
    // One synthesizer per rate the recipes ask for, each opened when first needed.
    std::map<int, std::unique_ptr<SynthRenderer>> renderers;
    int failed = 0;
    for (const ClipRecipe& recipe : recipes) {
        std::unique_ptr<SynthRenderer>& renderer = renderers[rateOf(recipe)];
        if (!renderer) renderer = SynthRenderer::open(soundFont, rateOf(recipe));
        if (!renderer) return 1;
        if (!makeClip(*renderer, recipe, audioDir, report ? &out : nullptr)) ++failed;
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    if (failed > 0) {
        err << "tonkerel-samples: " << failed << " of " << recipes.size() << " clips failed\n";
        return 1;
    }
    out << "tonkerel-samples: " << recipes.size() << " clips in " << audioDir.string() << " ("
        << std::fixed << std::setprecision(1) << took.count() << " s)\n";
    return 0;
}

bool SampleTool::makeClip(SynthRenderer& renderer, const ClipRecipe& recipe,
                          const std::filesystem::path& audioDir, std::ostream* report) {
    std::vector<float> samples = renderer.render(recipe);
    if (ClipShaper::peak(samples) <= 0.0f) {
        engine::Log::error("Clip " + recipe.name + " rendered silent");
        return false;
    }
    ClipShaper(rateOf(recipe)).shape(samples, recipe.shape);
    if (report) printFigures(*report, recipe, samples);
    return WavWriter::write(audioDir / (recipe.name + ".wav"), samples, rateOf(recipe));
}

}  // namespace tonkerel
