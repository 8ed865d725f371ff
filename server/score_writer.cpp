#include "server/score_writer.h"

namespace tonkerel::server {

ScoreWriter::ScoreWriter(Store& store, RankIndex& ranks)
    : store_(store),
      ranks_(ranks),
      committer_([this] { commitLoop(); }),
      ranker_([this] { rankLoop(); }) {}

ScoreWriter::~ScoreWriter() {
    stop();
}

void ScoreWriter::submit(ScoreReport report, Done done) {
    {
        std::lock_guard lock(mutex_);
        if (!stopping_) {
            queue_.push_back({std::move(report), std::move(done)});
            wake_.notify_all();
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
    if (committer_.joinable()) committer_.join();
    if (ranker_.joinable()) ranker_.join();
}

void ScoreWriter::commitLoop() {
    for (;;) {
        Committed batch;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] {
                return (stopping_ || !queue_.empty()) && committed_.size() < kMaxCommittedWaiting;
            });
            if (queue_.empty()) break;
            if (queue_.size() <= kMaxBatch) {
                batch.pending.swap(queue_);
            } else {
                auto cut = queue_.begin() + kMaxBatch;
                batch.pending.assign(std::make_move_iterator(queue_.begin()),
                                     std::make_move_iterator(cut));
                queue_.erase(queue_.begin(), cut);
            }
        }
        reports_.clear();
        for (const Pending& pending : batch.pending)
            reports_.push_back(pending.report);
        store_.recordScores(reports_, batch.outcomes);
        batch.outcomes.resize(batch.pending.size());
        std::lock_guard lock(mutex_);
        committed_.push_back(std::move(batch));
        wake_.notify_all();
    }
    std::lock_guard lock(mutex_);
    committing_ = false;
    wake_.notify_all();
}

void ScoreWriter::rankLoop() {
    for (;;) {
        Committed batch;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return !committed_.empty() || !committing_; });
            if (committed_.empty()) return;
            batch = std::move(committed_.front());
            committed_.pop_front();
            wake_.notify_all();
        }
        answer(batch);
    }
}

void ScoreWriter::answer(Committed& batch) {
    // Only what the store kept reaches the ranks; the index holds bests, so an entry that did
    // not improve answers its unchanged place.
    entries_.clear();
    for (size_t i = 0; i < batch.pending.size(); ++i) {
        const ScoreOutcome& outcome = batch.outcomes[i];
        if (outcome.stored)
            entries_.push_back({batch.pending[i].report.songId, batch.pending[i].report.accountId,
                                outcome.bestScore, outcome.order});
    }
    changes_.clear();
    ranks_.apply(entries_, changes_);

    size_t next = 0;
    for (size_t i = 0; i < batch.pending.size(); ++i) {
        ScoreAnswer answer;
        if (batch.outcomes[i].stored && next < changes_.size()) {
            const RankChange& change = changes_[next++];
            answer = {change.ok, change.rank, change.lastRank, change.total};
            // A first report has no place before it, whatever the index saw.
            if (batch.outcomes[i].first) answer.lastRank = 0;
        }
        batch.pending[i].done(answer);
    }
}

}  // namespace tonkerel::server
