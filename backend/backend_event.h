// One thing the backend client did: the service coming and going, the login, a request
// answered, the ranks of a score report. A headless run lists them in its report; the game
// itself needs none of them.
#pragma once

#include <string>

namespace tonkerel {

struct BackendEvent {
    // "available", "login", "request" or "rank".
    std::string kind;
    // The request ("LogEventRequest UDR update_high_score"), or how the login went
    // ("authenticate", "register").
    std::string name;
    // "ok", "error", "banned" (a login), "unavailable" (the service).
    std::string outcome;
    // A "rank" event's ranks.
    int rank = 0;
    int lastRank = 0;
    int totalRank = 0;
};

}  // namespace tonkerel
