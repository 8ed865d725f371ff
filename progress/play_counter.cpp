#include "progress/play_counter.h"

#include <algorithm>

#include "progress/progress_store.h"

namespace tonkerel {
namespace {

constexpr const char* kTimePlayGame = "number_time_play_game";
constexpr const char* kTimePlaySong = "number_time_play_song";

// A negative count can only be damage; counting starts again from zero.
int readCount(const char* key) {
    return std::max(0, ProgressStore::current().getInt(key, 0));
}

}  // namespace

void PlayCounter::setNumberTimePlayGame(int n) {
    ProgressStore::current().setInt(kTimePlayGame, n);
}
int PlayCounter::getNumberTimePlayGame() {
    return readCount(kTimePlayGame);
}
void PlayCounter::increaseNumberTimePlayGame() {
    setNumberTimePlayGame(ProgressStore::saturatingAdd(getNumberTimePlayGame(), 1));
}

void PlayCounter::setNumberTimePlaySong(int n) {
    ProgressStore::current().setInt(kTimePlaySong, n);
}
int PlayCounter::getNumberTimePlaySong() {
    return readCount(kTimePlaySong);
}
void PlayCounter::increaseNumberTimePlaySong() {
    setNumberTimePlaySong(ProgressStore::saturatingAdd(getNumberTimePlaySong(), 1));
}

}  // namespace tonkerel
