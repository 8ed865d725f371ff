// Replaces a file in one step: the text goes to a temporary file beside the target, which is
// renamed over it once complete, so a reader (or a crash) sees the old file or the new one,
// never half of either. Used for the player's saved files and for everything the level tool
// writes. Depends only on the C++ library and POSIX file calls.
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
    // ..."), when any step fails; the target is then as it was and no temporary file is left.
    static bool write(const std::filesystem::path& target, std::string_view text,
                      std::string& error);
};

}  // namespace engine
