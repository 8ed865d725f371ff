/*
 * Answers the game's requests over loopback HTTP with whatever a test has set up. Two routes
 * exist, one for the availability check and one for all other requests, which are told apart by a
 * name taken from their body. Handlers run on the server's threads while the test changes answers
 * and reads what was received, so one mutex guards the answers and the record of requests.
 */
#include "tests/backend/fake_service.h"

namespace testsupport {

// The default answers are set before the server starts, so no request can arrive ahead of them and
// no lock is needed here.
FakeService::FakeService() {
    available_ = [](httplib::Response& response) {
        response.set_content(R"({"available": true, "protocol": 1, "oldestProtocol": 1})",
                             "application/json");
    };
    answers_["AuthenticationRequest"] =
        login({{"player_Data", {{"playerID", "7"}}}, {"config", nlohmann::json::object()}});
    server_.get("/v1/available", [this](const httplib::Request&, httplib::Response& response) {
        ++availabilityChecks_;
        std::function<void(httplib::Response&)> answer;
        {
            // The handler is copied under the lock and called after it is released. It may then
            // take its time, or set another answer itself, without blocking on the mutex.
            std::lock_guard lock(mutex_);
            answer = available_;
        }
        answer(response);
    });
    server_.post("/v1/request", [this](const httplib::Request& request,
                                       httplib::Response& response) { answer(request, response); });
    server_.start();
}

void FakeService::on(const std::string& name, Answer answer) {
    std::lock_guard lock(mutex_);
    answers_[name] = std::move(answer);
}

void FakeService::onAvailable(std::function<void(httplib::Response&)> answer) {
    std::lock_guard lock(mutex_);
    available_ = std::move(answer);
}

FakeService::Answer FakeService::json(const std::string& text) {
    return [text](const nlohmann::json&, httplib::Response& response) {
        response.set_content(text, "application/json");
    };
}

FakeService::Answer FakeService::data(const nlohmann::json& data) {
    return json(nlohmann::json{{"scriptData", {{"data", data}}}}.dump());
}

FakeService::Answer FakeService::login(const nlohmann::json& scriptData) {
    return json(
        nlohmann::json{{"userId", "7"}, {"authToken", kToken}, {"scriptData", scriptData}}.dump());
}

// A LogEventRequest with eventKey "UDR" and data {"get_song_data": ...} is named "get_song_data".
// With empty or missing data it stays "UDR", and a text that is not a JSON object gets an empty
// name.
std::string FakeService::nameOf(const std::string& text) {
    // In key order, so a UDR request is known by the flag it carries first.
    const nlohmann::ordered_json request = nlohmann::ordered_json::parse(text, nullptr, false);
    if (!request.is_object()) return "";
    const std::string type = request.value("requestType", "");
    if (type != "LogEventRequest" && type != "LogChallengeEventRequest") return type;
    const std::string code = request.value("eventKey", "");
    if (code != "UDR" || !request.contains("data") || !request["data"].is_object() ||
        request["data"].empty())
        return code;
    return request["data"].begin().key();
}

void FakeService::answer(const httplib::Request& request, httplib::Response& response) {
    const nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
    const std::string name = nameOf(request.body);
    Answer handler;
    {
        std::lock_guard lock(mutex_);
        // Recorded before the answer goes out, so a test that has seen the answer will also find
        // the request.
        received_.emplace_back(name, request.body);
        const auto found = answers_.find(name);
        if (found != answers_.end()) handler = found->second;
    }
    if (!handler) handler = data({{"result", true}});
    handler(body, response);
}

// Takes no lock itself, since rawRequests() does and the mutex cannot be locked twice by one
// thread. The parse throws on a text that is not JSON; rawRequests("") returns such texts as they
// came.
std::vector<nlohmann::json> FakeService::requests(const std::string& name) const {
    std::vector<nlohmann::json> bodies;
    for (const std::string& text : rawRequests(name))
        bodies.push_back(nlohmann::json::parse(text));
    return bodies;
}

std::vector<std::string> FakeService::rawRequests(const std::string& name) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> texts;
    for (const auto& [seen, text] : received_)
        if (seen == name) texts.push_back(text);
    return texts;
}

}  // namespace testsupport
