// A test's game: signs its requests as the game does, keeps the session of its last login and
// answers each request's status and JSON body. One keep-alive connection per client.
#pragma once

#include <httplib.h>

#include <cstdint>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace testsupport {

struct ServiceAnswer {
    int status = 0;  // 0: no answer (connection failed)
    nlohmann::json body;
    std::string text;
    std::string retryAfter;
};

class ServiceClient {
public:
    ServiceClient(uint16_t port, std::string key, std::string secret);

    // Sends a request body of the given type ("requestType" added).
    ServiceAnswer request(const std::string& requestType,
                          nlohmann::json body = nlohmann::json::object());
    // A signed POST of raw bytes to a path, with the session.
    ServiceAnswer post(const std::string& path, const std::string& body,
                       const std::string& contentType = "application/json");
    ServiceAnswer get(const std::string& path);

    // Registers, or logs in when the name exists; keeps the token.
    ServiceAnswer registerAccount(const std::string& userName, const std::string& password);
    ServiceAnswer authenticate(const std::string& userName, const std::string& password);
    // "LogEventRequest" UDR with data {flag: true, ...args}.
    ServiceAnswer udr(const std::string& flag, nlohmann::json args = nlohmann::json::object());
    ServiceAnswer event(const std::string& code,
                        nlohmann::json attributes = nlohmann::json::object());

    const std::string& token() const { return token_; }
    void setToken(std::string token) { token_ = std::move(token); }
    // The clock the signature's timestamp comes from (seconds since the epoch).
    std::function<int64_t()> clock;
    // Changes the request after signing (for forgery tests).
    std::function<void(httplib::Headers&)> tamper;

private:
    ServiceAnswer send(const std::string& path, const std::string& body,
                       const std::string& contentType);

    httplib::Client http_;
    std::string key_;
    std::string secret_;
    std::string token_;
};

}  // namespace testsupport
