// tonkerel: the game, in its window, or headless: the real scene at a fixed step, driven by a
// bot, a script or autoplay, with a report, the recorded input, the mixed sound and pictures.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <sstream>

#include "app/headless_game.h"
#include "app/windowed_game.h"
#include "backend/backend_settings.h"
#include "engine/core/log.h"

namespace {

std::set<int> parseMissList(const std::string& text) {
    std::set<int> boxes;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        if (!item.empty()) boxes.insert(std::stoi(item));
    }
    return boxes;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Tonkerel, a piano rhythm game.\n\n"
                 "--headless runs the game without a window: the real play at a fixed step,\n"
                 "played by --bot, --autoplay or an --inputs script, writing a --report, the\n"
                 "recorded input (--record), what the mixer played (--wav) and pictures\n"
                 "(--screenshot FILE --at SECONDS). Without it the game opens its window."};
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
        ->check([](const std::string& text) -> std::string {
            int w = 0, h = 0;
            char x = 0;
            return std::sscanf(text.c_str(), "%d%c%d", &w, &x, &h) == 3 && x == 'x' && w >= 64 && h >= 64 &&
                           w <= 8192 && h <= 8192
                       ? ""
                       : "WIDTHxHEIGHT, each from 64 to 8192";
        });
    app.add_option("--song", options.song, "Song id to play; without it the game opens on the main menu");
    app.add_option("--pick", options.pick, "Headless, from the menu: the bot plays this song of the list (default 1)")
        ->check(CLI::PositiveNumber);
    app.add_option("--seed", options.seed, "Random seed: lanes and bonus rows repeat for a seed");
    app.add_option("--seconds", options.seconds, "Longest run in seconds of game time")
        ->check(CLI::PositiveNumber);
    app.add_option("--fps", options.fps, "Frames per second of the fixed step")->check(CLI::Range(1.0, 1000.0));
    app.add_flag("--autoplay", options.autoplay, "Every box plays itself at the bottom line");
    app.add_flag("--bot", options.bot, "A bot plays every box through the touch path");
    app.add_option("--bot-miss", miss, "Boxes (counted from 1 over the play) the bot leaves alone: N[,N...]")
        ->check([](const std::string& text) -> std::string {
            for (char c : text) {
                if (!(std::isdigit(static_cast<unsigned char>(c)) || c == ',')) return "a list of box numbers";
            }
            return "";
        });
    std::string ads;
    app.add_option("--ads", ads, "What the built-in ad networks do: fill, nofill, skip or fail (default: settings.json)")
        ->check(CLI::IsMember({"fill", "nofill", "skip", "fail"}));
    std::string revive = "yes";
    app.add_option("--revive", revive, "The bot at the revival offer: yes (watch the ad), no, or timeout")
        ->check(CLI::IsMember({"yes", "no", "timeout"}));
    app.add_option("--inputs", options.inputs, "Play a script of timed touches and keys")->check(CLI::ExistingFile);
    app.add_option("--record", options.record, "Write the run's touches as a script");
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
    app.add_option("--at", screenshotTimes, "Seconds into the run of each --screenshot, in order");
    bool printServiceAddress = false;
    app.add_flag("--print-backend", printServiceAddress,
                 "Print the game service's address the window would talk to (empty: none) and exit");
    app.add_flag("--quiet", options.quiet, "No summary line");
    app.add_flag("--verbose", options.verbose, "Information lines of the log on stderr too (the log file has them)");
    CLI11_PARSE(app, argc, argv);

    if (!size.empty()) {
        char x = 0;
        std::sscanf(size.c_str(), "%d%c%d", &options.width, &x, &options.height);
    }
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
    options.botMiss = parseMissList(miss);
    if (!options.botMiss.empty()) options.bot = true;
    return tonkerel::HeadlessGame(options).run();
}
