#include "server/api_error.h"

#include <nlohmann/json.hpp>

namespace tonkerel::server {

HttpResponse ApiError::toResponse() const {
    nlohmann::json body = {{"error", {{"message", reason}}}};
    HttpResponse response =
        json(status, body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    if (retryAfterSeconds > 0)
        response.headers.emplace_back("Retry-After", std::to_string(retryAfterSeconds));
    return response;
}

HttpResponse ApiError::json(int status, const std::string& body) {
    HttpResponse response;
    response.status = status;
    response.body = body;
    return response;
}

}  // namespace tonkerel::server
