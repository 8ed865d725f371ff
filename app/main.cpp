// tonkerel: the game, in its window, or headless: the real scene at a fixed step, driven by a
// bot, a script or autoplay, with a report, the recorded input, the mixed sound and pictures.
#include <CLI/CLI.hpp>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <sstream>
#include <utility>

#include "app/headless_game.h"
#include "app/windowed_game.h"
#include "backend/backend_settings.h"
#include "engine/core/log.h"
#include "engine/core/number_text.h"

namespace {

// A run longer than a day is a mistake, not a test; so are numbers past any real play's.
constexpr double kLongestRunSeconds = 24 * 60 * 60;
constexpr std::int64_t kMostBoxes = 1000000;
constexpr std::int64_t kMostSongs = 100000;

// The whole value a finite number within the bounds, or CLI11's one-line error naming the option.
CLI::Validator number(double lowest, double highest) {
    return {[=](std::string& text) { return engine::NumberText::check(text, lowest, highest); }, ""};
}

CLI::Validator wholeNumber(std::int64_t lowest, std::int64_t highest) {
    return {[=](std::string& text) { return engine::NumberText::checkInteger(text, lowest, highest); }, ""};
}

// Box numbers N[,N...]; nothing, with the reason, at the first that is not one.
std::optional<std::set<int>> parseMissList(const std::string& text, std::string& why) {
    std::set<int> boxes;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        if (item.empty()) continue;
        const auto box = engine::NumberText::parseInteger(item, 1, kMostBoxes, why);
        if (!box) return std::nullopt;
        boxes.insert(static_cast<int>(*box));
    }
    return boxes;
}

// WIDTHxHEIGHT in pixels.
std::optional<std::pair<int, int>> parseSize(const std::string& text, std::string& why) {
    const std::size_t x = text.find('x');
    const auto width = x == std::string::npos ? std::nullopt : engine::NumberText::parseInteger(text.substr(0, x), 64, 8192, why);
    const auto height = width ? engine::NumberText::parseInteger(text.substr(x + 1), 64, 8192, why) : std::nullopt;
    if (!height) {
        why = "\"" + text + "\" is not WIDTHxHEIGHT, each from 64 to 8192";
        return std::nullopt;
    }
    return std::pair{static_cast<int>(*width), static_cast<int>(*height)};
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Tonkerel, a piano rhythm game.\n\n"
                 "--headless runs the game without a window: the real play at a fixed step,\n"
                 "played by --bot, --autoplay or an --inputs script, writing a --report, the\n"
                 "recorded input (--record), what the mixer played (--wav) and pictures\n"
                 "(--screenshot FILE --at SECONDS). Without it the game opens its window."};
    // Every refused value is one line naming its option.
    app.failure_message([](const CLI::App*, const CLI::Error& e) { return "tonkerel: " + std::string(e.what()) + "\n"; });
    tonkerel::HeadlessOptions options;
    bool headless = false;
    std::string miss;
    app.add_flag("--headless", headless, "Run without a window, at a fixed step");
    bool fullscreen = false;
    bool software = false;
    app.add_flag("--fullscreen", fullscreen, "Open the window fullscreen (F11 toggles it)");
    app.add_flag("--software", software, "Draw with the software renderer");
    std::string size;
    app.add_option("--size", size, "Window size in pixels, WIDTHxHEIGHT (default 540x960)")
        ->check([](const std::string& text) {
            std::string why;
            return parseSize(text, why) ? std::string() : why;
        });
    app.add_option("--song", options.song, "Song id to play; without it the game opens on the main menu");
    app.add_option("--pick", options.pick, "Headless, from the menu: the bot plays this song of the list (default 1)")
        ->check(wholeNumber(1, kMostSongs));
    app.add_option("--seed", options.seed, "Random seed: lanes and bonus rows repeat for a seed")
        ->check(wholeNumber(0, std::numeric_limits<std::int64_t>::max()));
    app.add_option("--seconds", options.seconds, "Longest run in seconds of game time (at most a day)")
        ->check(number(0.001, kLongestRunSeconds));
    app.add_option("--fps", options.fps, "Frames per second of the fixed step")->check(number(1.0, 1000.0));
    app.add_flag("--autoplay", options.autoplay, "Every box plays itself at the bottom line");
    app.add_flag("--bot", options.bot, "A bot plays every box through the touch path");
    app.add_option("--bot-miss", miss, "Boxes (counted from 1 over the play) the bot leaves alone: N[,N...]")
        ->check([](const std::string& text) {
            std::string why;
            return parseMissList(text, why) ? std::string() : why;
        });
    std::string ads;
    app.add_option("--ads", ads, "What the built-in ad networks do: fill, nofill, skip or fail (default: settings.json)")
        ->check(CLI::IsMember({"fill", "nofill", "skip", "fail"}));
    std::string revive = "yes";
    app.add_option("--revive", revive, "The bot at the revival offer: yes (watch the ad), no, or timeout")
        ->check(CLI::IsMember({"yes", "no", "timeout"}));
    app.add_option("--inputs", options.inputs, "Play a script of timed touches and keys")->check(CLI::ExistingFile);
    app.add_option("--record", options.record, "Write the run's touches as a script");
    app.add_option("--import-replay", options.importReplay,
                   "Import a replay file (kept when it beats the song's best play) and watch it")
        ->check(CLI::ExistingFile);
    app.add_option("--report", options.report, "Write a JSON report of the run");
    app.add_option("--wav", options.wav, "Write what the mixer played as a WAV file");
    app.add_option("--data-dir", options.dataDir, "Data folder (default: $XDG_DATA_HOME/tonkerel)");
    app.add_option("--push-inbox", options.pushInbox,
                   "Headless: push messages from a file, one JSON message a line ({\"title\", \"body\", "
                   "\"data\", \"at\": seconds})")
        ->check(CLI::ExistingFile);
    app.add_flag("--notch", options.notch,
                 "Lay the menu out as on a phone with a notch (its safe area is 1125 x 2436's: try --size 1125x2436)");
    app.add_option("--pictures-dir", options.picturesDir,
                   "Where shared pictures are saved (default: your pictures folder; headless: DATA/Pictures)");
    std::string backend;
    app.add_option(
           "--backend", backend,
           "The game service's address, http(s)://HOST[:PORT], or \"\" to play offline (default: "
           "settings.json, else the shipped one; headless runs play offline without it). A data "
           "folder's first launch stays offline, as a new install does")
        ->check([](const std::string& text) -> std::string {
            return text.empty() || tonkerel::BackendSettings::isServiceUrl(text)
                       ? ""
                       : "http(s)://HOST[:PORT]";
        });
    std::vector<std::string> screenshotFiles;
    std::vector<double> screenshotTimes;
    app.add_option("--screenshot", screenshotFiles, "Write a PNG of the window (with --at; repeatable)");
    app.add_option("--at", screenshotTimes, "Seconds into the run of each --screenshot, in order")
        ->check(number(0.0, kLongestRunSeconds));
    bool printServiceAddress = false;
    app.add_flag("--print-backend", printServiceAddress,
                 "Print the game service's address the window would talk to (empty: none) and exit");
    app.add_flag("--quiet", options.quiet, "No summary line");
    app.add_flag("--verbose", options.verbose, "Information lines of the log on stderr too (the log file has them)");
    CLI11_PARSE(app, argc, argv);

    std::string why;
    if (const auto pixels = parseSize(size, why)) std::tie(options.width, options.height) = *pixels;
    if (!ads.empty()) options.ads = tonkerel::parseHouseAdBehaviour(ads);
    if (app.count("--backend")) options.backend = backend;
    options.revive = revive == "no"        ? tonkerel::ReviveChoice::No
                     : revive == "timeout" ? tonkerel::ReviveChoice::Timeout
                                           : tonkerel::ReviveChoice::Yes;
    tonkerel::WindowedOptions windowed;
    windowed.ads = options.ads;
    windowed.backend = options.backend;
    windowed.song = options.song;
    windowed.dataDir = options.dataDir;
    windowed.picturesDir = options.picturesDir;
    windowed.notch = options.notch;
    windowed.seed = app.count("--seed") ? options.seed : 0;
    windowed.fullscreen = fullscreen;
    windowed.width = options.width;
    windowed.height = options.height;
    windowed.forceSoftware = software;
    windowed.seconds = app.count("--seconds") ? options.seconds : 0.0;
    windowed.screenshotAtEnd = screenshotFiles.empty() ? "" : screenshotFiles.front();
    windowed.importReplay = options.importReplay;
    engine::Log::setConsoleLevel(options.verbose ? engine::LogLevel::Info : engine::LogLevel::Warning);
    if (printServiceAddress) return tonkerel::WindowedGame(windowed).printServiceAddress();
    if (!headless) return tonkerel::WindowedGame(windowed).run();
    if (screenshotFiles.size() != screenshotTimes.size()) {
        engine::Log::error("Each --screenshot needs its own --at");
        return 2;
    }
    for (std::size_t i = 0; i < screenshotFiles.size(); ++i) {
        options.screenshots.emplace_back(screenshotTimes[i], screenshotFiles[i]);
    }
    options.botMiss = parseMissList(miss, why).value_or(std::set<int>());
    if (!options.botMiss.empty()) options.bot = true;
    return tonkerel::HeadlessGame(options).run();
}
