// The score report of every play, answered with the player's ranks, and the leaderboards: the
// trophy boards by type, the trophy report, and the rows of any board (its top, or around the
// player). Depends on ServiceClient, RequestBuilder and AnswerCheck.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "backend/backend_client.h"

namespace tonkerel {

class ServiceClient;

class ScoreRequests {
public:
    using DataCallback = std::function<void(const nlohmann::json& data)>;

    static constexpr int kMaxEntryCount = 100;

    explicit ScoreRequests(ServiceClient& client) : client_(client) {}

    // "update_high_score"; `onDone` gets the whole script data, or null after an error. An
    // answer whose ranks are missing or absurd is dropped.
    void sendHighScore(const std::string& songId, int score, int star,
                       BackendClient::ScoreCallback onDone);
    // "LBC": the script data's "data" object.
    void getLeaderBoard(int type, DataCallback onDone);
    // "TLB", with an empty city.
    void sendTrophyLeaderBoard(int trophies, const std::string& country);
    void leaderboardTop(const std::string& board, int entryCount,
                        BackendClient::LeaderboardCallback onDone);
    void leaderboardAroundMe(const std::string& board, int entryCount,
                             BackendClient::LeaderboardCallback onDone);

    // The rows of a leaderboard answer, or nothing (logged) when one of them is unsound.
    static std::optional<std::vector<LeaderboardEntry>> readEntries(const nlohmann::json& list,
                                                                    const std::string& what);

private:
    void readBoard(const nlohmann::ordered_json& body, BackendClient::LeaderboardCallback onDone);

    ServiceClient& client_;
};

}  // namespace tonkerel
