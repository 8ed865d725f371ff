// Writes an output file in one step: the text goes to a temporary file beside the target, which
// is renamed over it once complete, so a reader (or a crash) sees the old file or the new one,
// never half of either. What is not a regular file is never replaced: a pipe or a character
// device (/dev/null, /dev/full, a terminal) is written directly, and a folder, a block device
// or a socket is refused. A link is followed, so the link stays and its file is replaced.
// Every file the game and its tools write goes through here. Depends only on the C++ library
// and POSIX file calls.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class AtomicFile {
public:
    // The temporary file's name: the target's with ".tmp-<process id>" after it.
    static std::filesystem::path temporaryFor(const std::filesystem::path& target);

    // Writes `text` (any bytes) to `target`. False, with the reason in `error` (a phrase that
    // follows the target's name: "cannot create ...", "cannot write ...", "cannot be replaced:
    // ..."), when any step fails; a regular target is then as it was and no temporary file is
    // left. The folder the target goes in must exist.
    static bool write(const std::filesystem::path& target, std::string_view text,
                      std::string& error);

    // Whether both names reach one existing file (same device and inode), however they are
    // spelt: an output that would overwrite an input.
    static bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b);
};

}  // namespace engine
