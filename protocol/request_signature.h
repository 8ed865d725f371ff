// The signature every request carries: HMAC-SHA256, made with the API key's secret, of the
// method, the path, the timestamp, the nonce and the body, each but the body followed by a
// line break. Written as 64 lower-case hex digits.
#pragma once

#include <string>
#include <string_view>

namespace tonkerel::protocol {

class RequestSignature {
public:
    static std::string sign(std::string_view secret, std::string_view method, std::string_view path,
                            std::string_view timestamp, std::string_view nonce,
                            std::string_view body);
    // Compares in constant time, so a forger learns nothing from how long a refusal takes.
    static bool verify(std::string_view secret, std::string_view method, std::string_view path,
                       std::string_view timestamp, std::string_view nonce, std::string_view body,
                       std::string_view signatureHex);
    // A fresh nonce: 128 random bits as 32 hex digits.
    static std::string newNonce();
};

}  // namespace tonkerel::protocol
