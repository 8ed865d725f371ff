// Reads a whole file (any bytes) for the server's settings and the operator's files.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tonkerel::server {

class FileText {
public:
    // The file's bytes, or nullopt when it cannot be opened or read.
    static std::optional<std::string> read(const std::filesystem::path& path);
};

}  // namespace tonkerel::server
