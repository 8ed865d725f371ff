// The operator's settings, `settings.json` in the server's data folder: the API key table with
// its secrets, the password the game's device accounts use, the upload size limit and how long a
// session lasts. A data folder without the file gets the shipped defaults (the development
// keys, which a public server must replace). Secrets never reach the log.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tonkerel::server {

struct ApiKey {
    std::string key;
    std::string secret;
};

class ServerSettings {
public:
    std::vector<ApiKey> apiKeys;
    std::string devicePassword;
    size_t uploadLimitBytes = 2 * 1024 * 1024;
    int sessionDays = 30;
    // The address the game reaches the server by, for the addresses answers carry (uploads,
    // level files); empty: taken from the request's Host header.
    std::string publicUrl;

    // The secret of a key, or nullopt for a key the table does not hold.
    std::optional<std::string_view> secretOf(std::string_view key) const;

    // Reads <dataDir>/settings.json, writing the defaults there first when it is missing.
    // False with a one-line reason when the file cannot be read or a value is wrong.
    static bool load(const std::filesystem::path& dataDir, ServerSettings& out, std::string& error);
    static bool parse(const std::string& text, ServerSettings& out, std::string& error);
    // The shipped defaults, from default_settings.json beside the program.
    static std::optional<std::string> defaultText();
};

}  // namespace tonkerel::server
