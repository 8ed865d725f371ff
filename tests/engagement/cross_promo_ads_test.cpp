// The cross-promotion list on its own: which cached entries can show (every field checked,
// clicked ones left out), the random pick, the picture fetched once and the panel held off the
// game screen, and what a click and a close do.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engagement/cross_promo_ads.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/platform/image_codec.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "progress/game_data_manager.h"
#include "tests/support/loopback_server.h"
#include "tests/support/test_engine.h"

namespace {

using nlohmann::json;
using tonkerel::CrossPromoAds;
using tonkerel::ScreenType;

// A plain picture with 4 bytes per pixel, all of them 120; 10 by 6 pixels make 240 bytes. The
// tests tell pictures apart by width alone. The cast makes the multiplication run in `size_t`.
std::string png(int width, int height) {
    const auto bytes = *engine::ImageCodec::encodePng(
        {width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4, 120)});
    return std::string(bytes.begin(), bytes.end());
}

// A complete, valid entry. The picture address is a filler: a test either stores the picture
// beforehand or puts in the address of its own loopback server.
json entry(int id, const std::string& picture) {
    return {{"id", id},
            {"url", "https://example.org/" + std::to_string(id)},
            {"img_url", "http://127.0.0.1:1/" + picture},
            {"image_id", picture},
            {"name", "Game " + std::to_string(id)},
            {"description", "Its description"}};
}

// An entry with one field changed, or left out.
json with(json e, const char* field, json value) {
    // `e` is a copy, so the entry passed in stays unchanged.
    e[field] = std::move(value);
    return e;
}
json without(json e, const char* field) {
    e.erase(field);
    return e;
}

// Builds the list with a small panel and a hub in a test scene. Reported views and clicks and
// opened addresses land in vectors instead of leaving the test.
class CrossPromoAdsTest : public ::testing::Test {
protected:
    CrossPromoAdsTest() {
        engine::Scene& scene = test.scene();
        hub = scene.createObject("GameDataManager").addComponent<tonkerel::GameDataManager>();
        CrossPromoAds::Parts parts;
        parts.panel = &scene.createObject("Panel");
        parts.image = scene.createObject("Picture", parts.panel).addComponent<engine::UiImage>();
        parts.title = scene.createObject("Title", parts.panel).addComponent<engine::Text>();
        parts.description = scene.createObject("About", parts.panel).addComponent<engine::Text>();
        // Starts hidden, so a panel seen later was shown by the code under test.
        parts.panel->setActive(false);
        this->parts = parts;
        ads = scene.createObject("CrossPromoAds").addComponent<CrossPromoAds>();
        ads->setParts(parts);
        ads->setHub(hub);
        // Each report becomes one text such as "view 1" or "click 2", which lets a single
        // comparison check kind, id and order.
        ads->logAds = [this](int id, const std::string& type) {
            logged.push_back(type + " " + std::to_string(id));
        };
        ads->openUrl = [this](const std::string& url) {
            opened.push_back(url);
            return true;
        };
        test.frame();
    }
    void runFrames(int n) {
        for (int i = 0; i < n; ++i)
            test.frame();
    }
    // Frames paced against the wall clock, while a loopback server answers.
    bool runUntilLogged(const std::string& fragment) {
        // The limit is real time, since a network answer does not depend on how many frames have
        // run.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // The log covers the whole test, so a line written before this call also ends the wait at
        // once.
        while (!log.contains(fragment)) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            test.frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    std::vector<int> idsNotClicked() const {
        std::vector<int> ids;
        for (const tonkerel::CrossPromoEntry& e : ads->getListAdsNotClicked())
            ids.push_back(e.id);
        return ids;
    }

    testsupport::TestEngine test;
    tonkerel::GameDataManager* hub = nullptr;
    CrossPromoAds* ads = nullptr;
    CrossPromoAds::Parts parts;
    std::vector<std::string> logged;
    std::vector<std::string> opened;
    // Members are built before the constructor's body runs, so the capture already covers the
    // set-up there.
    engine::LogCapture log;
};

TEST_F(CrossPromoAdsTest, EntriesWithAMissingOrWrongFieldAreSkippedWithALogLine) {
    // An entry without `url`, `name` and `description` is still accepted; `id`, `img_url` and
    // `image_id` are required.
    json missingUrl = entry(2, "b");
    missingUrl.erase("url");
    missingUrl.erase("name");
    missingUrl.erase("description");
    // Each pair holds a part of the expected warning and the entry that causes it. 1e12 is a
    // floating-point number in JSON and also too large for a 32-bit int. The image id names the
    // stored file, so "../g" would point outside its folder. A null description is refused,
    // although a missing one is accepted.
    const std::pair<std::string, json> bad[] = {
        {"\"id\" is missing", json{{"img_url", "http://x/p"}, {"image_id", "p"}}},
        {"\"id\" is not an integer", with(entry(3, "c"), "id", "3")},
        {"\"id\" is not an integer", with(entry(3, "c"), "id", 1e12)},
        {"\"img_url\" is missing", without(entry(4, "d"), "img_url")},
        {"\"img_url\" is not an http", with(entry(5, "e"), "img_url", "file:///etc/passwd")},
        {"\"image_id\" is not a text", with(entry(6, "f"), "image_id", 6)},
        {"\"image_id\" is not a plain", with(entry(7, "g"), "image_id", "../g")},
        {"\"image_id\" is not a plain", with(entry(8, "h"), "image_id", "")},
        {"\"url\" is not an http", with(entry(9, "i"), "url", "javascript:alert(1)")},
        {"\"name\" is not a text", with(entry(10, "j"), "name", json::array())},
        {"\"description\" is not a text", with(entry(11, "k"), "description", nullptr)},
        {"not an object", json("entry")},
    };
    json list = json::array({entry(1, "a"), missingUrl});
    for (const auto& [problem, item] : bad)
        list.push_back(item);
    ads->cacheAds(list);
    EXPECT_EQ(idsNotClicked(), (std::vector<int>{1, 2}));
    for (const auto& [problem, item] : bad)
        EXPECT_TRUE(log.contains(engine::LogLevel::Warning, problem)) << problem;
    EXPECT_EQ(ads->getListAdsNotClicked()[1].url, "") << "an entry without an address opens \"\"";

    // An object where an array is expected: the whole call is refused and the two entries from
    // before stay.
    ads->cacheAds(json{{"id", 1}});
    EXPECT_EQ(idsNotClicked(), (std::vector<int>{1, 2}))
        << "a list that is not one keeps the cache";
    // A click is kept in the hub, not in the cache, so the list shrinks without being cached
    // again.
    hub->setClickAdsID(1, 1);
    EXPECT_EQ(idsNotClicked(), (std::vector<int>{2}));
    hub->setClickAdsID(2, 1);
    EXPECT_FALSE(ads->loadAds()) << "every entry clicked";
    EXPECT_TRUE(log.contains("List ads size 0"));
    EXPECT_FALSE(ads->isShown());
}

TEST_F(CrossPromoAdsTest, EveryEntryCanBeChosenAndAStoredPictureShowsAtOnce) {
    json list = json::array();
    for (int id = 1; id <= 3; ++id) {
        const std::string name = "pic" + std::to_string(id);
        // Stored as the image id plus ".png", the name under which the list looks for it, so no
        // download starts. Width carries the id: entry 2 is 20 pixels wide.
        test.writeData(name + ".png", png(10 * id, 6));
        list.push_back(entry(id, name));
    }
    ads->cacheAds(list);
    std::set<int> chosen;
    // With an even pick among three, 40 tries miss one of them with a chance of about 3 ×
    // (2/3)^40, or one in several million. The loop stops as soon as all three were seen.
    for (int i = 0; i < 40 && chosen.size() < 3; ++i) {
        ASSERT_TRUE(ads->loadAds());
        runFrames(1);
        chosen.insert(ads->currentId());
        ASSERT_TRUE(ads->isShown());
        // The picture and texts are the chosen entry's.
        EXPECT_EQ(parts.image->shownSprite().texture->width(), 10 * ads->currentId());
        EXPECT_EQ(parts.title->text(), "Game " + std::to_string(ads->currentId()));
    }
    EXPECT_EQ(chosen.size(), 3u);
    EXPECT_TRUE(log.contains("List ads size 3"));
    EXPECT_FALSE(log.contains("downLoadUrl")) << "stored pictures are not fetched again";

    const int shown = ads->currentId();
    ads->onClickClose();
    EXPECT_FALSE(ads->isShown());
    EXPECT_FALSE(hub->isClickAdsID(shown)) << "a closed entry may show another time";
    ASSERT_TRUE(ads->loadAds());
    runFrames(1);
    const int clicked = ads->currentId();
    // Drops the view reports collected so far, so that only the click remains to be compared.
    logged.clear();
    ads->onClickDownload();
    EXPECT_EQ(logged, (std::vector<std::string>{"click " + std::to_string(clicked)}));
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/" + std::to_string(clicked)}));
    EXPECT_FALSE(ads->isShown());
    // Unlike a close, a click marks the entry for good, which leaves two of the three to choose
    // from.
    EXPECT_TRUE(hub->isClickAdsID(clicked));
    EXPECT_EQ(idsNotClicked().size(), 2u);
}

TEST_F(CrossPromoAdsTest, APictureFetchedDuringAPlayShowsOnceThePlayerIsBackOnTheMenu) {
    testsupport::LoopbackServer server;
    std::string served = png(8, 4);
    server.get("/picture", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(served, "image/png");
    });
    // Labelled as a PNG but not one, so only decoding the bytes can reveal it.
    server.get("/text", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<html>no picture</html>", "image/png");
    });
    server.start();
    json good = entry(1, "fresh");
    good["img_url"] = server.url("/picture");
    json notAPicture = entry(2, "text");
    notAPicture["img_url"] = server.url("/text");

    hub->currentScreen = ScreenType::GAME_SCREEN;
    // This form takes the entries directly and leaves the cache out of it.
    ASSERT_TRUE(ads->loadAds({*tonkerel::CrossPromoEntry::parse(good)}));
    EXPECT_TRUE(log.contains("downLoadUrl :: " + server.url("/picture")));
    ASSERT_TRUE(runUntilLogged("save image to disc"));
    // The picture is already saved here, so during these frames it is the game screen and not the
    // download that holds the panel back.
    runFrames(120);
    EXPECT_FALSE(ads->isShown()) << "nothing shows on the game screen";
    // A view is reported when the panel shows, not when the entry is picked or its picture
    // arrives.
    EXPECT_TRUE(logged.empty());
    hub->currentScreen = ScreenType::MAIN_MENU_SCREEN;
    // The panel is not expected in the very next frame after the return; the test gives it 130
    // frames here and 65 when the picture was stored beforehand.
    runFrames(130);
    ASSERT_TRUE(ads->isShown());
    EXPECT_EQ(logged, (std::vector<std::string>{"view 1"}));
    EXPECT_EQ(parts.image->shownSprite().texture->width(), 8);

    // Stored already: the panel itself waits out a play.
    ads->hide();
    hub->currentScreen = ScreenType::GAME_SCREEN;
    // The same entry may be used again because it was hidden, not clicked.
    ASSERT_TRUE(ads->loadAds({*tonkerel::CrossPromoEntry::parse(good)}));
    runFrames(120);
    EXPECT_FALSE(ads->isShown());
    hub->currentScreen = ScreenType::MAIN_MENU_SCREEN;
    runFrames(65);
    EXPECT_TRUE(ads->isShown());
    // The second showing is reported as a view of its own.
    EXPECT_EQ(logged.size(), 2u);

    ads->hide();
    ASSERT_TRUE(ads->loadAds({*tonkerel::CrossPromoEntry::parse(notAPicture)}));
    ASSERT_TRUE(runUntilLogged("Cross-promotion 2 is not shown"));
    // A few more frames, so a panel that opened late after the failure would still be noticed.
    runFrames(5);
    EXPECT_FALSE(ads->isShown());
    EXPECT_EQ(logged.size(), 2u) << "no view is reported for an entry that did not show";
}

}  // namespace
