// Reads a level's JSON text (short keys already expanded) straight into a LevelData, event by
// event, without building the whole JSON tree first: the tree took some twenty times the
// text in memory, the records take about half of it. What it makes of any text is what a
// tree walk would: a number or text that does not read gives 0 or no value, elements of the
// wrong kind are skipped (one warning per kind), and of a key given twice the last counts.
// The records may take at most LevelLimits::kMostRecordBytes. Depends on nlohmann::json's
// event parser and LevelLimits.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tonkerel {

class LevelData;

class LevelTextReader {
public:
    // Fills `level` (a fresh one) from `expandedText`, or leaves it as it was and gives false
    // with the reason in `error`: not JSON, or records over the limit. Skipped elements are
    // told in one warning per kind, under `levelId`: into `warnings` when given, else the log.
    static bool read(std::string_view expandedText, const std::string& levelId, LevelData& level,
                     std::string& error, std::vector<std::string>* warnings = nullptr);
};

}  // namespace tonkerel
