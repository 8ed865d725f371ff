// An engine on a fresh data folder and content folder, current for the test's lifetime, with a
// fixed-step loop to run frames.
#pragma once

#include <memory>

#include "engine/core/engine.h"
#include "engine/platform/headless_loop.h"
#include "tests/support/temp_dir.h"

namespace testsupport {

class TestEngine {
public:
    explicit TestEngine(std::uint64_t seed = 1);

    engine::Engine& engine() { return *engine_; }
    engine::Scene& scene();
    engine::HeadlessLoop& loop() { return *loop_; }
    void frame(float seconds = 1.0f / 60.0f) { engine_->runFrame(seconds); }

    const TempDir& dir() const { return dir_; }
    std::filesystem::path dataFolder() const { return dir_.path() / "data"; }
    std::filesystem::path contentFolder() const { return dir_.path() / "content"; }
    void writeContent(const std::string& path, const std::string& text) const {
        dir_.write("content/" + path, text);
    }
    void writeData(const std::string& name, const std::string& text) const {
        dir_.write("data/" + name, text);
    }

private:
    TempDir dir_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<engine::HeadlessLoop> loop_;
};

}  // namespace testsupport
