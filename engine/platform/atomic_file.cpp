#include "engine/platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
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

// The target's status, following links; nothing when there is no such file.
std::optional<struct stat> statusOf(const std::filesystem::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return std::nullopt;
    return status;
}

// The temporary file complete and closed, or false with the reason in `error` and no file
// of ours left (what stood at that name before, say a folder, is not ours to remove).
bool writeTemporary(const std::filesystem::path& temporary, std::string_view text,
                    std::optional<mode_t> keptRights, std::string& error) {
    // Created with the same rights a plain stream would give it (0666 less the umask); a link
    // planted at the temporary name is not followed.
    const int descriptor =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (descriptor < 0) {
        error = "cannot create " + temporary.string() + ": " + reason();
        return false;
    }
    // A replaced file keeps its own rights.
    if (keptRights) ::fchmod(descriptor, *keptRights);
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

// A pipe or a character device takes the bytes as they come; replacing it with a file would
// take it from whoever else uses it.
bool writeInPlace(const std::filesystem::path& target, bool pipe, std::string_view text,
                  std::string& error) {
    // Not blocking on a pipe nobody reads (the open fails instead), blocking once open.
    const int descriptor = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) {
        error = pipe && errno == ENXIO ? std::string("cannot be opened: nothing reads the pipe")
                                       : "cannot be opened: " + reason();
        return false;
    }
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    bool written = writeAll(descriptor, text);
    if (!written) error = "cannot write: " + reason();
    if (::close(descriptor) != 0 && written) {
        error = "cannot write: " + reason();
        written = false;
    }
    return written;
}

}  // namespace

std::filesystem::path AtomicFile::temporaryFor(const std::filesystem::path& target) {
    return target.string() + ".tmp-" + std::to_string(static_cast<long>(::getpid()));
}

bool AtomicFile::write(const std::filesystem::path& target, std::string_view text,
                       std::string& error) {
    std::error_code failure;
    // A link stays a link: the file it names is the one replaced.
    std::filesystem::path file = target;
    if (std::filesystem::is_symlink(target, failure)) {
        const std::filesystem::path resolved = std::filesystem::canonical(target, failure);
        if (!failure) file = resolved;
    }
    std::optional<mode_t> keptRights;
    if (const std::optional<struct stat> status = statusOf(file)) {
        if (S_ISDIR(status->st_mode)) {
            error = "cannot be replaced: it is a folder";
            return false;
        }
        if (S_ISFIFO(status->st_mode) || S_ISCHR(status->st_mode))
            return writeInPlace(file, S_ISFIFO(status->st_mode), text, error);
        if (!S_ISREG(status->st_mode)) {
            error = std::string("cannot be replaced: it is a ") +
                    (S_ISBLK(status->st_mode) ? "block device" : "socket");
            return false;
        }
        keptRights = status->st_mode & 07777;
    }
    const std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
    if (!std::filesystem::is_directory(folder, failure)) {
        error = "cannot create: " + (std::filesystem::exists(folder, failure)
                                         ? folder.string() + " is not a folder"
                                         : "the folder " + folder.string() + " does not exist");
        return false;
    }
    const std::filesystem::path temporary = temporaryFor(file);
    if (!writeTemporary(temporary, text, keptRights, error)) return false;
    std::filesystem::rename(temporary, file, failure);
    if (failure) {
        error = "cannot be replaced: " + failure.message();
        std::filesystem::remove(temporary, failure);
        return false;
    }
    return true;
}

bool AtomicFile::sameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    const std::optional<struct stat> first = statusOf(a);
    const std::optional<struct stat> second = statusOf(b);
    return first && second && first->st_dev == second->st_dev && first->st_ino == second->st_ino;
}

}  // namespace engine
