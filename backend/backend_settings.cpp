#include "backend/backend_settings.h"

#include <algorithm>
#include <cctype>

#include "engine/core/log.h"
#include "engine/platform/resources.h"
#include "framework/json_util.h"

namespace tonkerel {
namespace {

constexpr std::size_t kMaxKeyLength = 64;
constexpr std::size_t kMaxSecretLength = 256;
constexpr std::size_t kMaxPasswordLength = 256;
constexpr int kMaxPort = 65535;

bool isAlnum(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

// Keys and secrets travel in headers and signatures: printable characters only.
bool isPrintable(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        return static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7f;
    });
}

bool isKeyPair(const nlohmann::json& pair) {
    if (!pair.is_object()) return false;
    const auto key = pair.find("key");
    const auto secret = pair.find("secret");
    if (key == pair.end() || secret == pair.end() || !key->is_string() || !secret->is_string())
        return false;
    const std::string& keyText = key->get_ref<const std::string&>();
    const std::string& secretText = secret->get_ref<const std::string&>();
    return !keyText.empty() && keyText.size() <= kMaxKeyLength &&
           std::all_of(keyText.begin(), keyText.end(), isAlnum) && !secretText.empty() &&
           secretText.size() <= kMaxSecretLength && isPrintable(secretText);
}

bool isPort(std::string_view text) {
    if (text.empty() || text.size() > 5) return false;
    int port = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        port = port * 10 + (c - '0');
    }
    return port > 0 && port <= kMaxPort;
}

bool isHost(std::string_view host) {
    if (host.empty()) return false;
    if (host.front() == '[') {
        return host.size() > 2 && host.back() == ']' &&
               std::all_of(host.begin() + 1, host.end() - 1, [](char c) {
                   return std::isxdigit(static_cast<unsigned char>(c)) || c == ':';
               });
    }
    return std::all_of(host.begin(), host.end(),
                       [](char c) { return isAlnum(c) || c == '.' || c == '-'; });
}

void readUrl(const nlohmann::json& value, std::string& url, const std::string& where) {
    std::string text = value.is_string() ? value.get<std::string>() : std::string("?");
    // One trailing slash is the same address.
    if (text.size() > 1 && text.back() == '/') text.pop_back();
    if (!text.empty() && !BackendSettings::isServiceUrl(text)) {
        engine::Log::warning(where +
                             ".url must be \"\" or http(s)://host[:port] without a path; keeping " +
                             (url.empty() ? std::string("no service") : url));
        return;
    }
    url = text;
}

void readKeys(const nlohmann::json& value, std::vector<BackendKeyPair>& keys,
              const std::string& where) {
    if (!value.is_array() || value.empty() || !std::all_of(value.begin(), value.end(), isKeyPair)) {
        engine::Log::warning(where +
                             ".keys must list {\"key\", \"secret\"} pairs (letters and digits for "
                             "the key); keeping the " +
                             std::to_string(keys.size()) + " pairs there were");
        return;
    }
    keys.clear();
    for (const nlohmann::json& pair : value)
        keys.push_back({pair["key"].get<std::string>(), pair["secret"].get<std::string>()});
}

void readPassword(const nlohmann::json& value, std::string& password, const std::string& where) {
    const bool good = value.is_string() && !value.get_ref<const std::string&>().empty() &&
                      value.get_ref<const std::string&>().size() <= kMaxPasswordLength;
    if (!good) {
        engine::Log::warning(where +
                             ".device_password must be a non-empty string; keeping the old one");
        return;
    }
    password = value.get<std::string>();
}

}  // namespace

BackendSettings BackendSettings::shipped(const engine::Resources& resources) {
    BackendSettings settings;
    const std::optional<std::string> text = resources.loadText(kResourcePath);
    nlohmann::json root;
    if (!text || !JsonUtil::TryParse(*text, root) || !root.is_object()) {
        engine::Log::error(std::string("The content file ") + kResourcePath +
                           " is missing or not a JSON object: the game plays offline");
        return settings;
    }
    settings.apply(root, kResourcePath);
    return settings;
}

void BackendSettings::apply(const nlohmann::json& object, const std::string& where) {
    if (!object.is_object()) {
        engine::Log::warning(where + " must be an object; the backend settings are kept");
        return;
    }
    if (const auto it = object.find("url"); it != object.end()) readUrl(*it, url, where);
    if (const auto it = object.find("keys"); it != object.end()) readKeys(*it, keys, where);
    if (const auto it = object.find("device_password"); it != object.end())
        readPassword(*it, devicePassword, where);
}

bool BackendSettings::isServiceUrl(const std::string& url) {
    std::string_view rest = url;
    for (std::string_view scheme : {"http://", "https://"}) {
        if (rest.substr(0, scheme.size()) == scheme) {
            rest.remove_prefix(scheme.size());
            break;
        }
    }
    if (rest.size() == url.size()) return false;
    // The port follows the last colon outside a bracketed IPv6 address.
    const std::size_t bracket = rest.rfind(']');
    const std::size_t colon = rest.rfind(':');
    if (colon != std::string_view::npos && (bracket == std::string_view::npos || colon > bracket))
        return isHost(rest.substr(0, colon)) && isPort(rest.substr(colon + 1));
    return isHost(rest);
}

}  // namespace tonkerel
