// A song id is a file-name-safe slug: 1 to 64 lower-case letters, digits, '-' and '_',
// beginning with a letter or digit. The level file of a song is named after it, on the device
// and on the server, so nothing else may pass.
#pragma once

#include <string_view>

namespace tonkerel::protocol {

class SongId {
public:
    static constexpr size_t kMaxLength = 64;
    static bool isValid(std::string_view id);
};

}  // namespace tonkerel::protocol
