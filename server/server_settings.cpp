#include "server/server_settings.h"

#include <unistd.h>

#include <cctype>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/platform/atomic_file.h"
#include "server/file_text.h"

namespace tonkerel::server {

namespace {

std::filesystem::path programFolder() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe.parent_path();
}

bool isAlphanumeric(std::string_view text) {
    for (char c : text)
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return !text.empty();
}

}  // namespace

std::optional<std::string_view> ServerSettings::secretOf(std::string_view key) const {
    for (const ApiKey& entry : apiKeys)
        if (entry.key == key) return std::string_view(entry.secret);
    return std::nullopt;
}

std::optional<std::string> ServerSettings::defaultText() {
    if (const char* path = std::getenv("TONKEREL_SERVER_DEFAULTS")) return FileText::read(path);
    return FileText::read(programFolder() / "default_settings.json");
}

bool ServerSettings::load(const std::filesystem::path& dataDir, ServerSettings& out,
                          std::string& error) {
    const auto path = dataDir / "settings.json";
    auto text = FileText::read(path);
    if (!text) {
        text = defaultText();
        if (!text) {
            error = "no settings.json in " + dataDir.string() +
                    " and no default_settings.json "
                    "beside the program";
            return false;
        }
        std::error_code ec;
        std::filesystem::create_directories(dataDir, ec);
        std::string why;
        if (!engine::AtomicFile::write(path, *text, why)) {
            error = path.string() + ": " + why;
            return false;
        }
        // The secrets must be readable to sign with, so the file is the owner's alone.
        std::filesystem::permissions(
            path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, ec);
        engine::Log::warning("tonkerel-server: wrote " + path.string() +
                             " with the development API keys; replace them before going public");
    }
    if (!parse(*text, out, error)) {
        error = path.string() + ": " + error;
        return false;
    }
    return true;
}

bool ServerSettings::parse(const std::string& text, ServerSettings& out, std::string& error) {
    auto json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object()) {
        error = "not a JSON object";
        return false;
    }
    ServerSettings settings;
    auto keys = json.find("api_keys");
    if (keys == json.end() || !keys->is_array() || keys->empty()) {
        error = "\"api_keys\" must be a non-empty list of {\"key\", \"secret\"}";
        return false;
    }
    for (const auto& entry : *keys) {
        if (!entry.is_object() || !entry.contains("key") || !entry.contains("secret") ||
            !entry["key"].is_string() || !entry["secret"].is_string() ||
            !isAlphanumeric(entry["key"].get<std::string>()) ||
            entry["secret"].get<std::string>().size() < 16) {
            error =
                "each API key needs a \"key\" of letters and digits and a \"secret\" of 16 "
                "characters or more";
            return false;
        }
        settings.apiKeys.push_back({entry["key"], entry["secret"]});
    }
    settings.devicePassword = json.value("device_password", std::string());
    auto limit = json.value("upload_limit_bytes", int64_t(settings.uploadLimitBytes));
    auto days = json.value("session_days", int64_t(settings.sessionDays));
    if (limit <= 0 || limit > int64_t(64) * 1024 * 1024 || days <= 0 || days > 3650) {
        error = "\"upload_limit_bytes\" must be 1 to 67108864 and \"session_days\" 1 to 3650";
        return false;
    }
    settings.publicUrl = json.value("public_url", std::string());
    if (!settings.publicUrl.empty() && settings.publicUrl.rfind("http://", 0) != 0 &&
        settings.publicUrl.rfind("https://", 0) != 0) {
        error = "\"public_url\" must start with http:// or https://";
        return false;
    }
    while (!settings.publicUrl.empty() && settings.publicUrl.back() == '/')
        settings.publicUrl.pop_back();
    settings.uploadLimitBytes = size_t(limit);
    settings.sessionDays = int(days);
    out = std::move(settings);
    return true;
}

}  // namespace tonkerel::server
