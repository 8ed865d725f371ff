// What every request handler of the service works with: the store, the ranks, the shared
// short-lived state, the settings, the sessions, the score writer, the blocking-work pool and
// the clock (a function, so tests can move time).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "server/ephemeral_state.h"
#include "server/rank_index.h"
#include "server/score_writer.h"
#include "server/server_settings.h"
#include "server/session_tokens.h"
#include "server/store.h"
#include "server/worker_pool.h"

namespace tonkerel::server {

struct ServiceContext {
    Store& store;
    RankIndex& ranks;
    EphemeralState& ephemeral;
    const ServerSettings& settings;
    SessionTokens& sessions;
    ScoreWriter& scores;
    WorkerPool& workers;
    std::function<int64_t()> now;  // seconds since the epoch
};

}  // namespace tonkerel::server
