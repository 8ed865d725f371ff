#include "tools/samples/sample_tool.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <iomanip>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "tools/samples/clip_catalogue.h"
#include "tools/samples/clip_shaper.h"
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

void printFigures(std::ostream& report, const std::string& name, std::span<const float> clip,
                  const ClipRecipe& recipe) {
    const ClipShaper shaper(SampleTool::kSampleRate);
    const std::size_t window =
        std::min(clip.size(), shaper.samplesFor(recipe.shape.loudnessWindowMs));
    const auto lengthMs = static_cast<double>(clip.size()) * 1000.0 / SampleTool::kSampleRate;
    report << std::left << std::setw(16) << name << std::right << std::fixed << std::setprecision(0)
           << std::setw(6) << lengthMs << " ms  peak " << std::setprecision(1) << std::setw(5)
           << ClipShaper::toDb(ClipShaper::peak(clip)) << " dBFS  RMS " << std::setw(5)
           << ClipShaper::toDb(ClipShaper::rms(clip.first(window ? window : clip.size())))
           << " dBFS\n";
}

}  // namespace

int SampleTool::run(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    CLI::App app{"tonkerel-samples: render the game's piano and effect clips", "tonkerel-samples"};
    std::filesystem::path outDir;
    std::filesystem::path soundFont = kDefaultSoundFont;
    std::vector<std::string> only;
    bool report = false;
    unsigned jobs = std::clamp(std::thread::hardware_concurrency(), 1u, kMaxJobs);
    app.add_option("--out", outDir, "Content folder; clips go to its Audio/ folder")->required();
    app.add_option("--soundfont", soundFont, "General MIDI SoundFont (.sf2)")
        ->capture_default_str();
    app.add_option("--only", only, "Make only these clips (names without .wav)");
    app.add_option("--jobs", jobs, "Clips rendered at the same time")
        ->check(CLI::Range(1u, kMaxJobs))
        ->capture_default_str();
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
    std::vector<ClipResult> results;
    if (!makeClips(recipes, soundFont, audioDir, jobs, results)) return 1;
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;

    const auto failed = std::count_if(results.begin(), results.end(),
                                      [](const ClipResult& r) { return !r.written; });
    if (report) {
        for (const ClipResult& result : results)
            out << result.figures;
    }
    if (failed > 0) {
        err << "tonkerel-samples: " << failed << " of " << recipes.size() << " clips failed\n";
        return 1;
    }
    out << "tonkerel-samples: " << recipes.size() << " clips in " << audioDir.string() << " ("
        << std::fixed << std::setprecision(1) << took.count() << " s)\n";
    return 0;
}

bool SampleTool::makeClips(const std::vector<ClipRecipe>& recipes,
                           const std::filesystem::path& soundFont,
                           const std::filesystem::path& audioDir, unsigned jobs,
                           std::vector<ClipResult>& results) {
    // The first renderer is opened here so a missing SoundFont is reported once, not per thread.
    std::vector<std::unique_ptr<SynthRenderer>> renderers;
    renderers.push_back(SynthRenderer::open(soundFont, kSampleRate));
    if (!renderers.front()) return false;
    const std::size_t workers = std::min<std::size_t>(jobs, recipes.size());
    while (renderers.size() < workers) {
        auto renderer = SynthRenderer::open(soundFont, kSampleRate);
        if (!renderer) break;
        renderers.push_back(std::move(renderer));
    }

    results.assign(recipes.size(), ClipResult{});
    std::atomic<std::size_t> next{0};
    auto work = [&](SynthRenderer& renderer) {
        for (std::size_t i = next++; i < recipes.size(); i = next++) {
            results[i] = makeClip(renderer, recipes[i], audioDir);
        }
    };
    std::vector<std::thread> threads;
    for (std::size_t w = 1; w < renderers.size(); ++w)
        threads.emplace_back(work, std::ref(*renderers[w]));
    work(*renderers.front());
    for (std::thread& thread : threads)
        thread.join();
    return true;
}

SampleTool::ClipResult SampleTool::makeClip(SynthRenderer& renderer, const ClipRecipe& recipe,
                                            const std::filesystem::path& audioDir) {
    ClipResult result;
    std::vector<float> samples = renderer.render(recipe);
    if (ClipShaper::peak(samples) <= 0.0f) {
        engine::Log::error("Clip " + recipe.name + " rendered silent");
        return result;
    }
    ClipShaper(kSampleRate).shape(samples, recipe.shape);
    std::ostringstream figures;
    printFigures(figures, recipe.name, samples, recipe);
    result.figures = figures.str();
    result.written = WavWriter::write(audioDir / (recipe.name + ".wav"), samples, kSampleRate);
    return result;
}

}  // namespace tonkerel
