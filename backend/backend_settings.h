// Where the game's backend service is and how the game signs in to it: the service address,
// the API key pairs a device picks from, and the password every device account shares. The
// shipped values live in the content file "backend_defaults"; the "backend" object of the
// player's settings file may override any of them. An empty address means no service.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {
class Resources;
}

namespace tonkerel {

struct BackendKeyPair {
    std::string key;
    std::string secret;

    bool operator==(const BackendKeyPair&) const = default;
};

class BackendSettings {
public:
    static constexpr const char* kResourcePath = "backend_defaults";

    // "http(s)://host[:port]", no path; empty: play offline.
    std::string url;
    std::vector<BackendKeyPair> keys;
    std::string devicePassword;

    // The shipped values; with the content file missing or damaged, empty settings (offline)
    // and an error line.
    static BackendSettings shipped(const engine::Resources& resources);
    // Overrides these with the keys an object holds ("url", "keys", "device_password"); a bad
    // value is logged and the current one kept. `where` names the object in log lines.
    void apply(const nlohmann::json& object, const std::string& where);

    // An address, at least one key pair and a password: enough to talk to a service.
    bool usable() const { return !url.empty() && !keys.empty() && !devicePassword.empty(); }

    // Whether an address can be used: http or https, a host, an optional port and nothing after.
    static bool isServiceUrl(const std::string& url);
};

}  // namespace tonkerel
