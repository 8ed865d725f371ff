// Counts application launches and song plays in the preferences store ("number_time_play_game",
// "number_time_play_song"). Static and stateless: the store is the only state. The ad pacing
// reads the play count. Depends on ProgressStore.
#pragma once

namespace tonkerel {

class PlayCounter {
public:
    static void setNumberTimePlayGame(int n);
    static int getNumberTimePlayGame();
    static void increaseNumberTimePlayGame();

    static void setNumberTimePlaySong(int n);
    static int getNumberTimePlaySong();
    // Each start or restart of a song.
    static void increaseNumberTimePlaySong();
};

}  // namespace tonkerel
