// The game service's sign-in as the player sees it: told of a wait only while a login is still
// under way, and of every answer after the caller has it.
#include "backend/backend_game_service.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/backend_client.h"

namespace {

// Answers a sign-in at once, or keeps it until the test answers.
class HeldSignIn : public tonkerel::BackendClient {
public:
    void sendHighScore(const std::string&, int, int, ScoreCallback) override {}
    void RQGetNewSongData(const std::string&, DoneCallback) override {}
    void signIn(DoneCallback onDone) override {
        if (answerAtOnce) {
            onDone(true);
        } else {
            held.push_back(std::move(onDone));
        }
    }
    bool answerAtOnce = true;
    std::vector<DoneCallback> held;
};

TEST(BackendGameServiceTest, ASignInTellsOfItsWaitOnlyWhileALoginIsUnderWayAndOfEveryAnswer) {
    HeldSignIn backend;
    tonkerel::BackendGameService service(&backend);
    std::vector<std::string> seen;
    service.onSignInWaiting = [&] { seen.push_back("waiting"); };
    service.onSignInAnswer = [&](bool ok) { seen.push_back(ok ? "answer yes" : "answer no"); };
    auto caller = [&](bool ok) { seen.push_back(ok ? "caller yes" : "caller no"); };

    service.authenticate(caller);
    EXPECT_EQ(seen, (std::vector<std::string>{"caller yes", "answer yes"}));

    seen.clear();
    backend.answerAtOnce = false;
    service.authenticate(caller);
    EXPECT_EQ(seen, std::vector<std::string>{"waiting"});
    backend.held.front()(false);
    EXPECT_EQ(seen, (std::vector<std::string>{"waiting", "caller no", "answer no"}));

    seen.clear();
    tonkerel::BackendGameService none(nullptr);
    none.onSignInWaiting = service.onSignInWaiting;
    none.onSignInAnswer = service.onSignInAnswer;
    none.authenticate(caller);
    EXPECT_EQ(seen, (std::vector<std::string>{"caller no", "answer no"})) << "no backend";
}

}  // namespace
