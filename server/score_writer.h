// Score reports go through one writer: the reports that arrive while a transaction commits
// wait and then commit together in the next one, so the store sees a few large transactions
// instead of thousands of small ones. A committed batch then moves to a second thread that
// applies its ranks and answers it, while the next batch commits: the store and the rank index
// (a Redis round trip, when shared) work at the same time. A report is answered only after its
// transaction has committed and its rank has been applied, so an acknowledged report is never
// lost, and batches reach the ranks in the order they committed.
#pragma once

#include <condition_variable>
#include <deque>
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

    // `done` runs on the writer's threads once the report is committed (or has failed).
    void submit(ScoreReport report, Done done);
    // Answers what is queued, then stops; later reports fail at once.
    void stop();

private:
    struct Pending {
        ScoreReport report;
        Done done;
    };
    // A batch between the two stages: its reports and what the store made of them.
    struct Committed {
        std::vector<Pending> pending;
        std::vector<ScoreOutcome> outcomes;
    };
    void commitLoop();
    void rankLoop();
    void answer(Committed& batch);

    Store& store_;
    RankIndex& ranks_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<Pending> queue_;
    std::deque<Committed> committed_;
    // Committed batches waiting for their ranks; the store waits when the ranks fall behind.
    static constexpr size_t kMaxCommittedWaiting = 2;
    bool stopping_ = false;
    bool committing_ = true;  // false once the commit stage has ended
    // Reused from batch to batch by the stage that owns each.
    std::vector<ScoreReport> reports_;
    std::vector<RankEntry> entries_;
    std::vector<RankChange> changes_;
    std::thread committer_;
    std::thread ranker_;
};

}  // namespace tonkerel::server
