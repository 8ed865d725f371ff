/*
 * Sends score and trophy reports and reads leaderboards through ServiceClient, with AnswerCheck
 * standing between an answer and the caller's callback. RequestBuilder makes the bodies, and a
 * callback moves into the lambda that send() keeps until the answer is handed out. A failed
 * request and an unsound answer end differently: sendHighScore() and the board reads through
 * readBoard() report the first with null, while an unsound answer calls nothing.
 */
#include "backend/score_requests.h"

#include <algorithm>
#include <climits>

#include "backend/answer_check.h"
#include "backend/request_builder.h"
#include "backend/service_client.h"
#include "backend/service_response.h"
#include "engine/core/log.h"
#include "protocol/wire.h"

namespace tonkerel {
namespace {

// Ranks are kept as int, so this bound makes the narrowing cast in readEntries() lossless.
constexpr std::int64_t kMaxRank = INT_MAX;
// Scores and trophies are at most 10^9 on the service; a bit of room for a later one.
constexpr std::int64_t kMaxScore = 1'000'000'000'000LL;
constexpr std::size_t kMaxNameLength = 256;

// The three ranks of a score answer, all in range and consistent with one another.
bool ranksAreSound(const nlohmann::json& scriptData) {
    AnswerCheck check("the rank answer");
    const nlohmann::json* outer = check.object(scriptData, protocol::kKeyData, true);
    const nlohmann::json* ranks = outer ? check.object(*outer, protocol::kKeyData, true) : nullptr;
    if (ranks) {
        const auto rank = check.integer(*ranks, "rank", 1, kMaxRank, true);
        // A last rank of 0 passes although the other two start at 1: rank 3 with last rank 0 of
        // 120 is sound, while rank 5 of 4 is a fault.
        const auto lastRank = check.integer(*ranks, "last_rank", 0, kMaxRank, true);
        const auto totalRank = check.integer(*ranks, "total_rank", 1, kMaxRank, true);
        // ok() comes first because the comparison dereferences the three optionals.
        if (check.ok() && (*rank > *totalRank || *lastRank > *totalRank))
            check.fault("rank " + std::to_string(*rank) + " and last rank " +
                        std::to_string(*lastRank) + " of " + std::to_string(*totalRank) +
                        " players");
    }
    return check.passed();
}

// A request for 0 rows becomes 1 and one for 500 becomes 100, the same limit the lists in the
// answers are held to.
int entryCountOf(int requested) {
    return std::clamp(requested, 1, ScoreRequests::kMaxEntryCount);
}

}  // namespace

// The pointer `onDone` gets refers into the response, which is gone once the callbacks have run,
// so a receiver copies what it wants to keep.
void ScoreRequests::sendHighScore(const std::string& songId, int score, int star,
                                  BackendClient::ScoreCallback onDone) {
    client_.send(RequestBuilder::updateHighScore(songId, score, star), 0,
                 [onDone = std::move(onDone)](const ServiceResponse& response) {
                     if (response.hasErrors) {
                         engine::Log::info("Error sendUserRequest");
                         if (onDone) onDone(nullptr);
                         return;
                     }
                     engine::Log::info("GS sendUserRequest");
                     if (!ranksAreSound(response.scriptData)) return;
                     if (onDone) onDone(&response.scriptData);
                 });
}

// `onDone` takes a reference and cannot carry a failure, so it is not called after an error or an
// unsound answer.
void ScoreRequests::getLeaderBoard(int type, DataCallback onDone) {
    client_.send(
        RequestBuilder::leaderboardByType(type), 0,
        [onDone = std::move(onDone)](const ServiceResponse& response) {
            if (response.hasErrors) {
                engine::Log::info("Error get leader board data...");
                return;
            }
            AnswerCheck check("the leaderboard answer");
            const nlohmann::json* data = check.dataObject(response);
            // The value itself is not used; the call is made for the fault it records when the
            // type is neither 0 nor 1.
            if (data) check.integer(*data, "leader_board_type", 0, 1, false);
            const nlohmann::json* entries =
                data ? check.objectList(*data, "entries", false, kMaxEntryCount) : nullptr;
            // readEntries() serves only as a check here: its parsed rows are dropped and the
            // callback gets the raw JSON. An answer without "entries" still passes.
            if (!check.passed() || (entries && !readEntries(*entries, "the leaderboard answer")))
                return;
            engine::Log::info("Leader board request...");
            if (onDone) onDone(*data);
        });
}

void ScoreRequests::sendTrophyLeaderBoard(int trophies, const std::string& country) {
    client_.send(RequestBuilder::trophies(trophies, country), 0,
                 [](const ServiceResponse& response) {
                     engine::Log::info(response.hasErrors ? "Error Saving trophy Data..."
                                                          : "Save trophy success");
                 });
}

void ScoreRequests::leaderboardTop(const std::string& board, int entryCount,
                                   BackendClient::LeaderboardCallback onDone) {
    readBoard(RequestBuilder::leaderboardData(board, entryCountOf(entryCount), {}, false),
              std::move(onDone));
}

void ScoreRequests::leaderboardAroundMe(const std::string& board, int entryCount,
                                        BackendClient::LeaderboardCallback onDone) {
    readBoard(RequestBuilder::aroundMeLeaderboard(board, entryCountOf(entryCount), {}, false),
              std::move(onDone));
}

// The rows are a list in the answer's body itself, not in its script data. `onDone` gets a pointer
// to a vector local to the lambda, valid only during the call.
void ScoreRequests::readBoard(const nlohmann::ordered_json& body,
                              BackendClient::LeaderboardCallback onDone) {
    client_.send(body, 0, [onDone = std::move(onDone)](const ServiceResponse& response) {
        if (response.hasErrors) {
            engine::Log::info("Error get leader board data...");
            if (onDone) onDone(nullptr);
            return;
        }
        AnswerCheck check("the leaderboard rows");
        const nlohmann::json* list =
            check.objectList(response.body, protocol::kKeyData, true, kMaxEntryCount);
        if (!check.passed()) return;
        std::optional<std::vector<LeaderboardEntry>> entries =
            readEntries(*list, "the leaderboard rows");
        if (!entries) return;
        engine::Log::info("Leader board request...");
        if (onDone) onDone(&*entries);
    });
}

// One unsound row rejects the whole list, so a caller never sees part of a board. The value_or()
// defaults let a row be read to its end; after a fault the loop stops before storing it.
std::optional<std::vector<LeaderboardEntry>> ScoreRequests::readEntries(const nlohmann::json& list,
                                                                        const std::string& what) {
    AnswerCheck check(what);
    std::vector<LeaderboardEntry> entries;
    for (const nlohmann::json& row : list) {
        LeaderboardEntry entry;
        entry.userId = check.text(row, "userId", true, kMaxNameLength).value_or("");
        entry.userName = check.text(row, "userName", false, kMaxNameLength).value_or("");
        entry.rank = static_cast<int>(check.integer(row, "rank", 1, kMaxRank, true).value_or(0));
        // A song's board counts a score, a trophy board trophies.
        const bool trophies = row.contains("trophies");
        // The presence of "trophies" decides, so a row with 40 trophies and a score of 900 counts
        // as 40.
        entry.score =
            check.integer(row, trophies ? "trophies" : "score", 0, kMaxScore, true).value_or(0);
        entry.country = check.text(row, "COUNTRY", false, kMaxNameLength).value_or("");
        if (check.ok() && entry.userId.empty()) check.fault("an entry has an empty \"userId\"");
        if (!check.ok()) break;
        entries.push_back(std::move(entry));
    }
    if (!check.passed()) return std::nullopt;
    return entries;
}

}  // namespace tonkerel
