// Bytes as lower-case hex: the form of session tokens, their hashes and upload ids.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tonkerel::server {

class HexText {
public:
    static std::string of(const unsigned char* bytes, size_t size);
    // `byteCount` random bytes from the system's secure source.
    static std::string random(size_t byteCount);
    // Exactly `length` characters of 0-9 and a-f.
    static bool isLowerHex(std::string_view text, size_t length);
};

}  // namespace tonkerel::server
