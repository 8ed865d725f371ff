#include "tests/server/support/service_client.h"

#include <chrono>

#include "protocol/request_signature.h"
#include "protocol/wire.h"

namespace testsupport {

namespace p = tonkerel::protocol;

ServiceClient::ServiceClient(uint16_t port, std::string key, std::string secret)
    : http_("127.0.0.1", port), key_(std::move(key)), secret_(std::move(secret)) {
    http_.set_keep_alive(true);
    http_.set_tcp_nodelay(true);
    http_.set_read_timeout(30, 0);
    clock = [] {
        return std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    };
}

namespace {
ServiceAnswer answerOf(const httplib::Result& result) {
    ServiceAnswer answer;
    if (!result) return answer;
    answer.status = result->status;
    answer.text = result->body;
    answer.retryAfter = result->get_header_value("Retry-After");
    answer.body = nlohmann::json::parse(result->body, nullptr, false);
    return answer;
}
}  // namespace

ServiceAnswer ServiceClient::send(const std::string& path, const std::string& body,
                                  const std::string& contentType) {
    const std::string timestamp = std::to_string(clock());
    const std::string nonce = p::RequestSignature::newNonce();
    httplib::Headers headers = {
        {std::string(p::kHeaderKey), key_},
        {std::string(p::kHeaderTimestamp), timestamp},
        {std::string(p::kHeaderNonce), nonce},
        {std::string(p::kHeaderSignature),
         p::RequestSignature::sign(secret_, "POST", path, timestamp, nonce, body)},
        {std::string(p::kHeaderProtocol), std::to_string(p::kVersion)},
    };
    if (!token_.empty()) headers.emplace("Authorization", std::string(p::kBearerPrefix) + token_);
    if (tamper) tamper(headers);
    return answerOf(http_.Post(path.c_str(), headers, body, contentType.c_str()));
}

ServiceAnswer ServiceClient::request(const std::string& requestType, nlohmann::json body) {
    body[std::string(p::kKeyRequestType)] = requestType;
    return send(std::string(p::kPathRequest), body.dump(), "application/json");
}

ServiceAnswer ServiceClient::post(const std::string& path, const std::string& body,
                                  const std::string& contentType) {
    return send(path, body, contentType);
}

ServiceAnswer ServiceClient::get(const std::string& path) {
    return answerOf(http_.Get(path.c_str()));
}

ServiceAnswer ServiceClient::registerAccount(const std::string& userName,
                                             const std::string& password) {
    ServiceAnswer answer =
        request(std::string(p::kRegistrationRequest),
                {{"userName", userName}, {"displayName", userName}, {"password", password}});
    if (answer.status == 200) token_ = answer.body.value("authToken", "");
    return answer;
}

ServiceAnswer ServiceClient::authenticate(const std::string& userName,
                                          const std::string& password) {
    ServiceAnswer answer = request(std::string(p::kAuthenticationRequest),
                                   {{"userName", userName}, {"password", password}});
    if (answer.status == 200) token_ = answer.body.value("authToken", "");
    return answer;
}

ServiceAnswer ServiceClient::udr(const std::string& flag, nlohmann::json args) {
    nlohmann::json data = {{flag, true}};
    data.update(args);
    return event("UDR", {{"data", data}});
}

ServiceAnswer ServiceClient::event(const std::string& code, nlohmann::json attributes) {
    attributes["eventKey"] = code;
    return request(std::string(p::kLogEventRequest), attributes);
}

}  // namespace testsupport
