#include "server/best_rules.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace tonkerel::server {
namespace {

std::optional<nlohmann::json> parseObject(const std::string& text) {
    nlohmann::json value = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!value.is_object()) return std::nullopt;
    return value;
}

void describe(const HeldBest& best, ScoreOutcome& outcome) {
    outcome.stored = true;
    outcome.bestScore = best.score;
    outcome.bestStar = best.star;
    outcome.order = best.order;
}

}  // namespace

BestChange applyReport(HeldBest& best, const ScoreReport& report, int64_t order,
                       ScoreOutcome& outcome) {
    outcome = ScoreOutcome{};
    outcome.first = !best.held;
    BestChange change;
    if (!best.held || report.score > best.score) {
        outcome.improved = true;
        best.score = report.score;
        best.order = order;
        change = {.write = true, .tookOrder = true};
    }
    if (!best.held || report.star > best.star) {
        best.star = report.star;
        change.write = true;
    }
    best.held = true;
    describe(best, outcome);
    return change;
}

BestChange applyTrophies(HeldBest& best, int64_t trophies, int64_t order, ScoreOutcome& outcome) {
    outcome = ScoreOutcome{};
    outcome.first = !best.held;
    outcome.improved = !best.held || trophies > best.score;
    BestChange change;
    if (outcome.improved) {
        best = HeldBest{.held = true, .score = trophies, .star = 0, .order = order};
        change = {.write = true, .tookOrder = true};
    }
    describe(best, outcome);
    return change;
}

std::optional<std::string> mergePlayerData(const std::string& stored, const std::string& update) {
    std::optional<nlohmann::json> changes = parseObject(update);
    if (!changes) return std::nullopt;
    nlohmann::json merged = parseObject(stored).value_or(nlohmann::json::object());
    for (auto& [key, value] : changes->items())
        merged[key] = std::move(value);
    return merged.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool isJsonObject(const std::string& text) {
    return parseObject(text).has_value();
}

void warnUnkeptReports(const char* store, std::span<const ScoreReport> reports,
                       std::span<const ScoreOutcome> outcomes) {
    constexpr int kNamed = 5;
    int unkept = 0;
    std::string accounts;
    for (size_t i = 0; i < reports.size() && i < outcomes.size(); ++i) {
        if (outcomes[i].stored) continue;
        if (unkept++ < kNamed) {
            accounts += (accounts.empty() ? "" : ", ") + std::to_string(reports[i].accountId);
        }
    }
    if (unkept == 0) return;
    engine::Log::warning(std::string(store) + ": " + std::to_string(unkept) +
                         " score report(s) of unknown accounts not kept (account " + accounts +
                         (unkept > kNamed ? ", ..." : "") + ")");
}

}  // namespace tonkerel::server
