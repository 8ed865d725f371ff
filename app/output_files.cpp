#include "app/output_files.h"

#include "engine/platform/atomic_file.h"
#include "engine/platform/image_codec.h"

namespace tonkerel {
namespace {

// Two names of one file: the same file on disk, or, before it exists, the same path.
bool sameTarget(const std::filesystem::path& a, const std::filesystem::path& b) {
    if (engine::AtomicFile::sameFile(a, b)) return true;
    std::error_code ignored;
    return std::filesystem::weakly_canonical(a, ignored) ==
           std::filesystem::weakly_canonical(b, ignored);
}

}  // namespace

void OutputFiles::addInput(std::string option, std::filesystem::path path) {
    inputs_.push_back({std::move(option), std::move(path)});
}

void OutputFiles::addOutput(std::string option, std::filesystem::path path) {
    outputs_.push_back({std::move(option), std::move(path)});
}

bool OutputFiles::check(std::vector<std::string>& problems) const {
    const std::size_t before = problems.size();
    for (std::size_t i = 0; i < outputs_.size(); ++i) {
        const Named& output = outputs_[i];
        for (const Named& input : inputs_) {
            if (engine::AtomicFile::sameFile(output.path, input.path))
                problems.push_back(output.option + " " + output.path.string() + " is the file " +
                                   input.option + " reads");
        }
        for (std::size_t j = 0; j < i; ++j) {
            if (sameTarget(output.path, outputs_[j].path))
                problems.push_back(output.option + " " + output.path.string() +
                                   " is also the file of " + outputs_[j].option);
        }
    }
    return problems.size() == before;
}

bool OutputFiles::write(const std::string& option, const std::filesystem::path& path,
                        std::string_view bytes) {
    std::string error;
    if (engine::AtomicFile::write(path, bytes, error)) return true;
    fail(option, path, error);
    return false;
}

bool OutputFiles::writePng(const std::string& option, const std::filesystem::path& path,
                           const std::optional<engine::Image>& frame) {
    const auto png = frame ? engine::ImageCodec::encodePng(*frame) : std::nullopt;
    if (!png) {
        fail(option, path, "the window's picture could not be read");
        return false;
    }
    return write(option, path, {reinterpret_cast<const char*>(png->data()), png->size()});
}

void OutputFiles::fail(const std::string& option, const std::filesystem::path& path,
                       const std::string& why) {
    failures_.push_back(option + " " + path.string() + " not written: " + why);
}

}  // namespace tonkerel
