// A bot play while the disk is kept busy (large synced writes beside the store), with the
// progress the game writes in the middle of play made inside a frame once a second: a song
// start's play counter, and a game over's best score, stars and diamonds. Prints the spread of
// frame times for the frames that write and for the others; the worst frame that writes shows
// whether a frame waited for the disk. Goal: it does not, so the worst frame that writes is no
// worse than the worst of the others. Arguments: seconds of play (default 60).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "bench/bot_play.h"
#include "bench/support/busy_disk.h"
#include "progress/play_counter.h"

namespace {

struct Spread {
    double p50 = 0, p99 = 0, max = 0;
};

Spread spreadOf(std::vector<double> micros) {
    if (micros.empty()) return {};
    std::sort(micros.begin(), micros.end());
    const auto at = [&](double fraction) {
        return micros[static_cast<std::size_t>(fraction * static_cast<double>(micros.size() - 1))];
    };
    return {at(0.5), at(0.99), micros.back()};
}

}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    bench::BotPlay play;
    play.start();
    for (int i = 0; i < 60 * 10; ++i) play.frame();

    tonkerel::GameDataManager& hub = *play.field.hub;
    const std::string songId = "bench-song";
    std::vector<double> writing;
    std::vector<double> others;
    bench::BusyDisk disk(std::filesystem::temp_directory_path());
    const auto started = std::chrono::steady_clock::now();
    for (int frame = 0; frame < seconds * 60; ++frame) {
        const bool writes = frame % 60 == 30;
        const auto begin = std::chrono::steady_clock::now();
        if (writes) {
            tonkerel::PlayCounter::increaseNumberTimePlaySong();
            hub.saveHighScore(songId, frame);
            hub.saveHighScoreStar(songId, 1 + frame % 3);
            hub.addDiamond(1);
        }
        play.frame();
        const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - begin;
        (writes ? writing : others).push_back(took.count());
    }
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const Spread w = spreadOf(writing);
    const Spread o = spreadOf(others);
    std::printf("busy disk: %.0f MB/s written and synced beside the store\n",
                static_cast<double>(disk.megabytesWritten()) / elapsed);
    std::printf("frames that write progress (%zu): p50 %.0f us, p99 %.0f us, worst %.0f us\n",
                writing.size(), w.p50, w.p99, w.max);
    std::printf("other frames (%zu):              p50 %.0f us, p99 %.0f us, worst %.0f us\n",
                others.size(), o.p50, o.p99, o.max);
    return 0;
}
