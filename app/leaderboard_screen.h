// The ranks screen laid out in code: a full-screen panel over the menu with a header (the title
// and the close control "ButtonCloseRanks"), three tabs ("ButtonRanksSong", "ButtonRanksWorld",
// "ButtonRanksCountry"), the board's name with the song's arrows ("ButtonRanksPrevSong",
// "ButtonRanksNextSong"), the best rows, the rows around the player under "Around you", the
// board's message in the middle, and "ButtonRefreshRanks" at the bottom. The controls carry
// those names so scripts can tap them. Built hidden; the game service opens it once the player
// is signed in, and says on a toast how a sign-in goes. Depends on the engine's UI,
// LeaderboardController, RankInfoRow and BackendGameService.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "screens/leaderboard_controller.h"

namespace engine {
class Button;
class GameObject;
class Toggle;
}  // namespace engine

namespace tonkerel {

class BackendGameService;

struct LeaderboardScreen {
    static constexpr const char* kTitle = "Ranks";
    static constexpr const char* kCloseName = "ButtonCloseRanks";
    static constexpr const char* kRefreshName = "ButtonRefreshRanks";
    static constexpr const char* kPreviousSongName = "ButtonRanksPrevSong";
    static constexpr const char* kNextSongName = "ButtonRanksNextSong";
    // In the order of LeaderboardController::Board.
    static constexpr std::array<const char*, 3> kTabNames{"ButtonRanksSong", "ButtonRanksWorld",
                                                          "ButtonRanksCountry"};

    engine::GameObject* root = nullptr;
    LeaderboardController* controller = nullptr;
    engine::Button* close = nullptr;
    engine::Button* refresh = nullptr;
    engine::Button* previousSong = nullptr;
    engine::Button* nextSong = nullptr;
    std::array<engine::Toggle*, 3> tabs{};

    // Laid out under `canvas` as "LeaderboardScreen", hidden, its controls wired to the
    // controller; the services must outlive it.
    static LeaderboardScreen build(engine::GameObject& canvas,
                                   const LeaderboardController::Services& services);
    // Opens the screen from the game service once signed in, and shows each sign-in's wait
    // and answer with `toast`.
    void attach(BackendGameService& service, std::function<void(const std::string&)> toast) const;
};

}  // namespace tonkerel
