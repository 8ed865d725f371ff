// A refused request: its HTTP status and the one-line reason the answer carries as
// {"error": {"message": reason}}.
#pragma once

#include <string>

#include "server/http_types.h"

namespace tonkerel::server {

struct ApiError {
    int status = 400;
    std::string reason;
    int retryAfterSeconds = 0;  // sent as Retry-After when positive (429)

    HttpResponse toResponse() const;
    static HttpResponse json(int status, const std::string& body);
};

}  // namespace tonkerel::server
