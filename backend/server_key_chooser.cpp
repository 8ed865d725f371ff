/*
 * Settles which key pair signs this device's requests and hands it to ServiceClient. awake() keeps
 * a stored key that is still in `keyPairs`; otherwise choosePair() folds the device identifier,
 * turns the fold into an index and stores that pair, which awake() then reads back. `keyPairs` and
 * `serviceClient` must be filled in before awake() runs.
 */
#include "backend/server_key_chooser.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "backend/device_identifier.h"
#include "backend/service_client.h"
#include "engine/core/log.h"
#include "gameplay/game_constants.h"
#include "progress/progress_store.h"

namespace tonkerel {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The next code point of UTF-8 text; a broken sequence reads as one replacement character.
char32_t nextCodePoint(std::string_view text, std::size_t& i) {
    // The cast matters where char is signed: bytes from 0x80 up would otherwise be negative and
    // pass as ASCII.
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char lead = byte(i++);
    if (lead < 0x80) return lead;
    const int extra = lead >= 0xF5   ? -1
                      : lead >= 0xF0 ? 3
                      : lead >= 0xE0 ? 2
                      : lead >= 0xC2 ? 1
                                     : -1;
    if (extra < 0 || i + static_cast<std::size_t>(extra) > text.size()) return kReplacement;
    // The mask keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07 for one, two or three
    // further bytes. C3 A9 gives 3, then 3 * 64 + 0x29 = 0xE9.
    char32_t point = lead & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The offending byte is not consumed, so the next call reads it as a lead: E2 41 42 gives
        // a replacement, then "A" and "B".
        if ((byte(i) & 0xC0) != 0x80) return kReplacement;
        point = (point << 6) | (byte(i++) & 0x3F);
    }
    return point;
}

}  // namespace

int ServerKeyChooser::foldIdentifier(std::string_view utf8) {
    // The fold counts UTF-16 code units, as the identifiers of phones are read; for the ASCII
    // identifiers a desktop makes they are just its bytes (ShareUtil::ParseDigits).
    std::uint32_t h = 0;
    // Unsigned arithmetic wraps by definition, where signed overflow would be undefined. The cast
    // at the end restores the sign: "-5" gives -3, then -30 + 5 = -25.
    const auto add = [&h](std::uint32_t unit) { h = h * 10u + unit - 48u; };
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t point = nextCodePoint(utf8, i);
        if (point < 0x10000) {
            add(point);
        } else {
            // A code point above 0xFFFF counts as its two surrogates: U+1F600 leaves 0xF600, which
            // splits into D83D and DE00.
            add(0xD800 + ((point - 0x10000) >> 10));
            add(0xDC00 + ((point - 0x10000) & 0x3FF));
        }
    }
    return static_cast<int>(h);
}

int ServerKeyChooser::pairIndex(int fold, int pairCount) {
    if (pairCount <= 0) return 0;
    // Taking the remainder first keeps abs() away from INT_MIN, whose absolute value does not fit
    // an int.
    return std::abs(fold % pairCount);
}

void ServerKeyChooser::awake() {
    if (keyPairs.empty()) {
        engine::Log::error(
            "ServerKeyChooser: no key pairs; the backend client cannot sign its requests");
        return;
    }
    ProgressStore store(engine());
    const std::string stored = store.getString(kKeyPreference);
    const bool known =
        std::any_of(keyPairs.begin(), keyPairs.end(),
                    [&stored](const BackendKeyPair& pair) { return pair.key == stored; });
    if (stored.empty()) {
        choosePair();
    } else if (!known) {
        // The tables changed since the pair was kept: a key the service no longer holds would
        // refuse every request.
        engine::Log::warning(
            "ServerKeyChooser: the kept key is not in the key table any more; choosing again");
        choosePair();
    }
    const BackendKeyPair& first = keyPairs.front();
    BackendKeyPair pair{store.getString(kKeyPreference, first.key),
                        store.getString(kSecretPreference, first.secret)};
    // The debug pair replaces only what is handed on; the stored pair stays as it was. With three
    // pairs an index of 7 means the last one and -1 the first.
    if (GameConstants::debug)
        pair = keyPairs[static_cast<std::size_t>(
            std::clamp(fixedKeyIndex, 0, int(keyPairs.size()) - 1))];
    if (serviceClient) serviceClient->setCredentials(pair.key, pair.secret);
}

void ServerKeyChooser::choosePair() {
    const std::string identifier =
        deviceIdentifier.empty() ? DeviceIdentifier::get() : deviceIdentifier;
    const int fold = foldIdentifier(identifier);
    engine::Log::info("Player id number from string : " + std::to_string(fold));
    const BackendKeyPair& pair =
        keyPairs[static_cast<std::size_t>(pairIndex(fold, static_cast<int>(keyPairs.size())))];
    ProgressStore store(engine());
    store.setString(kKeyPreference, pair.key);
    store.setString(kSecretPreference, pair.secret);
}

}  // namespace tonkerel
