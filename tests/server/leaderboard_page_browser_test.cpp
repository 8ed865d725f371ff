// The leaderboard pages as a phone's browser shows them: headless Chromium loads the song list
// and a song's page from a running service and the test reads what the page holds.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "tests/server/support/running_service.h"

namespace {

using testsupport::RunningService;
using testsupport::ServiceBackend;

// Folders are tried in PATH order, and in each folder chromium before chromium-browser.
// TONKEREL_CHROMIUM wins over both and is returned as given, with no test that it can be run. An
// empty string means that no browser was found.
std::string findChromium() {
    if (const char* given = std::getenv("TONKEREL_CHROMIUM"); given && *given) return given;
    const char* path = std::getenv("PATH");
    // A stream can't be built from a null pointer, so an unset PATH is read as an empty one.
    std::stringstream folders(path ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':'))
        for (const char* name : {"chromium", "chromium-browser"})
            if (access((std::filesystem::path(folder) / name).c_str(), X_OK) == 0)
                return (std::filesystem::path(folder) / name).string();
    return {};
}

// The page's DOM after its load, as Chromium dumps it.
std::string renderedPage(const std::string& chromium, const std::string& url,
                         const std::filesystem::path& profile) {
    std::string command =
        chromium +
        " --headless --disable-gpu --disable-quic --no-first-run"
        " --disable-background-networking --disable-component-update --disable-sync"
        " --window-size=390,844 --user-data-dir=" +
        profile.string();
    // Chromium will not start as root with its sandbox; the game's players are not root.
    if (geteuid() == 0) command += " --no-sandbox";
    // The quotes keep the shell from reading characters of the URL as its own. Chromium's messages
    // on stderr are dropped so that only the DOM is read.
    command += " --dump-dom '" + url + "' 2>/dev/null";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        std::array<char, 4096> buffer;
        size_t n;
        // A read may bring fewer bytes than the buffer holds, so only the n bytes of this read are
        // added.
        while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
            out.append(buffer.data(), n);
        pclose(pipe);
    }
    return out;
}

TEST(LeaderboardPageBrowserTest, ChromiumShowsTheSongsTheirBestAndThePlayers) {
    const std::string chromium = findChromium();
    ASSERT_FALSE(chromium.empty()) << "chromium is not installed (./build.sh test installs it)";
    RunningService service(ServiceBackend::Sqlite);
    ASSERT_TRUE(service.ok());
    // The second name has accents and a "<", so the page must keep UTF-8 and escape the sign: it
    // is looked for below as "&lt;3".
    for (auto [name, score] : {std::pair{"Clara", 4200}, std::pair{"Frédéric <3", 3100}}) {
        auto client = service.client();
        ASSERT_EQ(client.registerAccount(name, "486").status, 200);
        ASSERT_EQ(
            client
                .udr("update_high_score", {{"score", score}, {"star", 2}, {"song_id", "nocturne"}})
                .status,
            200);
    }
    testsupport::TempDir profile;
    const std::string base = "http://127.0.0.1:" + std::to_string(service.port());

    std::string index = renderedPage(chromium, base + "/", profile.path());
    ASSERT_NE(index.find("Tonkerel leaderboards"), std::string::npos) << index;
    EXPECT_NE(index.find("href=\"/songs/nocturne\""), std::string::npos);
    // Clara's 4200 is the better of the two scores, written with a thousands separator.
    EXPECT_NE(index.find("4,200"), std::string::npos);
    EXPECT_NE(index.find("2 players"), std::string::npos);

    std::string song = renderedPage(chromium, base + "/songs/nocturne", profile.path());
    auto clara = song.find("Clara");
    auto fred = song.find("Frédéric &lt;3");
    // Both names must be there before their places are compared: npos is the largest size_t, so a
    // missing second name would pass as coming later.
    ASSERT_NE(clara, std::string::npos) << song;
    ASSERT_NE(fred, std::string::npos) << song;
    EXPECT_LT(clara, fred) << "the better score comes first";
}

}  // namespace
