// The result's share control in headless runs: a tap saves a real picture of the result in the
// data folder and its copy in the pictures folder, and the report says so; a pictures folder
// that cannot be written shares nothing and the report says the permission was denied.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/headless_game.h"
#include "engine/platform/image_codec.h"
#include "framework/share_util.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

using nlohmann::json;

// The bot misses box 3, declines the revival and taps the share control on the result.
json playAndShare(const testsupport::TempDir& dir, const fs::path& pictures) {
    dir.write("share.txt", "10 tap ButtonShare\n");
    tonkerel::HeadlessOptions options;
    options.song = "pierpont_jingle-bells";
    options.botMiss = {3};
    options.bot = true;
    options.revive = tonkerel::ReviveChoice::No;
    options.inputs = (dir.path() / "share.txt").string();
    options.dataDir = (dir.path() / "data").string();
    options.picturesDir = pictures.string();
    options.seconds = 30.0;
    options.quiet = true;
    tonkerel::HeadlessGame game(options);
    EXPECT_EQ(game.run(), 0);
    std::vector<json> shares;
    for (const json& e : game.report()["events"])
        if (e["type"] == "share") shares.push_back(e);
    EXPECT_EQ(shares.size(), 1u);
    return shares.empty() ? json() : shares.front();
}

TEST(ShareFlowTest, ATapOnTheResultSavesItsPictureAndACopy) {
    testsupport::TempDir dir;
    const json share = playAndShare(dir, dir.path() / "Pictures");
    EXPECT_EQ(share["permission"], "granted");
    EXPECT_EQ(share["saved"], (dir.path() / "Pictures" / "Tonkerel.png").string());
    EXPECT_EQ(share["clipboard"], false) << "a headless run has no clipboard";
    const auto bytes =
        tonkerel::ShareUtil::ReadAllBytes((dir.path() / "data" / "Tonkerel.png").string());
    ASSERT_TRUE(bytes);
    const auto picture = engine::ImageCodec::decode(*bytes);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 540);
    EXPECT_EQ(picture->height, 960);
    EXPECT_EQ(tonkerel::ShareUtil::ReadAllBytes(share["saved"].get<std::string>()), bytes);
}

TEST(ShareFlowTest, AnUnwritablePicturesFolderSharesNothing) {
    testsupport::TempDir dir;
    dir.write("blocker", "x");
    const json share = playAndShare(dir, dir.path() / "blocker" / "Pictures");
    EXPECT_EQ(share["permission"], "denied");
    EXPECT_FALSE(share.contains("saved"));
    EXPECT_FALSE(fs::exists(dir.path() / "data" / "Tonkerel.png"));
}

}  // namespace
