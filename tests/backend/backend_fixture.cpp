/*
 * Builds a scene holding a GameDataManager, installs a BackendManager into it when given a url,
 * and runs engine frames until a test's condition holds. The hub and song table come first because
 * start() hands both to the manager. Waits are bounded by real time on the steady clock, not by a
 * count of frames.
 */
#include "tests/backend/backend_fixture.h"

#include <chrono>
#include <thread>

#include "engine/core/scene.h"
#include "engine/platform/resources.h"

namespace testsupport {

BackendFixture::BackendFixture(const std::string& url)
    : songs(tonkerel::SongData::fromJsonText(std::string(R"({"songs": [{"id": ")") + kBuiltInSong +
                                             R"(", "songName": "Built In", "singer": "Us"}]})")) {
    engine::GameObject& object = test.scene().createObject("GameDataManager");
    hub = object.addComponent<tonkerel::GameDataManager>();
    if (!url.empty()) start(url);
}

tonkerel::BackendSettings BackendFixture::shippedSettings() {
    return tonkerel::BackendSettings::shipped(engine::Resources({TONKEREL_SOURCE_CONTENT_DIR}));
}

std::string BackendFixture::level(int boxes) {
    // Each box becomes one row with a single note, and num_note repeats the row count: level(2)
    // gives two comma-separated rows and a num_note of 2.
    std::string rows;
    for (int i = 0; i < boxes; ++i) {
        if (i) rows += ",";
        rows +=
            R"([{"num": 1, "length": 450, "size_y": 2.7, "notes": [{"note_id": 60, "start_time": 0, "vol": 100, "length": 450}]}])";
    }
    return R"({"songName": "Test Song", "singer": "Us", "min_length": 450, "max_length": 1800, "num_note": )" +
           std::to_string(boxes) +
           R"(, "speed_offset": 0, "track_1": [{"start_time": 0, "end_time": 900, "speed": 1, "offset_time": 0, "notes": [)" +
           rows + "]}]}";
}

tonkerel::BackendManager& BackendFixture::start(const std::string& url, const std::string& device) {
    // Done before the install below, so that the old and new managers never share the hub.
    if (manager_) test.scene().destroyImmediate(manager_->gameObject());
    tonkerel::BackendSettings settings = shippedSettings();
    settings.url = url;
    manager_ = tonkerel::BackendManager::install(test.scene(), settings, hub, &songs, device);
    return *manager_;
}

bool BackendFixture::runUntil(const std::function<bool()>& done, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // The condition is tested before the deadline, so one that already holds runs no frame and one
    // met in the last frame still counts.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        test.frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void BackendFixture::runFor(double seconds) {
    runUntil([] { return false; }, seconds);
}

}  // namespace testsupport
