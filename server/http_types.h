// A request as the HTTP layer hands it to the service and the answer the service gives back.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tonkerel::server {

struct HttpRequest {
    std::string method;                                        // "GET", "POST", ...
    std::string target;                                        // the path with its query
    std::vector<std::pair<std::string, std::string>> headers;  // names in lower case
    std::string body;
    std::string remoteAddress;

    // The value of a header (by its lower-case name), or an empty view.
    std::string_view header(std::string_view name) const {
        for (const auto& [key, value] : headers)
            if (key == name) return value;
        return {};
    }
    std::string_view path() const {
        std::string_view t = target;
        return t.substr(0, t.find('?'));
    }
};

struct HttpResponse {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
};

// Called exactly once per request, from any thread; the HTTP layer sends the answer on the
// request's own connection.
using HttpResponder = std::function<void(HttpResponse&&)>;
using HttpHandler = std::function<void(HttpRequest&& request, HttpResponder respond)>;

}  // namespace tonkerel::server
