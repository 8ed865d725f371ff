#include "progress/song_data.h"

#include <algorithm>
#include <optional>

#include <simdjson.h>

#include "engine/core/log.h"
#include "engine/platform/resources.h"
#include "framework/json_util.h"

namespace tonkerel {
namespace {

// An id names a level file, so it stays a plain file name: letters, digits, '-', '_' and '.',
// never starting with a dot.
bool isFileNameSafe(const std::string& id) {
    if (id.empty() || id.front() == '.') return false;
    return std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '-' || c == '_' || c == '.';
    });
}

// One row of the table as read, before it is checked: a field that is absent or of the wrong
// kind is empty.
struct TableRow {
    bool isObject = false;
    std::optional<std::string> id;
    std::optional<std::string> songName;
    std::optional<std::string> singer;
    std::optional<float> difficulty;
};

std::optional<std::string> textOf(simdjson::dom::element value) {
    std::string_view text;
    if (value.get_string().get(text) != simdjson::SUCCESS) return std::nullopt;
    return std::string(text);
}

std::optional<float> positiveNumberOf(simdjson::dom::element value) {
    double number = 0;
    if (value.is_int64()) {
        const int64_t n = value.get_int64().value_unsafe();
        return n > 0 ? std::optional<float>(float(n)) : std::nullopt;
    }
    if (value.is_uint64()) return float(value.get_uint64().value_unsafe());
    if (value.get_double().get(number) != simdjson::SUCCESS || !(number > 0)) return std::nullopt;
    return float(number);
}

// A row's fields; a key given twice keeps its last value, whatever its kind.
TableRow rowOf(simdjson::dom::element entry) {
    TableRow row;
    simdjson::dom::object fields;
    if (entry.get_object().get(fields) != simdjson::SUCCESS) return row;
    row.isObject = true;
    for (const simdjson::dom::key_value_pair field : fields) {
        if (field.key == "id") row.id = textOf(field.value);
        if (field.key == "songName") row.songName = textOf(field.value);
        if (field.key == "singer") row.singer = textOf(field.value);
        if (field.key == "difficulty") row.difficulty = positiveNumberOf(field.value);
    }
    return row;
}

// The row as a song, or nothing (with a warning) when it cannot name a level.
std::optional<Song> songOf(TableRow& row, std::size_t index) {
    const std::string where = "Song table: entry " + std::to_string(index + 1);
    if (!row.isObject || !row.id) {
        engine::Log::warning(where + " has no text \"id\", skipped");
        return std::nullopt;
    }
    const std::string id = *row.id;
    if (!isFileNameSafe(id)) {
        engine::Log::warning(where + " id \"" + id + "\" is not a plain file name, skipped");
        return std::nullopt;
    }
    Song song(id, id, row.songName ? std::move(*row.songName) : id,
              row.singer ? std::move(*row.singer) : std::string(), false);
    song.difficulty = row.difficulty.value_or(0.0f);
    return song;
}

}  // namespace

SongData SongData::load(const engine::Resources& resources) {
    const std::optional<std::string> text = resources.loadText(kResourcePath);
    if (!text) {
        engine::Log::error("Song table: resource \"song_table\" not found, no built-in songs");
        return SongData();
    }
    return fromJsonText(*text);
}

// The table is read with a parser built for speed: with ten thousand songs, building a tree of
// every value was most of the start-up.
SongData SongData::fromJsonText(std::string_view text) {
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    simdjson::error_code error = parser.allocate(text.size(), JsonUtil::kMaxDepth);
    if (!error) error = parser.parse(text.data(), text.size()).get(root);
    if (error) {
        engine::Log::error(std::string("Song table: not JSON (") + simdjson::error_message(error) +
                           "), no built-in songs");
        return SongData();
    }
    // As in any object of the game's files, the last "songs" given counts.
    simdjson::dom::object members;
    std::optional<simdjson::dom::array> songs;
    if (root.get_object().get(members) == simdjson::SUCCESS) {
        for (const simdjson::dom::key_value_pair member : members) {
            if (member.key != "songs") continue;
            simdjson::dom::array list;
            songs = member.value.get_array().get(list) == simdjson::SUCCESS
                        ? std::optional<simdjson::dom::array>(list)
                        : std::nullopt;
        }
    }
    if (!songs) {
        engine::Log::error("Song table: no \"songs\" list, no built-in songs");
        return SongData();
    }
    SongData data;
    const std::size_t rows = songs->size();
    data.listSong_.reserve(rows);
    data.ids_.reserve(rows);
    data.idSet_.reserve(rows);
    std::size_t index = 0;
    for (const simdjson::dom::element entry : *songs) {
        TableRow row = rowOf(entry);
        if (std::optional<Song> song = songOf(row, index++)) data.add(std::move(*song));
    }
    return data;
}

void SongData::add(Song song) {
    // A second row for an id would give one song two places in the unlock order.
    if (!idSet_.insert(song.id).second) {
        engine::Log::warning("Song table: id \"" + song.id + "\" listed twice, later row skipped");
        return;
    }
    ids_.push_back(song.id);
    listSong_.push_back(std::move(song));
}

std::vector<std::string> SongData::freeSongIds() const {
    if (ids_.empty()) return {};
    return {ids_.front()};
}

bool SongData::isFree(const std::string& songId) const {
    return !ids_.empty() && ids_.front() == songId;
}

}  // namespace tonkerel
