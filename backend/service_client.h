// The game's connection to its backend service: signed JSON requests over the engine's web
// requests, the session token of the login, and the availability check the login waits for.
// Nothing here waits on the network: requests stay in flight across frames and each answer is
// handed to its callback from advance(), once a frame, on the main thread. A request that
// fails is answered with the error flag once; it is never sent again. Depends on
// engine::WebClient, the wire names and the request signature of protocol/, and JsonUtil.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "backend/service_response.h"
#include "engine/platform/web_client.h"

namespace engine {
class WebRequest;
}

namespace tonkerel {

class ServiceClient {
public:
    using Callback = std::function<void(const ServiceResponse&)>;

    // The time a request may take when its sender gives none.
    static constexpr int kDefaultTimeoutMs = 20000;
    static constexpr int kAvailabilityTimeoutMs = 5000;
    static constexpr double kConnectTimeoutSeconds = 5.0;
    // An answer past this is cut off and counts as failed, so no answer can swell memory.
    static constexpr std::size_t kMaxAnswerBytes = 8u * 1024u * 1024u;
    // An unreachable service is asked again after 2 s, then after twice as long each time up to
    // a minute: each failed check leaves a warning in the log. A reachable one once a minute.
    static constexpr double kFirstRetrySeconds = 2.0;
    static constexpr double kLongestRetrySeconds = 60.0;
    static constexpr double kRecheckSeconds = 60.0;

    // `baseUrl`: "http(s)://host[:port]" (BackendSettings::isServiceUrl).
    explicit ServiceClient(std::string baseUrl);
    ~ServiceClient();
    ServiceClient(const ServiceClient&) = delete;
    ServiceClient& operator=(const ServiceClient&) = delete;

    const std::string& baseUrl() const { return baseUrl_; }
    // The API key pair every request is signed with.
    void setCredentials(std::string apiKey, std::string apiSecret);
    const std::string& apiKey() const { return apiKey_; }
    // The login's session; requests other than the login itself need one.
    void setAuthToken(std::string token) { authToken_ = std::move(token); }
    bool hasSession() const { return !authToken_.empty(); }

    // While off, nothing is checked and every request fails at once, inside the call, the way
    // the offline client answers. Off until switched on.
    void setEnabled(bool on) { enabled_ = on; }
    bool enabled() const { return enabled_; }
    // True while the last availability check succeeded.
    bool available() const { return available_; }
    // Availability checks may be held (during a play, which must not allocate); a check due
    // meanwhile runs once they resume.
    void setAvailabilityChecks(bool on) { checksOn_ = on; }
    // Finished answers may be kept back (during a play: reading one allocates); the transfers
    // still move on, and what finished meanwhile is handed out once they are let through.
    void setAnswersHeld(bool held) { answersHeld_ = held; }

    // Once a frame: moves the transfers on, runs the availability check when it is due and
    // hands every finished request to its callback. `nowSeconds`: the real-time frame clock.
    void advance(double nowSeconds);

    // Holds every time-out to at most this, the availability check's too (tests, and a game
    // that would rather give up sooner).
    void setTimeoutCap(int ms) { timeoutCapMs_ = ms > 0 ? ms : timeoutCapMs_; }

    // Sends a request body (it carries its "requestType"). `timeoutMs` 0 or less: the default.
    // Returns the transfer, whose progress tells how far the answer has come; null when the
    // request never went out (its failure is on its way to `onAnswer` already).
    std::shared_ptr<const engine::WebRequest> send(const nlohmann::ordered_json& body,
                                                   int timeoutMs, Callback onAnswer);
    std::size_t inFlight() const { return pending_.size(); }
    // A request or an availability check is out and not yet handed back.
    bool busy() const { return !pending_.empty() || availabilityCheck_ != nullptr; }
    // Blocks until every transfer has finished or `seconds` have passed; the answers are still
    // handed out by the next advance(). Only for a run that keeps its own clock (headless):
    // the game never waits on the network.
    bool waitForTransfers(double seconds) { return web_.waitAll(seconds); }

    // Observers: each answer as it is handed out, with the request's name ("LogEventRequest
    // UDR update_high_score"), and each change of availability.
    std::function<void(const std::string& request, const ServiceResponse& response)> onAnswered;
    std::function<void(bool available)> onAvailabilityChanged;

private:
    struct Pending {
        std::shared_ptr<engine::WebRequest> request;
        // Set for a request that never went out.
        std::optional<ServiceResponse> failure;
        Callback onAnswer;
        std::string requestType;
        // The request type with its event code and operation, for the log and the observer.
        std::string name;
    };

    std::vector<std::string> signedHeaders(const std::string& body) const;
    // Why the request cannot go out, or nothing.
    std::optional<std::string> refusal(const std::string& requestType, std::size_t bodySize) const;
    void startAvailabilityCheck();
    void finishAvailabilityCheck(double nowSeconds);
    void setTimeout(int ms);
    std::optional<std::string> availabilityProblem(const engine::WebRequest& request) const;
    void deliverFinished();
    static ServiceResponse failure(std::string message);
    static ServiceResponse readAnswer(const engine::WebRequest& request);

    engine::WebClient web_;
    std::string baseUrl_;
    std::string apiKey_;
    std::string apiSecret_;
    std::string authToken_;
    bool enabled_ = false;
    bool checksOn_ = true;
    bool answersHeld_ = false;
    bool available_ = false;
    // The state the log last told, so a check that changes nothing stays out of the log.
    std::optional<bool> toldAvailable_;
    std::shared_ptr<engine::WebRequest> availabilityCheck_;
    int timeoutCapMs_ = kDefaultTimeoutMs * 10;
    double nextCheckAt_ = 0.0;
    double retrySeconds_ = kFirstRetrySeconds;
    std::vector<Pending> pending_;
    // Reused each frame: finished requests are moved here before their callbacks run, since a
    // callback may send the next request.
    std::vector<Pending> finished_;
};

}  // namespace tonkerel
