/*
 * Builds the song table, a JSON list of songs in play order, from a set of level files. run passes
 * a vector of rows along: readLevels makes one per file, ordered rearranges them by an optional
 * order file, and toJsonText turns them into text. The position in that vector is the song's
 * position in the table. Before it is printed or written, the text is read back through SongData
 * and compared with the rows. Reading and ordering go on past a bad entry so that one run reports
 * them all, then give no rows.
 */
#include "tools/level/level_song_table.h"

#include <cmath>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "engine/platform/atomic_file.h"
#include "framework/json_util.h"
#include "gameplay/level_data.h"
#include "gameplay/short_keys.h"
#include "progress/song_data.h"
#include "tools/level/level_difficulty.h"
#include "tools/level/level_file.h"

namespace tonkerel {
namespace {

using Rows = std::vector<LevelSongTable::Row>;

// The level's text when it is a readable JSON object; otherwise one line on `err`.
std::optional<std::string> levelText(const std::string& path, std::ostream& err) {
    // The level reader turns bad text into an empty level, so without this check a broken file
    // would still get a row.
    std::string error;
    std::optional<std::string> text = LevelFile::read(path, error);
    if (!text) {
        err << path << ": " << error << "\n";
        return std::nullopt;
    }
    nlohmann::json parsed;
    // The expanded copy serves this check alone; the caller gets the text as it was read.
    if (!JsonUtil::TryParse(ShortKeys::expand(*text), parsed, &error)) {
        err << path << ": invalid JSON: " << error << "\n";
        return std::nullopt;
    }
    // Text such as [] or 3 is valid JSON and passes the parse, but it cannot hold a level's
    // fields.
    if (!parsed.is_object()) {
        err << path << ": the level is not a JSON object\n";
        return std::nullopt;
    }
    return text;
}

// An empty title or singer shows as nothing in the song list, so it counts as missing too.
std::string nameOr(const std::optional<std::string>& name, const std::string& fallback,
                   const std::string& path, const char* what, const char* fallbackText,
                   std::ostream& err) {
    // A missing name is only a warning: the row is still made, with the fallback in its place.
    if (name && !name->empty()) return *name;
    err << path << ": warning: no " << what << ", " << fallbackText << "\n";
    return fallback;
}

// Stripping '\r' lets an order file with Windows line ends match: "  ode \r" gives "ode". A line
// of nothing but spaces gives an empty string, which ordered skips.
std::string trimmed(const std::string& line) {
    const char* const kSpace = " \t\r";
    const std::size_t begin = line.find_first_not_of(kSpace);
    if (begin == std::string::npos) return "";
    return line.substr(begin, line.find_last_not_of(kSpace) - begin + 1);
}

// True when the game reads `text` back as exactly these rows; else a line per lost row.
bool readsBack(const std::string& text, const Rows& rows, std::ostream& err) {
    // Uses the game's own reader, so its rules for ids need no second copy here.
    const SongData data = SongData::fromJsonText(text);
    bool complete = true;
    for (const LevelSongTable::Row& row : rows) {
        if (!data.isBuiltIn(row.id)) {
            err << row.path << ": the game would skip the id \"" << row.id
                << "\": a song id must be a plain file name\n";
            complete = false;
        }
    }
    // Lost ids are settled first because the comparison below goes by position, and one skipped
    // song would shift those after it.
    if (!complete) return false;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Song& song = data.listSong()[i];
        // A row without a figure has no difficulty in the table and is expected to read back as 0.
        // Figures are rounded to one decimal, so a tolerance of 0.01 cannot mistake one for its
        // neighbour.
        if (song.id != rows[i].id || song.songName != rows[i].songName ||
            song.singer != rows[i].singer ||
            std::abs(song.difficulty - rows[i].difficulty.value_or(0)) > 0.01) {
            err << rows[i].path << ": the table does not read back as written\n";
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<Rows> LevelSongTable::readLevels(const std::vector<std::string>& paths,
                                               std::ostream& err) {
    Rows rows;
    std::unordered_map<std::string, std::string> pathOfId;
    bool allGood = true;
    for (const std::string& path : paths) {
        const std::optional<std::string> text = levelText(path, err);
        if (!text) {
            allGood = false;
            continue;
        }
        const std::string id = LevelFile::idOf(path);
        // emplace leaves an existing entry alone, so `earlier` points to the first file with this
        // id: "a/ode.json" and "b/ode.json" both give "ode".
        const auto [earlier, added] = pathOfId.emplace(id, path);
        if (!added) {
            // One id in two places of the unlock order: the game would keep only the first.
            err << path << ": the id \"" << id << "\" is already given by " << earlier->second
                << "\n";
            allGood = false;
            continue;
        }
        const LevelData level = LevelData::fromText(id, *text);
        const std::optional<LevelDifficulty::Figures> difficulty = LevelDifficulty::of(level);
        // The path is kept for later messages and does not go into the table. A level without a
        // difficulty figure still gets its row.
        rows.push_back({id,
                        nameOr(level.songName, id, path, "songName", "the id is the title", err),
                        nameOr(level.singer, "", path, "singer", "left empty", err),
                        difficulty ? std::optional(difficulty->figure) : std::nullopt, path});
    }
    // One bad file is enough to give no table, since a song would be missing from it.
    if (!allGood) return std::nullopt;
    return rows;
}

std::optional<Rows> LevelSongTable::ordered(Rows rows, const std::string& orderText,
                                            const std::string& orderName, std::ostream& err) {
    // Ids are unique in rows that come from readLevels, so each one leads to a single index.
    std::unordered_map<std::string, std::size_t> indexOfId;
    for (std::size_t i = 0; i < rows.size(); ++i)
        indexOfId.emplace(rows[i].id, i);

    Rows result;
    std::vector<bool> placed(rows.size(), false);
    std::unordered_set<std::string> listed;
    bool allGood = true;
    std::istringstream lines(orderText);
    std::string line;
    // The number goes up for blank lines as well, so the messages name the line an editor shows.
    for (int number = 1; std::getline(lines, line); ++number) {
        const std::string id = trimmed(line);
        if (id.empty()) continue;
        const std::string where = orderName + ": line " + std::to_string(number) + ": ";
        // Ids are noted before the lookup, so an unknown id listed twice is reported once as
        // having no level and once as a repeat.
        if (!listed.insert(id).second) {
            err << where << "\"" << id << "\" is listed twice\n";
            allGood = false;
            continue;
        }
        const auto found = indexOfId.find(id);
        if (found == indexOfId.end()) {
            err << where << "no level \"" << id << "\" among the files given\n";
            allGood = false;
            continue;
        }
        // Marked by index, so the pass below can tell which rows the order file left out.
        placed[found->second] = true;
        result.push_back(rows[found->second]);
    }
    if (!allGood) return std::nullopt;
    // Rows not listed keep the order in which they were given: with files A, B and C and an order
    // file naming only C, the result is C, A, B.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (placed[i]) continue;
        err << rows[i].path << ": warning: \"" << rows[i].id << "\" is not in " << orderName
            << ", it goes after the songs listed there\n";
        // Moved only after the warning has used the row's path and id.
        result.push_back(std::move(rows[i]));
    }
    return result;
}

std::string LevelSongTable::toJsonText(const Rows& rows) {
    nlohmann::ordered_json songs = nlohmann::ordered_json::array();
    for (const Row& row : rows) {
        songs.push_back({{"id", row.id}, {"songName", row.songName}, {"singer", row.singer}});
        // The key is left out when there is no figure, which readsBack counts as 0.
        if (row.difficulty) songs.back()["difficulty"] = *row.difficulty;
    }
    // The outer braces hold a single pair, which makes an object with the one member "songs".
    const nlohmann::ordered_json table = {{"songs", std::move(songs)}};
    // Names come from parsed JSON, so they are valid UTF-8; replacing keeps dump() from
    // throwing should that ever change.
    return table.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

int LevelSongTable::run(const std::vector<std::string>& paths, const std::string& orderFile,
                        const std::string& outFile, std::ostream& out, std::ostream& err) {
    // The order file is an input too, so it is guarded against being overwritten just like the
    // levels.
    std::vector<std::string> inputs = paths;
    if (!orderFile.empty()) inputs.push_back(orderFile);
    for (const std::string& input : inputs) {
        // With no output file the table goes to `out` and there is nothing to overwrite.
        if (outFile.empty() || !engine::AtomicFile::sameFile(input, outFile)) continue;
        err << outFile << ": is " << input << ", one of the files the table is made from\n";
        return 1;
    }
    std::optional<Rows> rows = readLevels(paths, err);
    if (!rows) return 1;
    if (!orderFile.empty()) {
        std::string error;
        const std::optional<std::string> orderText = LevelFile::read(orderFile, error);
        if (!orderText) {
            err << orderFile << ": " << error << "\n";
            return 1;
        }
        // Without an order file the rows stay in the order of `paths`.
        rows = ordered(std::move(*rows), *orderText, orderFile, err);
        if (!rows) return 1;
    }
    const std::string text = toJsonText(*rows);
    // Done ahead of both ways out, so a table that does not read back is neither printed nor
    // written.
    if (!readsBack(text, *rows, err)) return 1;
    if (outFile.empty()) {
        // Nothing but the table goes to `out` here, so it can be piped on; the song count below is
        // printed only when a file was written.
        out << text;
        return 0;
    }
    // Replaced in one step, so the old table stays whole until the new one is complete.
    std::string error;
    if (!engine::AtomicFile::write(outFile, text, error)) {
        err << outFile << ": " << error << "\n";
        return 1;
    }
    out << outFile << ": " << rows->size() << " songs\n";
    return 0;
}

}  // namespace tonkerel
