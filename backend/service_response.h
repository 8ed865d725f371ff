// One answer of the backend service as the game's handlers see it: the error flag with the
// errors object, or the answer and its script data. A transport failure, a refusal (4xx, 5xx)
// and an answer that is not a JSON object all come as errors.
#pragma once

#include <nlohmann/json.hpp>

namespace tonkerel {

struct ServiceResponse {
    bool hasErrors = false;
    // {"error": {"message": "..."}}: the service's own when it sent one.
    nlohmann::json errors = nlohmann::json::object();
    // The whole answer object; empty after an error.
    nlohmann::json body = nlohmann::json::object();
    // The answer's "scriptData" object; empty when it has none.
    nlohmann::json scriptData = nlohmann::json::object();
    // The HTTP status; 0 when nothing came back.
    long status = 0;
};

}  // namespace tonkerel
