// The files a run of the game was asked to write (--report, --record, --wav, --screenshot),
// each through AtomicFile. Before the run, an output that is one of the run's inputs or another
// output is refused; after it, every output that could not be written is named on a line of
// its own, so a run whose outputs are missing never looks like one that went well.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/image.h"

namespace tonkerel {

class OutputFiles {
public:
    void addInput(std::string option, std::filesystem::path path);
    void addOutput(std::string option, std::filesystem::path path);
    // Before the run: a line in `problems` for each output that would overwrite an input or
    // that another output names too; false when there is any.
    bool check(std::vector<std::string>& problems) const;

    // Writes one of the outputs; false, with the failure kept, when it cannot be written.
    bool write(const std::string& option, const std::filesystem::path& path,
               std::string_view bytes);
    // A picture of the window as a PNG; `frame` is empty when the window could not read it.
    bool writePng(const std::string& option, const std::filesystem::path& path,
                  const std::optional<engine::Image>& frame);
    // An output the run could not make at all (a picture never taken).
    void fail(const std::string& option, const std::filesystem::path& path, const std::string& why);
    // One line for each output that was not written: "--report r.json not written: ...".
    const std::vector<std::string>& failures() const { return failures_; }

private:
    struct Named {
        std::string option;
        std::filesystem::path path;
    };
    std::vector<Named> inputs_;
    std::vector<Named> outputs_;
    std::vector<std::string> failures_;
};

}  // namespace tonkerel
