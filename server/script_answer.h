// The answer of an event: {"scriptData": {"data": DATA}}, as the game reads its script data.
#pragma once

#include <nlohmann/json.hpp>

#include "server/http_types.h"

namespace tonkerel::server {

class ScriptAnswer {
public:
    static HttpResponse of(nlohmann::json data);
};

}  // namespace tonkerel::server
