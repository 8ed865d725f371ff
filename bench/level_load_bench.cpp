// What loading a level costs: the bare JSON parse of a long-key level against the game's whole
// reader on the same level in short keys (key expansion, parse, records). The reader should
// cost at most twice the bare parse. Levels are generated here, the same on every run.
#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/random.h"
#include "gameplay/level_data.h"
#include "gameplay/short_keys.h"

namespace {

using Json = nlohmann::json;

constexpr int kBoxes = 2000;
constexpr int kRowsPerSegment = 50;

Json noteJson(engine::Random& random, double startTime, double subSizeY, bool extra) {
    Json note = {{"note_id", random.range(36, 96)},
                 {"start_time", startTime},
                 {"vol", random.range(60, 110)},
                 {"length", 300},
                 {"sub_size_y", subSizeY}};
    if (extra) note["offset_time"] = static_cast<int>(subSizeY / 2.7 * 300);
    return note;
}

// A box like the ones real levels hold: mostly single notes, some chords and long boxes, a
// bass note now and then.
Json cellJson(engine::Random& random, double startTime) {
    const bool isLong = random.below(6) == 0;
    const double sizeY = isLong ? 5.4 : 2.7;
    Json notes = Json::array({noteJson(random, startTime, 0, false)});
    if (isLong) notes.push_back(noteJson(random, startTime + 300, 2.7, false));
    if (!isLong && random.below(5) == 0) notes.push_back(noteJson(random, startTime, 0, false));
    Json extras = Json::array();
    if (random.below(3) == 0) extras.push_back(noteJson(random, startTime, 0, true));
    return {{"num", notes.size() > 1 ? 2 : 1},
            {"length", isLong ? 600 : 300},
            {"size_y", sizeY},
            {"notes", std::move(notes)},
            {"extra_notes", std::move(extras)}};
}

Json generateLevel() {
    engine::Random random(2024);
    Json segments = Json::array();
    Json rows = Json::array();
    double time = 0;
    for (int boxes = 0; boxes < kBoxes;) {
        Json row = Json::array({cellJson(random, time)});
        ++boxes;
        if (boxes < kBoxes && random.below(8) == 0) {
            row.push_back(cellJson(random, time));
            ++boxes;
        }
        time += row[0]["size_y"].get<double>() / 2.7 * 300;
        rows.push_back(std::move(row));
        if (rows.size() == kRowsPerSegment || boxes == kBoxes) {
            segments.push_back({{"start_time", 0},
                                {"end_time", static_cast<int>(time)},
                                {"speed", 1},
                                {"offset_time", 0},
                                {"segment_name", "part " + std::to_string(segments.size() + 1)},
                                {"notes", std::move(rows)}});
            rows = Json::array();
        }
    }
    return {{"songName", "Benchmark Song"},
            {"singer", "Nobody"},
            {"min_length", 300},
            {"max_length", 600},
            {"num_note", kBoxes},
            {"speed_offset", 1},
            {"score_star_1", 100},
            {"score_star_2", 1000},
            {"score_star_3", 3000},
            {"track_1", std::move(segments)}};
}

Json withShortKeys(const Json& value) {
    static const std::map<std::string, std::string> kShort = {
        {"singer", "a1"},     {"songName", "b1"},     {"min_length", "c1"},  {"max_length", "d1"},
        {"num_note", "e1"},   {"speed_offset", "f1"}, {"track_1", "g1"},     {"note_id", "h1"},
        {"sub_size_y", "i1"}, {"size_y", "k1"},       {"extra_notes", "l1"}, {"length", "n1"},
        {"notes", "o1"},      {"num", "p1"}};
    if (value.is_array()) {
        Json list = Json::array();
        for (const Json& element : value)
            list.push_back(withShortKeys(element));
        return list;
    }
    if (!value.is_object()) return value;
    Json object = Json::object();
    for (const auto& [key, member] : value.items()) {
        const auto found = kShort.find(key);
        object[found == kShort.end() ? key : found->second] = withShortKeys(member);
    }
    return object;
}

const std::string& longKeyText() {
    static const std::string text = generateLevel().dump();
    return text;
}

const std::string& shortKeyText() {
    static const std::string text = withShortKeys(Json::parse(longKeyText())).dump();
    return text;
}

void BM_ParseLongKeys(benchmark::State& state) {
    const std::string& text = longKeyText();
    for (auto _ : state)
        benchmark::DoNotOptimize(Json::parse(text));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void BM_ReadShortKeyLevel(benchmark::State& state) {
    const std::string& text = shortKeyText();
    for (auto _ : state) {
        tonkerel::LevelData level = tonkerel::LevelData::fromText("bench", text);
        if (level.countBoxes() != kBoxes) state.SkipWithError("the level did not read back");
        benchmark::DoNotOptimize(level);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
    state.counters["long_key_bytes"] = static_cast<double>(longKeyText().size());
    state.counters["short_key_bytes"] = static_cast<double>(text.size());
}

void BM_ReadLongKeyLevel(benchmark::State& state) {
    const std::string& text = longKeyText();
    for (auto _ : state)
        benchmark::DoNotOptimize(tonkerel::LevelData::fromText("bench", text));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void BM_ExpandShortKeys(benchmark::State& state) {
    const std::string& text = shortKeyText();
    for (auto _ : state)
        benchmark::DoNotOptimize(tonkerel::ShortKeys::expand(text));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

BENCHMARK(BM_ParseLongKeys)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadShortKeyLevel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLongKeyLevel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExpandShortKeys)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
