// The main scene as the game builds it, on an engine of its own over a fresh data folder, for
// the tests that drive its screens: frames of 1/60 s, and the back key pressed and let go over
// two frames. The engine ends before the scene it points into.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "app/main_scene.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "tests/support/temp_dir.h"

namespace scenetest {

class MainSceneFixture : public ::testing::Test {
protected:
    void TearDown() override { close(); }

    // An engine on the fixture's data folder with `options` otherwise; the scene comes after,
    // so a test can set the engine up first.
    engine::Engine& startEngine(engine::EngineOptions options = {}) {
        options.dataFolder = dir.path() / "data";
        engine = std::make_unique<engine::Engine>(options);
        return *engine;
    }
    tonkerel::MainScene& buildScene(const tonkerel::MainSceneOptions& options = {}) {
        return main.emplace(*engine, options);
    }
    void close() {
        engine.reset();
        main.reset();
    }

    void frame() { engine->runFrame(1.0f / 60.0f); }
    void runFor(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0 + 0.5); ++i)
            frame();
    }
    void back() {
        const double now = engine->time().realtimeSinceStartup();
        engine->input().pressKey(engine::Key::Escape, now);
        frame();
        engine->input().releaseKey(engine::Key::Escape, now);
        frame();
    }

    testsupport::TempDir dir;
    std::optional<tonkerel::MainScene> main;
    std::unique_ptr<engine::Engine> engine;
};

}  // namespace scenetest
