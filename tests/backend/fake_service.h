// A stand-in for the game service that answers what a test tells it to: each request is known
// by its name (the request type, the event code, or a UDR operation's flag) and answered by
// the test's handler, or by a plain success. It keeps every request it was sent, and counts
// the availability checks. For the faults a real server never makes.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/loopback_server.h"

namespace testsupport {

class FakeService {
public:
    using Answer = std::function<void(const nlohmann::json& request, httplib::Response& response)>;

    static constexpr const char* kToken =
        "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";

    FakeService();

    std::string url() const { return "http://127.0.0.1:" + std::to_string(server_.port()); }
    // Replaces the answer to requests of this name.
    void on(const std::string& name, Answer answer);
    void onAvailable(std::function<void(httplib::Response&)> answer);
    // A 200 answer with this JSON.
    static Answer json(const std::string& text);
    // {"scriptData": {"data": data}}.
    static Answer data(const nlohmann::json& data);
    // A login answer holding this script data.
    static Answer login(const nlohmann::json& scriptData);

    // The bodies of the requests of that name so far, and their raw texts.
    std::vector<nlohmann::json> requests(const std::string& name) const;
    std::vector<std::string> rawRequests(const std::string& name) const;
    int availabilityChecks() const { return availabilityChecks_; }

private:
    static std::string nameOf(const std::string& text);
    void answer(const httplib::Request& request, httplib::Response& response);

    mutable std::mutex mutex_;
    std::map<std::string, Answer> answers_;
    std::function<void(httplib::Response&)> available_;
    std::vector<std::pair<std::string, std::string>> received_;
    std::atomic<int> availabilityChecks_{0};
    LoopbackServer server_;
};

}  // namespace testsupport
