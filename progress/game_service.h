// The platform game service as the hub sees it: signing the player in, which answers with a
// success flag, and the leaderboard screen. An implementation that cannot reach any service
// answers false, so the leaderboard button starts a sign-in instead, as it must.
#pragma once

#include <functional>

namespace tonkerel {

class GameService {
public:
    virtual ~GameService() = default;
    virtual void authenticate(std::function<void(bool signedIn)> onDone) = 0;
    virtual void showLeaderboard() = 0;
};

}  // namespace tonkerel
