// What the piano's clips cost: for every shipped song, how many keys its play holds, their
// memory and how long reading them takes when the level loads; then the whole keyboard at once
// (the free piano's worst case). Prints its figures; nothing is asserted.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/shipped_levels.h"
#include "bench/bot_play.h"
#include "gameplay/level_data.h"
#include "gameplay/level_sequencer.h"
#include "gameplay/note_player.h"

namespace {

struct LevelFigure {
    std::string id;
    int keys = 0;
    double mib = 0.0;
    double ms = 0.0;
};

double mib(std::size_t bytes) {
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

int heldKeys(const tonkerel::NotePlayer& notes) {
    return static_cast<int>(std::count_if(notes.pianoClips.begin(), notes.pianoClips.end(),
                                          [](const auto& clip) { return clip != nullptr; }));
}

void print(const char* label, const LevelFigure& f) {
    std::printf("%-8s %-44s %2d keys %6.2f MiB  read in %6.2f ms\n", label, f.id.c_str(), f.keys,
                f.mib, f.ms);
}

}  // namespace

int main() {
    bench::BotPlay play;
    // The first frame starts the scene: the menus' keys are read, no level yet.
    play.engine().runFrame(static_cast<float>(bench::BotPlay::kStep));
    tonkerel::NotePlayer& notes = play.controller().notePlayer();
    std::printf("menus (button melody and fail sound): %d keys %.2f MiB\n", heldKeys(notes),
                mib(notes.clipBytes()));

    const tonkerel::ShippedLevels levels(play.engine().resources());
    const tonkerel::LevelData none;
    std::vector<LevelFigure> figures;
    for (const std::string& id : levels.ids()) {
        if (!play.controller().initGame(id) || !play.controller().sequencer) continue;
        // Back to the fail sound's key alone, so the level's keys are read from the disk cache.
        notes.loadLevelKeys(none);
        const auto started = std::chrono::steady_clock::now();
        notes.loadLevelKeys(play.controller().sequencer->levelData);
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - started;
        figures.push_back({id, heldKeys(notes), mib(notes.clipBytes()), took.count()});
    }
    if (figures.empty()) {
        std::printf("no level loaded\n");
        return 1;
    }
    std::sort(figures.begin(), figures.end(),
              [](const LevelFigure& a, const LevelFigure& b) { return a.mib < b.mib; });
    std::printf("a play holds, over %zu songs:\n", figures.size());
    print("least", figures.front());
    print("median", figures[figures.size() / 2]);
    print("most", figures.back());

    notes.loadLevelKeys(none);
    const auto started = std::chrono::steady_clock::now();
    for (int key = 21; key <= 108; ++key)
        notes.clipFor(key);
    notes.clipFor(20);
    const std::chrono::duration<double, std::milli> took =
        std::chrono::steady_clock::now() - started;
    std::printf("all 88 keys and the fallback: %d keys %.2f MiB, read in %.1f ms\n",
                heldKeys(notes), mib(notes.clipBytes()), took.count());
    return 0;
}
