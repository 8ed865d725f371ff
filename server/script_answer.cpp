#include "server/script_answer.h"

#include "protocol/wire.h"
#include "server/api_error.h"
#include "server/json_body.h"

namespace tonkerel::server {

HttpResponse ScriptAnswer::of(nlohmann::json data) {
    nlohmann::json answer = {{protocol::kKeyScriptData, {{protocol::kKeyData, std::move(data)}}}};
    return ApiError::json(200, JsonBody::dump(answer));
}

}  // namespace tonkerel::server
