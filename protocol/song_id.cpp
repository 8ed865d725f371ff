#include "protocol/song_id.h"

namespace tonkerel::protocol {

namespace {
bool isLowerAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}
}  // namespace

bool SongId::isValid(std::string_view id) {
    if (id.empty() || id.size() > kMaxLength || !isLowerAlnum(id.front())) return false;
    for (char c : id)
        if (!isLowerAlnum(c) && c != '-' && c != '_') return false;
    return true;
}

}  // namespace tonkerel::protocol
