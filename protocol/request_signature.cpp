#include "protocol/request_signature.h"

#include <sodium.h>

#include <array>

namespace tonkerel::protocol {

namespace {

using Mac = std::array<unsigned char, crypto_auth_hmacsha256_BYTES>;

Mac macOf(std::string_view secret, std::string_view method, std::string_view path,
          std::string_view timestamp, std::string_view nonce, std::string_view body) {
    crypto_auth_hmacsha256_state state;
    crypto_auth_hmacsha256_init(&state, reinterpret_cast<const unsigned char*>(secret.data()),
                                secret.size());
    const unsigned char newline = '\n';
    for (std::string_view part : {method, path, timestamp, nonce}) {
        crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(part.data()),
                                      part.size());
        crypto_auth_hmacsha256_update(&state, &newline, 1);
    }
    crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(body.data()),
                                  body.size());
    Mac mac{};
    crypto_auth_hmacsha256_final(&state, mac.data());
    return mac;
}

std::string hexOf(const unsigned char* bytes, size_t size) {
    std::string hex(size * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), bytes, size);
    hex.pop_back();
    return hex;
}

}  // namespace

std::string RequestSignature::sign(std::string_view secret, std::string_view method,
                                   std::string_view path, std::string_view timestamp,
                                   std::string_view nonce, std::string_view body) {
    Mac mac = macOf(secret, method, path, timestamp, nonce, body);
    return hexOf(mac.data(), mac.size());
}

bool RequestSignature::verify(std::string_view secret, std::string_view method,
                              std::string_view path, std::string_view timestamp,
                              std::string_view nonce, std::string_view body,
                              std::string_view signatureHex) {
    Mac given{};
    size_t length = 0;
    if (signatureHex.size() != given.size() * 2 ||
        sodium_hex2bin(given.data(), given.size(), signatureHex.data(), signatureHex.size(),
                       nullptr, &length, nullptr) != 0 ||
        length != given.size())
        return false;
    Mac expected = macOf(secret, method, path, timestamp, nonce, body);
    return sodium_memcmp(given.data(), expected.data(), given.size()) == 0;
}

std::string RequestSignature::newNonce() {
    std::array<unsigned char, 16> bytes{};
    randombytes_buf(bytes.data(), bytes.size());
    return hexOf(bytes.data(), bytes.size());
}

}  // namespace tonkerel::protocol
