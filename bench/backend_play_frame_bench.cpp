// The play frame of play_frame_bench with the game's backend client beside it: logged in to a
// live tonkerel-server (a process of its own, so the server's threads are not counted) and
// advanced every frame, while requests stay in flight for the whole measurement (sent to a
// listener that takes connections and never answers) and the availability check falls due and
// is held. Prints the frame cost and the heap allocations over the measured frames, which must
// be 0. Then the manager's own score report and song fetch go to the live server during the
// play: their transfers finish in play frames, which must still allocate nothing, and their
// answers are handed out once the play has ended. And, for scale, what one score report
// allocates from its sending to its answer, outside a play.
//   backend_play_frame_bench [FRAMES]
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

#include "backend/backend_manager.h"
#include "backend/backend_settings.h"
#include "backend/request_builder.h"
#include "backend/service_client.h"
#include "bench/bot_play.h"
#include "bench/support/service_process.h"
#include "engine/platform/resources.h"
#include "tests/support/allocation_counter.h"

namespace fs = std::filesystem;

namespace {

constexpr int kStalledRequests = 4;
constexpr double kLoginTimeoutSeconds = 15.0;

// Advances a second client, whose requests never get an answer, in every frame of the play.
class StalledRequests : public engine::Component {
public:
    tonkerel::ServiceClient* client = nullptr;

protected:
    void update() override { client->advance(engine().time().realtimeSinceStartup()); }
};

// A loopback port that accepts connections (the kernel does) and never reads or answers.
int silentListener(uint16_t& port) {
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (socket < 0 || ::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(socket, 16) != 0 ||
        ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return -1;
    port = ntohs(address.sin_port);
    return socket;
}

// Heap allocations frame by frame.
struct FrameAllocations {
    int frames = 0;
    long allocations = 0;
    int allocatingFrames = 0;

    void frame(bench::BotPlay& play) {
        const long before = testsupport::allocationCount();
        play.frame();
        const long made = testsupport::allocationCount() - before;
        ++frames;
        allocations += made;
        if (made > 0) ++allocatingFrames;
    }
};

bool frameUntil(bench::BotPlay& play, const std::function<bool()>& done, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        play.engine().runFrame(static_cast<float>(bench::BotPlay::kStep));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

std::string serverProgram() {
    std::error_code ec;
    return (fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "server" /
            "tonkerel-server")
        .string();
}

}  // namespace

int main(int argc, char** argv) {
    const int measuredFrames = argc > 1 ? std::atoi(argv[1]) : 10000;
    bench::BotPlay play;

    // The live server, on a fresh data folder with its shipped settings.
    char folder[] = "/tmp/tonkerel-backend-bench-XXXXXX";
    if (!mkdtemp(folder)) return 2;
    const fs::path serverDir(folder);
    std::error_code ec;
    fs::copy_file(
        fs::path(TONKEREL_SOURCE_CONTENT_DIR).parent_path() / "server/default_settings.json",
        serverDir / "settings.json", ec);
    bench::ServiceProcess server;
    std::string error;
    if (!server.start(serverProgram(), {"--data-dir", serverDir.string()}, std::nullopt,
                      (serverDir / "console.log").string(), error) ||
        !server.waitUntilAvailable(10.0, error)) {
        std::fprintf(stderr, "backend_play_frame_bench: the server did not start: %s\n",
                     error.c_str());
        return 2;
    }

    tonkerel::BackendSettings settings =
        tonkerel::BackendSettings::shipped(engine::Resources({TONKEREL_SOURCE_CONTENT_DIR}));
    settings.url = "http://127.0.0.1:" + std::to_string(server.port());
    tonkerel::GameDataManager* hub = play.field.hub;
    hub->currentScreen = tonkerel::ScreenType::MAIN_MENU_SCREEN;
    tonkerel::BackendManager* manager = tonkerel::BackendManager::install(
        play.engine().scene(), settings, hub, nullptr, "0123456789abcdef0123456789abcdef");
    if (!frameUntil(
            play, [&] { return manager->isLoggedIn; }, kLoginTimeoutSeconds)) {
        std::fprintf(stderr, "backend_play_frame_bench: no login (see %s/console.log)\n", folder);
        return 2;
    }
    const double loginAt = play.engine().time().realtimeSinceStartup();
    // One report first, so the connection and the answer's paths are warm.
    bool answered = false;
    manager->sendHighScore("bench_song", 100, 1, [&](const nlohmann::json*) { answered = true; });
    frameUntil(
        play, [&] { return answered; }, 5.0);

    uint16_t silentPort = 0;
    const int silent = silentListener(silentPort);
    if (silent < 0) return 2;
    tonkerel::ServiceClient stalled("http://127.0.0.1:" + std::to_string(silentPort));
    stalled.setCredentials(settings.keys.front().key, settings.keys.front().secret);
    stalled.setAuthToken(std::string(64, 'a'));
    stalled.setAvailabilityChecks(false);
    stalled.setEnabled(true);
    for (int i = 0; i < kStalledRequests; ++i)
        stalled.send(tonkerel::RequestBuilder::updateHighScore("bench_song", i, 1), 0, {});
    play.engine().scene().createObject("StalledRequests").addComponent<StalledRequests>()->client =
        &stalled;

    hub->currentScreen = tonkerel::ScreenType::GAME_SCREEN;
    play.start();
    for (int i = 0; i < 60 * 120; ++i)
        play.frame();

    const long before = testsupport::allocationCount();
    const auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < measuredFrames; ++i)
        play.frame();
    const auto end = std::chrono::steady_clock::now();
    const long allocations = testsupport::allocationCount() - before;
    const bool stillInFlight = stalled.inFlight() == static_cast<std::size_t>(kStalledRequests);

    // The manager's own requests during the play, to the live server: a score report and a
    // song fetch sent between two frames. Their transfers move on in the play frames, but their
    // answers wait for the play to end, so every play frame must allocate nothing; once the
    // play is over both are handed out.
    // The minute to the next availability check is long past: it is due, and held (not out).
    const bool checkHeld = play.engine().time().realtimeSinceStartup() - loginAt >
                               tonkerel::ServiceClient::kRecheckSeconds &&
                           !manager->client().busy();
    const tonkerel::GameController& controller = play.controller();
    manager->playRunning = [&controller] { return controller.state == tonkerel::GameState::PLAYING; };
    int pendingAnswers = 2;
    manager->sendHighScore("bench_song", 50, 1, [&](const nlohmann::json*) { --pendingAnswers; });
    manager->RQGetNewSongData("bench_song", [&](bool) { --pendingAnswers; });
    FrameAllocations live;
    const auto heldUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    while (std::chrono::steady_clock::now() < heldUntil) {
        live.frame(play);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const bool stillPlaying = controller.state == tonkerel::GameState::PLAYING;
    const bool heldDuringPlay = pendingAnswers == 2;
    play.controller().gameOver();
    const bool deliveredAfter = frameUntil(play, [&] { return pendingAnswers == 0; }, 5.0);

    // For scale, outside the play: one score report, from sending to its answer.
    hub->currentScreen = tonkerel::ScreenType::MAIN_MENU_SCREEN;
    answered = false;
    const long reportBefore = testsupport::allocationCount();
    manager->sendHighScore("bench_song", 200, 2, [&](const nlohmann::json*) { answered = true; });
    frameUntil(
        play, [&] { return answered; }, 5.0);
    const long reportAllocations = testsupport::allocationCount() - reportBefore;

    const double micros =
        std::chrono::duration<double, std::micro>(end - begin).count() / measuredFrames;
    std::printf(
        "play frame with the backend client logged in to a live server and %d requests in flight: "
        "%.2f us per frame over %d frames (state %s)\n",
        kStalledRequests, micros, measuredFrames, tonkerel::gameStateName(play.controller().state));
    std::printf(
        "heap allocations over those frames: %ld (requests still in flight at the end: %s)\n",
        allocations, stillInFlight ? "yes" : "no");
    std::printf(
        "the manager's score report and song fetch during the play (availability recheck %s): "
        "%d play frames with their transfers moving, %ld allocations in %d of them (answers %s); "
        "after the play: %s\n",
        checkHeld ? "due and held" : "not due yet", live.frames, live.allocations,
        live.allocatingFrames, heldDuringPlay ? "held" : "not held",
        deliveredAfter ? "both answered" : "not answered in 5 s");
    std::printf("one score report outside the play, sent to answered: %ld allocations%s\n",
                reportAllocations, answered ? "" : " (no answer)");

    ::close(silent);
    server.stop(5.0, error);
    fs::remove_all(serverDir, ec);
    return allocations == 0 && stillInFlight && deliveredAfter && heldDuringPlay && checkHeld &&
                   stillPlaying && live.allocatingFrames == 0
               ? 0
               : 1;
}
