// A bot play of the first shipped song on a fresh data folder, stepped one frame at a time: what
// the play benchmarks measure.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/input_feed.h"
#include "app/play_bot.h"
#include "app/play_field.h"
#include "app/shipped_levels.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "progress/game_data_manager.h"

namespace bench {

class BotPlay {
public:
    static constexpr double kStep = 1.0 / 60.0;

    BotPlay() {
        engine::Log::setConsoleLevel(engine::LogLevel::Warning);
        if (!mkdtemp(folder_)) std::abort();
        engine::EngineOptions options;
        options.dataFolder = folder_;
        engine_ = std::make_unique<engine::Engine>(options);
        levels_ = std::make_unique<tonkerel::ShippedLevels>(engine_->resources());
        field = tonkerel::PlayField::build(engine_->scene());
        field.controller->setSongs(levels_.get());
        field.hub->currentScreen = tonkerel::ScreenType::GAME_SCREEN;
        feed_ = std::make_unique<tonkerel::InputFeed>(engine_->input(), engine_->time(), kStep);
        auto* bot = engine_->scene().createObject("PlayBot").addComponent<tonkerel::PlayBot>();
        bot->setup(field.controller, feed_.get(), true, {});
        field.controller->addObserver(bot);
    }
    ~BotPlay() {
        engine_.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

    // After the window (if any) exists, so the play starts on the right screen size.
    void start() {
        engine_->runFrame(static_cast<float>(kStep));
        field.controller->initGame(levels_->ids().front());
    }
    void frame() {
        feed_->applyPending(*field.controller);
        engine_->runFrame(static_cast<float>(kStep));
    }
    engine::Engine& engine() { return *engine_; }
    tonkerel::GameController& controller() { return *field.controller; }

    tonkerel::PlayField field;

private:
    char folder_[32] = "/tmp/tonkerel-bench-XXXXXX";
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<tonkerel::ShippedLevels> levels_;
    std::unique_ptr<tonkerel::InputFeed> feed_;
};

}  // namespace bench
