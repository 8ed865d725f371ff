// The rank index and the shared short-lived state a `--ranks` URL names: none for the ones of
// this process (the index rebuilt from the store's bests), "redis://HOST:PORT[/DB]" or
// "unix:/PATH" for Redis, shared by every server process pointed at it.
#pragma once

#include <memory>
#include <string>

#include "server/ephemeral_state.h"
#include "server/rank_index.h"
#include "server/store.h"

namespace tonkerel::server {

std::unique_ptr<RankIndex> openRankIndex(const std::string& url, const std::string& prefix,
                                         Store& store, std::string& error);
std::unique_ptr<EphemeralState> openEphemeralState(const std::string& url,
                                                   const std::string& prefix, std::string& error);
// Loads every best of the store into a fresh memory index; answers the entries loaded.
int64_t rebuildRanks(Store& store, class MemoryRankIndex& index);

}  // namespace tonkerel::server
