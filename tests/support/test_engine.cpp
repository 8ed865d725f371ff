#include "tests/support/test_engine.h"

#include "engine/core/scene.h"

namespace testsupport {

TestEngine::TestEngine(std::uint64_t seed) {
    std::filesystem::create_directories(contentFolder());
    engine::EngineOptions options;
    options.dataFolder = dataFolder();
    options.contentRoots = {contentFolder()};
    options.seed = seed;
    engine_ = std::make_unique<engine::Engine>(options);
    loop_ = std::make_unique<engine::HeadlessLoop>(*engine_);
}

engine::Scene& TestEngine::scene() { return engine_->scene(); }

}  // namespace testsupport
