#include "server/score_writer.h"

namespace tonkerel::server {

ScoreWriter::ScoreWriter(Store& store, RankIndex& ranks)
    : store_(store), ranks_(ranks), thread_([this] { run(); }) {}

ScoreWriter::~ScoreWriter() { stop(); }

void ScoreWriter::submit(ScoreReport report, Done done) {
    {
        std::lock_guard lock(mutex_);
        if (!stopping_) {
            queue_.push_back({std::move(report), std::move(done)});
            wake_.notify_one();
            return;
        }
    }
    done(ScoreAnswer{});
}

void ScoreWriter::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void ScoreWriter::run() {
    std::vector<Pending> batch;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return;
            if (queue_.size() <= kMaxBatch) {
                batch.swap(queue_);
            } else {
                auto cut = queue_.begin() + kMaxBatch;
                batch.assign(std::make_move_iterator(queue_.begin()), std::make_move_iterator(cut));
                queue_.erase(queue_.begin(), cut);
            }
        }
        commit(batch);
        batch.clear();
    }
}

void ScoreWriter::commit(std::vector<Pending>& batch) {
    reports_.clear();
    for (const Pending& pending : batch) reports_.push_back(pending.report);
    outcomes_.clear();
    store_.recordScores(reports_, outcomes_);

    // Only what the store kept reaches the ranks; the index holds bests, so an entry that did
    // not improve answers its unchanged place.
    entries_.clear();
    outcomes_.resize(batch.size());
    for (size_t i = 0; i < batch.size(); ++i) {
        const ScoreOutcome& outcome = outcomes_[i];
        if (outcome.stored)
            entries_.push_back({reports_[i].songId, reports_[i].accountId, outcome.bestScore,
                                outcome.order});
    }
    changes_.clear();
    ranks_.apply(entries_, changes_);

    size_t next = 0;
    for (size_t i = 0; i < batch.size(); ++i) {
        ScoreAnswer answer;
        if (outcomes_[i].stored && next < changes_.size()) {
            const RankChange& change = changes_[next++];
            answer = {change.ok, change.rank, change.lastRank, change.total};
            // A first report has no place before it, whatever the index saw.
            if (outcomes_[i].first) answer.lastRank = 0;
        }
        batch[i].done(answer);
    }
}

}  // namespace tonkerel::server
