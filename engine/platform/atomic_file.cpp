#include "engine/platform/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace engine {
namespace {

std::string reason() {
    return std::strerror(errno);
}

// Every byte, through short writes and interrupted calls.
bool writeAll(int descriptor, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(descriptor, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// The temporary file complete and closed, or false with the reason in `error` and no file
// of ours left (what stood at that name before, say a folder, is not ours to remove).
bool writeTemporary(const std::filesystem::path& temporary, std::string_view text,
                    std::string& error) {
    // Created with the same rights a plain stream would give it (0666 less the umask).
    const int descriptor =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        error = "cannot create " + temporary.string() + ": " + reason();
        return false;
    }
    bool written = writeAll(descriptor, text);
    if (!written) error = "cannot write " + temporary.string() + ": " + reason();
    // A full disk may only show when the file is closed.
    if (::close(descriptor) != 0 && written) {
        error = "cannot write " + temporary.string() + ": " + reason();
        written = false;
    }
    if (!written) ::unlink(temporary.c_str());
    return written;
}

}  // namespace

std::filesystem::path AtomicFile::temporaryFor(const std::filesystem::path& target) {
    return target.string() + ".tmp-" + std::to_string(static_cast<long>(::getpid()));
}

bool AtomicFile::write(const std::filesystem::path& target, std::string_view text,
                       std::string& error) {
    const std::filesystem::path temporary = temporaryFor(target);
    if (!writeTemporary(temporary, text, error)) return false;
    std::error_code failure;
    std::filesystem::rename(temporary, target, failure);
    if (failure) {
        error = "cannot be replaced: " + failure.message();
        std::filesystem::remove(temporary, failure);
        return false;
    }
    return true;
}

}  // namespace engine
