#include "progress/song_data.h"

#include <algorithm>
#include <optional>

#include <nlohmann/json.hpp>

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

std::string textField(const nlohmann::json& entry, const char* key, const std::string& fallback) {
    const auto it = entry.find(key);
    return it != entry.end() && it->is_string() ? it->get<std::string>() : fallback;
}

// The entry as a song, or nothing (with a warning) when it cannot name a level.
std::optional<Song> songOf(const nlohmann::json& entry, std::size_t index) {
    const std::string where = "Song table: entry " + std::to_string(index + 1);
    if (!entry.is_object() || !entry.contains("id") || !entry["id"].is_string()) {
        engine::Log::warning(where + " has no text \"id\", skipped");
        return std::nullopt;
    }
    const std::string id = entry["id"].get<std::string>();
    if (!isFileNameSafe(id)) {
        engine::Log::warning(where + " id \"" + id + "\" is not a plain file name, skipped");
        return std::nullopt;
    }
    Song song(id, id, textField(entry, "songName", id), textField(entry, "singer", ""), false);
    const auto difficulty = entry.find("difficulty");
    if (difficulty != entry.end() && difficulty->is_number() && difficulty->get<double>() > 0)
        song.difficulty = difficulty->get<float>();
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

SongData SongData::fromJsonText(std::string_view text) {
    nlohmann::json root;
    std::string error;
    if (!JsonUtil::TryParse(text, root, &error)) {
        engine::Log::error("Song table: not JSON (" + error + "), no built-in songs");
        return SongData();
    }
    if (!root.is_object() || !root.contains("songs") || !root["songs"].is_array()) {
        engine::Log::error("Song table: no \"songs\" list, no built-in songs");
        return SongData();
    }
    SongData data;
    const nlohmann::json& songs = root["songs"];
    for (std::size_t i = 0; i < songs.size(); ++i) {
        if (std::optional<Song> song = songOf(songs[i], i)) data.add(std::move(*song));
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
