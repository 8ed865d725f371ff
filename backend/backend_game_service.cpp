/*
 * Passes a sign-in on to the backend client and gives its answer to the caller first, then to the
 * hook.
 */
#include "backend/backend_game_service.h"

#include "backend/backend_client.h"
#include "engine/core/log.h"

namespace tonkerel {

void BackendGameService::authenticate(std::function<void(bool signedIn)> onDone) {
    auto answer = [this, onDone = std::move(onDone)](bool signedIn) {
        waiting_ = false;
        if (onDone) onDone(signedIn);
        if (onSignInAnswer) onSignInAnswer(signedIn);
    };
    // Set before signIn, which may answer inside the call: no waiting notice then follows.
    waiting_ = true;
    if (!backend_) {
        answer(false);
        return;
    }
    backend_->signIn(std::move(answer));
    if (waiting_ && onSignInWaiting) onSignInWaiting();
}

void BackendGameService::showLeaderboard() {
    if (openLeaderboardScreen) openLeaderboardScreen();
}

}  // namespace tonkerel
