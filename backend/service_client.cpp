/*
 * Signs request bodies, posts them and turns each outcome into a ServiceResponse. send() queues a
 * Pending that holds either a running transfer or a ready failure; advance() moves the transfers
 * on, deals with the availability check and lets deliverFinished() call back for what is done.
 * Credentials must be set before any request, and a session token before any but the login and
 * registration. Availability is only reported: send() does not consult it.
 */
#include "backend/service_client.h"

#include <algorithm>
#include <chrono>
#include <string_view>

#include "engine/core/log.h"
#include "engine/platform/web_request.h"
#include "framework/json_util.h"
#include "protocol/request_signature.h"
#include "protocol/wire.h"

namespace tonkerel {
namespace {

std::string header(std::string_view name, std::string_view value) {
    std::string line(name);
    line += ": ";
    line += value;
    return line;
}

std::string protocolHeader() {
    return header(protocol::kHeaderProtocol, std::to_string(protocol::kVersion));
}

// This is wall-clock time, unlike the frame clock that advance() is given for its schedule.
std::string unixSeconds() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(now).count());
}

bool isLogin(std::string_view requestType) {
    return requestType == protocol::kAuthenticationRequest ||
           requestType == protocol::kRegistrationRequest;
}

// The view points into the request's own buffer and must not outlive the request.
std::string_view textOf(const engine::WebRequest& request) {
    const std::vector<std::uint8_t>& bytes = request.bytes();
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The answer's JSON object, or nothing when it has none.
std::optional<nlohmann::json> objectOf(const engine::WebRequest& request) {
    nlohmann::json parsed;
    if (!JsonUtil::TryParse(textOf(request), parsed) || !parsed.is_object()) return std::nullopt;
    return parsed;
}

// A caller's text may hold broken UTF-8; it goes out with replacement characters instead of
// stopping the request with an exception.
std::string dumpBody(const nlohmann::ordered_json& body) {
    return body.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// "LogEventRequest UDR update_high_score": the request type, its event code and, for "UDR",
// the operation its flag names.
std::string nameOf(const nlohmann::ordered_json& body) {
    const auto textAt = [&body](std::string_view key) -> std::string {
        const auto it = body.find(key);
        return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    if (!body.is_object()) return "?";
    std::string name = textAt(protocol::kKeyRequestType);
    if (name.empty()) name = "?";
    const std::string event = textAt(protocol::kKeyEventKey);
    if (event.empty()) return name;
    name += ' ' + event;
    const auto data = body.find(protocol::kKeyData);
    // An ordered_json object keeps insertion order, so begin() is the key that was put in first.
    // The empty() test guards it, since an empty object has no first key.
    if (event == protocol::kEventUdr && data != body.end() && data->is_object() && !data->empty())
        name += ' ' + data->begin().key();
    return name;
}

}  // namespace

ServiceClient::ServiceClient(std::string baseUrl) : baseUrl_(std::move(baseUrl)) {
    web_.setConnectTimeout(kConnectTimeoutSeconds);
    web_.setMaxBodyBytes(kMaxAnswerBytes);
    // Room for the requests of a busy moment, so a frame that finishes one does not grow these.
    pending_.reserve(16);
    finished_.reserve(16);
}

// The web client cancels what is still in flight; no callback runs after this.
ServiceClient::~ServiceClient() = default;

// The pair is read when a request is sent, so a change affects later requests and leaves those in
// flight as signed.
void ServiceClient::setCredentials(std::string apiKey, std::string apiSecret) {
    apiKey_ = std::move(apiKey);
    apiSecret_ = std::move(apiSecret);
}

// The transfers move first, so whatever completes in this frame is seen in it. A check that
// finishes sets its next time ahead of `nowSeconds`, so the following line does not start another
// at once. Holding checks stops new ones only; one already out is still finished.
void ServiceClient::advance(double nowSeconds) {
    if (!enabled_) return;
    web_.advance();
    if (availabilityCheck_ && availabilityCheck_->isDone()) finishAvailabilityCheck(nowSeconds);
    if (checksOn_ && !availabilityCheck_ && nowSeconds >= nextCheckAt_) startAvailabilityCheck();
    if (!pending_.empty() && !answersHeld_) deliverFinished();
}

void ServiceClient::startAvailabilityCheck() {
    setTimeout(kAvailabilityTimeoutMs);
    availabilityCheck_ =
        web_.send("GET", baseUrl_ + std::string(protocol::kPathAvailable), "", {protocolHeader()});
}

// The time-out is a setting of the shared web client, so both senders set it right before their
// web_.send(). With a cap of 1500 ms, the default 20000 ms becomes 1.5 s.
void ServiceClient::setTimeout(int ms) {
    web_.setTimeout(std::min(ms, timeoutCapMs_) / 1000.0);
}

// Failures in a row are followed by waits of 2, 4, 8, 16, 32 and then 60 seconds; one success puts
// the first wait back to 2. The check is released before the observer runs, so busy() no longer
// counts it there.
void ServiceClient::finishAvailabilityCheck(double nowSeconds) {
    const std::optional<std::string> problem = availabilityProblem(*availabilityCheck_);
    availabilityCheck_.reset();
    available_ = !problem;
    if (available_) {
        retrySeconds_ = kFirstRetrySeconds;
        nextCheckAt_ = nowSeconds + kRecheckSeconds;
    } else {
        nextCheckAt_ = nowSeconds + retrySeconds_;
        retrySeconds_ = std::min(retrySeconds_ * 2.0, kLongestRetrySeconds);
    }
    // `toldAvailable_` starts empty and an empty optional equals neither value, so the first check
    // is told whatever its result.
    if (toldAvailable_ == available_) return;
    toldAvailable_ = available_;
    if (onAvailabilityChanged) onAvailabilityChanged(available_);
    if (available_) {
        engine::Log::info("Backend: the game service at " + baseUrl_ + " is available");
    } else {
        engine::Log::info("Backend: the game service at " + baseUrl_ + " is not available (" +
                          *problem + "); asking again later");
    }
}

std::optional<std::string> ServiceClient::availabilityProblem(
    const engine::WebRequest& request) const {
    if (request.hasError()) return request.error();
    const std::optional<nlohmann::json> answer = objectOf(request);
    if (!answer) return "the answer is not a JSON object";
    const auto flag = answer->find(protocol::kKeyAvailable);
    if (flag == answer->end() || !flag->is_boolean() || !flag->get<bool>())
        return "the service does not say it is available";
    // A server that no longer speaks our version cannot take our requests.
    const auto oldest = answer->find("oldestProtocol");
    // A missing "oldestProtocol" is accepted; one that is present must be an integer no greater
    // than our version.
    if (oldest != answer->end() &&
        (!oldest->is_number_integer() || oldest->get<std::int64_t>() > protocol::kVersion))
        return "the service no longer speaks protocol " + std::to_string(protocol::kVersion);
    return std::nullopt;
}

// The reasons are tried in order and the first one is given. A body without a readable request
// type counts as "?", which is no login and so needs a session.
std::optional<std::string> ServiceClient::refusal(const std::string& requestType,
                                                  std::size_t bodySize) const {
    if (apiKey_.empty() || apiSecret_.empty()) return "no API key is set";
    if (!isLogin(requestType) && authToken_.empty()) return "not logged in";
    if (bodySize > protocol::kMaxBodyBytes) return "the request is over 1 MB";
    return std::nullopt;
}

// The timestamp and nonce go into the signature and the headers as the same strings, so each is
// made once here. `body` must be the exact text that is posted.
std::vector<std::string> ServiceClient::signedHeaders(const std::string& body) const {
    const std::string timestamp = unixSeconds();
    const std::string nonce = protocol::RequestSignature::newNonce();
    const std::string signature = protocol::RequestSignature::sign(
        apiSecret_, "POST", protocol::kPathRequest, timestamp, nonce, body);
    std::vector<std::string> headers = {
        "Content-Type: application/json",      protocolHeader(),
        header(protocol::kHeaderKey, apiKey_), header(protocol::kHeaderTimestamp, timestamp),
        header(protocol::kHeaderNonce, nonce), header(protocol::kHeaderSignature, signature),
    };
    if (!authToken_.empty())
        headers.push_back(header(protocol::kHeaderAuthorization,
                                 std::string(protocol::kBearerPrefix) + authToken_));
    return headers;
}

// While the client is off the callback runs inside this call; a refused request is queued and
// answered by a later advance(), so a caller has to cope with both.
std::shared_ptr<const engine::WebRequest> ServiceClient::send(const nlohmann::ordered_json& body,
                                                              int timeoutMs, Callback onAnswer) {
    const auto type = body.is_object() ? body.find(protocol::kKeyRequestType) : body.end();
    std::string requestType =
        type != body.end() && type->is_string() ? type->get<std::string>() : "?";
    if (!enabled_) {
        if (onAnswer) onAnswer(failure("the backend client is off"));
        return nullptr;
    }
    // The body is turned into text once, and the same text is measured, signed and posted; a
    // second dump made elsewhere could differ from what was signed.
    const std::string text = dumpBody(body);
    Pending pending{nullptr, std::nullopt, std::move(onAnswer), std::move(requestType),
                    nameOf(body)};
    if (std::optional<std::string> why = refusal(pending.requestType, text.size())) {
        pending.failure = failure(*why);
    } else {
        setTimeout(timeoutMs > 0 ? timeoutMs : kDefaultTimeoutMs);
        pending.request = web_.send("POST", baseUrl_ + std::string(protocol::kPathRequest), text,
                                    signedHeaders(text));
    }
    // Copied before `pending` is moved into the queue, which would leave its pointer null.
    std::shared_ptr<const engine::WebRequest> request = pending.request;
    pending_.push_back(std::move(pending));
    return request;
}

void ServiceClient::deliverFinished() {
    // Compacts in place: a frame in which nothing finished only reads.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < pending_.size(); ++i) {
        Pending& pending = pending_[i];
        // `failure` is tested first because a refused request has no transfer to ask.
        if (pending.failure || pending.request->isDone()) {
            finished_.push_back(std::move(pending));
        } else {
            // With A and C done and B in flight, A and C go to `finished_`, B moves from index 1
            // to 0 and `kept` ends at 1, so the erase below drops the two emptied places. The
            // order of sending is kept in both lists.
            if (kept != i) pending_[kept] = std::move(pending);
            ++kept;
        }
    }
    if (finished_.empty()) return;
    // The queue is cut before any callback runs, so a request sent from a callback is appended to
    // a consistent list and waits for the next advance().
    pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(kept), pending_.end());
    for (Pending& done : finished_) {
        ServiceResponse response =
            done.failure ? std::move(*done.failure) : readAnswer(*done.request);
        if (response.hasErrors)
            engine::Log::info("Backend: " + done.name + " failed: " + response.errors.dump());
        if (onAnswered) onAnswered(done.name, response);
        if (done.onAnswer) done.onAnswer(response);
    }
    finished_.clear();
}

ServiceResponse ServiceClient::failure(std::string message) {
    ServiceResponse response;
    response.hasErrors = true;
    response.errors = {{protocol::kKeyError, {{"message", std::move(message)}}}};
    return response;
}

// Every failure leaves with `hasErrors` set and `errors` filled, whether it came from the service,
// the transport or the shape of the answer. A missing scriptData is no failure.
ServiceResponse ServiceClient::readAnswer(const engine::WebRequest& request) {
    std::optional<nlohmann::json> answer = objectOf(request);
    ServiceResponse response;
    if (request.hasError()) {
        // The service words its refusals as {"error": {...}}; anything else is the transport's.
        const bool worded = answer && answer->contains(protocol::kKeyError);
        response = worded ? ServiceResponse{true, std::move(*answer)} : failure(request.error());
    } else if (!answer) {
        response = failure("the answer is not a JSON object");
    } else if (const auto data = answer->find(protocol::kKeyScriptData);
               data != answer->end() && !data->is_object()) {
        response = failure("the answer's scriptData is not an object");
    } else {
        // The script data is moved out before the rest becomes `body`, so it is to be read from
        // `scriptData`; its place in `body` is left null.
        if (const auto data = answer->find(protocol::kKeyScriptData); data != answer->end())
            response.scriptData = std::move(*data);
        response.body = std::move(*answer);
    }
    // Set last because the failure branches replace the whole response, which would wipe an
    // earlier status.
    response.status = request.statusCode();
    return response;
}

}  // namespace tonkerel
