// A backend client as the main scene builds it, on a test engine with a fresh progress hub and
// a small built-in song table, pointed at a service of the test's choosing; frames are run
// with short real pauses so the network moves between them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "backend/backend_manager.h"
#include "backend/backend_settings.h"
#include "progress/game_data_manager.h"
#include "progress/song_data.h"
#include "tests/support/test_engine.h"

namespace testsupport {

class BackendFixture {
public:
    // The one built-in song of the table.
    static constexpr const char* kBuiltInSong = "built_in_song";
    static constexpr const char* kDevice = "0123456789abcdef0123456789abcdef";

    // The shipped settings pointed at `url` (empty: no manager yet).
    explicit BackendFixture(const std::string& url = "");

    static tonkerel::BackendSettings shippedSettings();
    static std::string urlOf(uint16_t port) { return "http://127.0.0.1:" + std::to_string(port); }
    // A small level the level checker passes.
    static std::string level(int boxes = 2);

    // A new manager, as at the start of a run; an earlier one is destroyed first.
    tonkerel::BackendManager& start(const std::string& url, const std::string& device = kDevice);
    tonkerel::BackendManager& manager() { return *manager_; }

    // Runs frames until `done` holds or `seconds` of real time have passed; true when it held.
    bool runUntil(const std::function<bool()>& done, double seconds = 10.0);
    // Runs frames for this much real time.
    void runFor(double seconds);
    bool logIn(double seconds = 10.0) {
        return runUntil([this] { return manager_->isLoggedIn; }, seconds);
    }
    // A new manager on `url` that the test expects to log in.
    tonkerel::BackendManager& startLoggedIn(const std::string& url) {
        tonkerel::BackendManager& manager = start(url);
        EXPECT_TRUE(logIn());
        return manager;
    }

    TestEngine test;
    tonkerel::GameDataManager* hub = nullptr;
    tonkerel::SongData songs;

private:
    tonkerel::BackendManager* manager_ = nullptr;
};

}  // namespace testsupport
