#include "server/file_text.h"

#include <fstream>
#include <iterator>

namespace tonkerel::server {

std::optional<std::string> FileText::read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return text;
}

}  // namespace tonkerel::server
