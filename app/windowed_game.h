// The game in its window: the play field on screen, the mouse, touches and the lane keys to
// play it, the sound card for its notes. Until the menus exist a play starts on the first song
// (or the one asked for); after a game over the song is set up again for another try.
#pragma once

#include <string>

namespace tonkerel {

struct WindowedOptions {
    std::string song;
    std::string dataDir;
    std::uint64_t seed = 0;  // 0: a new seed every launch
    bool fullscreen = false;
    int width = 540;
    int height = 960;
    bool forceSoftware = false;
    // Stop after this many seconds (0: until the window closes); for tests under Xvfb.
    double seconds = 0.0;
    std::string screenshotAtEnd;
};

class WindowedGame {
public:
    explicit WindowedGame(WindowedOptions options) : options_(std::move(options)) {}
    int run();

private:
    WindowedOptions options_;
};

}  // namespace tonkerel
