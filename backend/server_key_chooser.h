// Picks the device's API key pair, once, before the backend client connects: the first run
// folds the device identifier into a number and keeps the pair it selects in the preferences
// ("gs_server_key", "gs_server_secret"), so a device signs with the same pair for as long as
// its preferences live. Depends on ServiceClient, the progress store and DeviceIdentifier.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "backend/backend_settings.h"
#include "engine/core/component.h"

namespace tonkerel {

class ServiceClient;

class ServerKeyChooser : public engine::Component {
public:
    static constexpr const char* kKeyPreference = "gs_server_key";
    static constexpr const char* kSecretPreference = "gs_server_secret";

    // Set before the object is switched on.
    ServiceClient* serviceClient = nullptr;
    // The key tables: pair i is serverKeys[i] with serverSecrets[i].
    std::vector<BackendKeyPair> keyPairs;
    // The pair used instead when GameConstants::debug is on.
    int fixedKeyIndex = 0;
    // Empty: the device's own (DeviceIdentifier).
    std::string deviceIdentifier;

    // h = h * 10 + c - 48 for each UTF-16 code unit c of the identifier, wrapping as 32-bit
    // signed arithmetic does: "ab" gives 540.
    static int foldIdentifier(std::string_view utf8);
    // |h rem count|, the remainder keeping h's sign: -7 of three pairs is pair 1.
    static int pairIndex(int fold, int pairCount);

protected:
    void awake() override;

private:
    void choosePair();
};

}  // namespace tonkerel
