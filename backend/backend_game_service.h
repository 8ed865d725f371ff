// The game service of this game: the player signs in through the backend client, and the
// leaderboard opens the game's own leaderboard screen. With no backend to sign in to, every
// sign-in fails, and says why once. The hooks let the player see a sign-in wait and end.
#pragma once

#include <functional>

#include "progress/game_service.h"

namespace tonkerel {

class BackendClient;

class BackendGameService : public GameService {
public:
    explicit BackendGameService(BackendClient* backend) : backend_(backend) {}
    void setBackend(BackendClient* backend) { backend_ = backend; }

    // Opens the leaderboard screen once signed in.
    std::function<void()> openLeaderboardScreen;
    // Told when a sign-in does not answer at once (a login is still under way), and of every
    // answer.
    std::function<void()> onSignInWaiting;
    std::function<void(bool signedIn)> onSignInAnswer;

    void authenticate(std::function<void(bool signedIn)> onDone) override;
    void showLeaderboard() override;

private:
    BackendClient* backend_;
    bool waiting_ = false;
};

}  // namespace tonkerel
