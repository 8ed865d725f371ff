// Score reports go through one writer: the reports that arrive while a transaction commits
// wait and then commit together in the next one, so the store sees a few large transactions
// instead of thousands of small ones. A report is answered only after its transaction has
// committed and its rank has been applied, so an acknowledged report is never lost.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "server/rank_index.h"
#include "server/store.h"

namespace tonkerel::server {

struct ScoreAnswer {
    bool ok = false;  // false: not stored (the store or the rank index failed)
    int64_t rank = 0;
    int64_t lastRank = 0;
    int64_t totalRank = 0;
};

class ScoreWriter {
public:
    using Done = std::function<void(const ScoreAnswer&)>;
    static constexpr size_t kMaxBatch = 2000;

    ScoreWriter(Store& store, RankIndex& ranks);
    ~ScoreWriter();
    ScoreWriter(const ScoreWriter&) = delete;
    ScoreWriter& operator=(const ScoreWriter&) = delete;

    // `done` runs on the writer's thread once the report is committed (or has failed).
    void submit(ScoreReport report, Done done);
    // Answers what is queued, then stops; later reports fail at once.
    void stop();

private:
    struct Pending {
        ScoreReport report;
        Done done;
    };
    void run();
    void commit(std::vector<Pending>& batch);

    Store& store_;
    RankIndex& ranks_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<Pending> queue_;
    bool stopping_ = false;
    std::thread thread_;
    // Reused from batch to batch.
    std::vector<ScoreReport> reports_;
    std::vector<ScoreOutcome> outcomes_;
    std::vector<RankEntry> entries_;
    std::vector<RankChange> changes_;
};

}  // namespace tonkerel::server
