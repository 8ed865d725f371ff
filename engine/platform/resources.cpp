// Content lookup by extension-less path over an ordered list of content folders. Depends on
// the standard file system library and the engine log; the default folders come from the
// environment and from the folders CMake hands the engine.
#include "engine/platform/resources.h"

#include <array>
#include <cstdlib>
#include <fstream>

#include "engine/core/log.h"

namespace engine {
namespace {

// Tried in this order after the bare path; the first existing file wins.
constexpr std::array<std::string_view, 5> kExtensions = {".json", ".txt", ".bytes", ".wav", ".png"};

// Content paths are relative and stay inside their root: "Level/x" is fine, "/etc/x" and
// "Level/../../x" are not.
bool isContentPath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\0') != std::string_view::npos) {
        return false;
    }
    for (const std::filesystem::path& part : std::filesystem::path(path)) {
        if (part == "..") return false;
    }
    return true;
}

bool isFile(const std::filesystem::path& candidate) {
    std::error_code ec;
    return std::filesystem::is_regular_file(candidate, ec);
}

// The whole file in one read into storage of its size: a stream iterator takes a byte at a
// time, which made the start-up's clips and levels slow to read.
template <typename Bytes>
std::optional<Bytes> readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    const std::streamoff size = in.tellg();
    if (size < 0) return std::nullopt;
    Bytes bytes(static_cast<std::size_t>(size), 0);
    in.seekg(0);
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size)) return std::nullopt;
    return bytes;
}

void appendFolderList(std::vector<std::filesystem::path>& roots, std::string_view list) {
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find(':', start);
        if (end == std::string_view::npos) end = list.size();
        if (end > start) roots.emplace_back(list.substr(start, end - start));
        start = end + 1;
    }
}

}  // namespace

Resources::Resources(std::vector<std::filesystem::path> roots) : roots_(std::move(roots)) {}

std::vector<std::filesystem::path> Resources::defaultRoots() {
    std::vector<std::filesystem::path> roots;
    if (const char* fromEnvironment = std::getenv("TONKEREL_CONTENT_DIR")) {
        appendFolderList(roots, fromEnvironment);
    }
    roots.emplace_back(TONKEREL_BUILD_CONTENT_DIR);
    roots.emplace_back(TONKEREL_SOURCE_CONTENT_DIR);
    return roots;
}

std::optional<std::filesystem::path> Resources::locate(std::string_view path) const {
    if (!isContentPath(path)) {
        Log::error("Resources: refused content path \"" + std::string(path) +
                   "\" (must be relative, without \"..\")");
        return std::nullopt;
    }
    for (const std::filesystem::path& root : roots_) {
        std::filesystem::path bare = root / path;
        if (isFile(bare)) return bare;
        for (std::string_view extension : kExtensions) {
            std::filesystem::path candidate = bare;
            candidate += extension;
            if (isFile(candidate)) return candidate;
        }
    }
    return std::nullopt;
}

std::optional<std::string> Resources::loadText(std::string_view path) const {
    return load<std::string>(path);
}

std::optional<std::vector<std::uint8_t>> Resources::loadBytes(std::string_view path) const {
    return load<std::vector<std::uint8_t>>(path);
}

template <typename Bytes>
std::optional<Bytes> Resources::load(std::string_view path) const {
    std::optional<std::filesystem::path> file = locate(path);
    if (!file) {
        // A refused path has been logged by locate already.
        if (isContentPath(path)) {
            Log::error("Resources: no content at \"" + std::string(path) + "\"");
        }
        return std::nullopt;
    }
    std::optional<Bytes> bytes = readFile<Bytes>(*file);
    if (!bytes) Log::error("Resources: could not read " + file->string());
    return bytes;
}

}  // namespace engine
