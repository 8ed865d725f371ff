// The small screen helpers: the canvas fitter's choice of width or height, the header that
// makes room for a notch, the avatar lookup and its drawn pictures, and the rank row.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/log.h"
#include "engine/ui/text.h"
#include "screens/avatar_image.h"
#include "screens/avatar_picture.h"
#include "screens/avatar_provider.h"
#include "screens/song_cell_view.h"
#include "progress/song.h"
#include "screens/canvas_scale_fitter.h"
#include "screens/rank_info_row.h"
#include "screens/safe_area_header.h"
#include "tests/engine/ui_test_support.h"

namespace {

using tonkerel::AvatarPicture;
using tonkerel::AvatarProvider;
using tonkerel::CanvasScaleFitter;
using tonkerel::RankInfoRow;
using tonkerel::SafeAreaHeader;

using ScreenHelpersTest = uitest::UiTest;

TEST_F(ScreenHelpersTest, TheFitterMatchesWidthUnlessTheScreenIsShorterThanSixteenByNine) {
    auto* scaler = canvasObject.getComponent<engine::CanvasScaler>();
    scaler->matchWidthOrHeight = 0.5f;
    auto* fitter = canvasObject.addComponent<CanvasScaleFitter>();
    EXPECT_EQ(scaler->matchWidthOrHeight, 0.0f) << "fitted when made (1080 x 1920)";

    const std::tuple<engine::Vec2, float> screens[] = {
        {{1080.0f, 2340.0f}, 0.0f},  // a tall phone
        {{1536.0f, 2048.0f}, 1.0f},  // a tablet
        {{1920.0f, 1080.0f}, 1.0f},  // a wide window
        {{1536.0f, 3000.0f}, 0.0f},  // the same width, made taller
    };
    for (const auto& [screen, match] : screens) {
        input().screenSize = screen;
        frame();
        EXPECT_EQ(scaler->matchWidthOrHeight, match) << screen.x << " x " << screen.y;
        EXPECT_EQ(fitter->fittedSize(), screen);
    }
    // Matching height keeps the whole reference height on screen.
    input().screenSize = {1536.0f, 2048.0f};
    frame();
    EXPECT_NEAR(canvas->size().y, CanvasScaleFitter::kReferenceSize.y, 0.01f);
}

class SafeAreaHeaderTest : public uitest::UiTest {
protected:
    SafeAreaHeaderTest() {
        // The notched phone the layout was made for: its safe area ends 90 pixels from the top.
        input().screenSize = {1125.0f, 2436.0f};
        frame();
        topBar = &place("TopBar", canvasObject, {0.0f, 1000.0f, 640.0f, 100.0f});
        topBar->setActive(false);
        header = topBar->addComponent<SafeAreaHeader>();
        header->canvas = &canvasObject;
    }
    float expectedMargin() const { return (1.0f - 2346.0f / 2436.0f) * canvas->size().y; }

    engine::LogCapture log;
    engine::GameObject* topBar = nullptr;
    SafeAreaHeader* header = nullptr;
};

TEST_F(SafeAreaHeaderTest, WithoutANotchNothingMoves) {
    topBar->setActive(true);
    frame();
    EXPECT_EQ(engine::RectTransform::of(*topBar)->anchoredPosition().y, 1000.0f);
    EXPECT_EQ(header->header(), nullptr);
    EXPECT_EQ(canvasObject.findChild(SafeAreaHeader::kHeaderName), nullptr);
}

TEST_F(SafeAreaHeaderTest, OnANotchedScreenTheBarMovesDownAndAHeaderFillsTheStrip) {
    header->screenHasNotch = true;
    topBar->setActive(true);
    frame();
    const float margin = expectedMargin();
    EXPECT_NEAR(header->margin(), margin, 0.01f);
    EXPECT_NEAR(engine::RectTransform::of(*topBar)->anchoredPosition().y, 1000.0f - margin, 0.01f);
    EXPECT_TRUE(log.contains(engine::LogLevel::Info, "Iphone X detect : margin top "));
    EXPECT_TRUE(
        log.contains("safe area (x:0, y:102, width:1125, height:2244) screen (1125, 2436)"));

    ASSERT_NE(header->header(), nullptr);
    EXPECT_EQ(header->header()->parent(), &canvasObject);
    const engine::RectF bar = engine::RectTransform::of(*header->header())->rectInCanvas();
    const engine::Vec2 area = canvas->size();
    EXPECT_NEAR(bar.x, 0.0f, 0.01f);
    EXPECT_NEAR(bar.w, area.x, 0.01f);
    EXPECT_NEAR(bar.y + bar.h, area.y, 0.01f);
    EXPECT_NEAR(bar.h, margin, 0.01f);
}

TEST_F(SafeAreaHeaderTest, WithoutTheHeaderOnlyTheBarMoves) {
    header->screenHasNotch = true;
    header->addHeader = false;
    topBar->setActive(true);
    frame();
    EXPECT_NEAR(engine::RectTransform::of(*topBar)->anchoredPosition().y,
                1000.0f - expectedMargin(), 0.01f);
    EXPECT_EQ(header->header(), nullptr);
}

class AvatarTest : public uitest::UiTest {
protected:
    AvatarTest() {
        provider = scene.createObject("AvatarProvider").addComponent<AvatarProvider>();
        provider->avatarKeys = {"beethoven", "beethoven_ode", "pierpont"};
        provider->drawPicturesForKeys();
    }
    AvatarProvider* provider = nullptr;
};

TEST_F(AvatarTest, ASongGetsThePictureOfTheFirstKeyItContainsElsePictureZero) {
    EXPECT_EQ(AvatarProvider::instance(), provider);
    const std::vector<AvatarPicture>& pictures = provider->avatarPictures;
    ASSERT_EQ(pictures.size(), 3u);
    EXPECT_EQ(&provider->getAvatar("pierpont_jingle-bells"), &pictures[2]);
    EXPECT_EQ(&provider->getAvatar("beethoven_ode-to-joy"), &pictures[0]) << "first in order";
    EXPECT_EQ(&provider->getAvatar("traditional_twinkle"), &pictures[0]);
    EXPECT_EQ(&provider->getAvatar(""), &pictures[0]);
}

TEST_F(AvatarTest, PicturesAreTheSameForTheSameKeyAndDifferAcrossKeys) {
    const std::vector<std::string> ids = {"traditional_twinkle-twinkle-little-star",
                                          "beethoven_ode-to-joy", "pierpont_jingle-bells",
                                          "mozart_turkish-march", "bach_minuet-in-g"};
    std::set<std::uint32_t> tops;
    for (const std::string& id : ids) {
        const AvatarPicture picture = AvatarPicture::drawnFrom(id);
        EXPECT_EQ(picture, AvatarPicture::drawnFrom(id)) << id;
        EXPECT_NE(picture.litKeys, 0) << id;
        EXPECT_GE(picture.noteCount, 1) << id;
        EXPECT_LE(picture.noteCount, AvatarPicture::kMaxNotes) << id;
        for (const engine::Color& c : {picture.top, picture.bottom, picture.accent}) {
            for (float channel : {c.r, c.g, c.b}) {
                EXPECT_GE(channel, 0.0f) << id;
                EXPECT_LE(channel, 1.0f) << id;
            }
        }
        tops.insert(static_cast<std::uint32_t>(picture.top.r * 255) << 16 |
                    static_cast<std::uint32_t>(picture.top.g * 255) << 8 |
                    static_cast<std::uint32_t>(picture.top.b * 255));
    }
    EXPECT_EQ(tops.size(), ids.size()) << "each song its own colour";
}

TEST_F(AvatarTest, AnAvatarImageShowsThePicturesKeysAndNotesAndIsReusedForTheNext) {
    tonkerel::AvatarImage& avatar =
        tonkerel::AvatarImage::build(canvasObject, "Avatar", {0.5f, 0.5f}, {0.0f, 0.0f}, 120.0f);
    AvatarPicture two = AvatarPicture::drawnFrom("a");
    two.litKeys = 0b10010;
    two.noteCount = 2;
    AvatarPicture one = two;
    one.litKeys = 0b00001;
    one.noteCount = 1;
    one.top = {0.9f, 0.2f, 0.3f, 1.0f};

    const std::size_t objectsBefore = scene.objectCount();
    for (const AvatarPicture& picture : {two, one}) {
        avatar.show(picture);
        EXPECT_EQ(avatar.tile()->color, picture.top);
        for (int key = 0; key < AvatarPicture::kWhiteKeys; ++key) {
            EXPECT_EQ(avatar.whiteKey(key)->color == picture.accent, picture.isLit(key)) << key;
        }
        for (int note = 0; note < AvatarPicture::kMaxNotes; ++note) {
            EXPECT_EQ(avatar.note(note)->enabled(), note < picture.noteCount) << note;
        }
    }
    EXPECT_EQ(scene.objectCount(), objectsBefore) << "a new picture makes no new pieces";
    const engine::RectF keyRect =
        engine::RectTransform::of(avatar.whiteKey(0)->gameObject())->rectInCanvas();
    const engine::RectF tileRect = engine::RectTransform::of(avatar.gameObject())->rectInCanvas();
    EXPECT_GT(keyRect.x, tileRect.x);
    EXPECT_LT(keyRect.y + keyRect.h, tileRect.y + tileRect.h * 0.5f) << "keys along the bottom";
}

TEST_F(AvatarTest, ASongRowWithItsAvatarShowsTheSongsPictureUnderTheNumberOrThePadlock) {
    engine::GameObject& slot = place("Slot", canvasObject, {0.0f, 500.0f, 640.0f, 168.0f});
    tonkerel::SongCellView& cell = tonkerel::SongCellView::build(slot, "SongCell", true);
    const tonkerel::SongCellView::Parts& parts = cell.parts();
    ASSERT_NE(parts.avatar, nullptr);
    tonkerel::SongCellView::Progress open;
    open.unlocked = true;
    cell.updateInfo(tonkerel::Song{"pierpont_jingle-bells", "", "Jingle Bells", "Pierpont", false}, open, 12);
    EXPECT_EQ(parts.avatar->picture(), provider->avatarPictures[2]);
    EXPECT_TRUE(parts.numberBadge->activeSelf());
    EXPECT_FALSE(parts.lockBadge->activeSelf());
    const engine::RectF avatar = engine::RectTransform::of(parts.avatar->gameObject())->rectInCanvas();
    const engine::RectF number = engine::RectTransform::of(*parts.numberBadge)->rectInCanvas();
    EXPECT_GT(number.x + number.w * 0.5f, avatar.x + avatar.w * 0.5f) << "on the lower right corner";
    EXPECT_LT(number.y + number.h * 0.5f, avatar.y + avatar.h * 0.5f);
    EXPECT_LT(parts.number->fontSize * 2.0f, avatar.h) << "a number sized for its small disc";

    cell.updateInfo(tonkerel::Song{"beethoven_ode-to-joy", "", "Ode", "Beethoven", false},
                    tonkerel::SongCellView::Progress{}, 13);
    EXPECT_EQ(parts.avatar->picture(), provider->avatarPictures[0]);
    EXPECT_FALSE(parts.numberBadge->activeSelf());
    EXPECT_TRUE(parts.lockBadge->activeSelf());
    const engine::RectF veil = engine::RectTransform::of(*parts.lockBadge)->rectInCanvas();
    EXPECT_FLOAT_EQ(veil.x, avatar.x) << "the padlock's veil covers the avatar";
    EXPECT_FLOAT_EQ(veil.w, avatar.w);
}

TEST_F(ScreenHelpersTest, ARankRowShowsItsPlayerAndHides) {
    engine::GameObject& slot = place("Slot", canvasObject, {0.0f, 500.0f, 640.0f, 80.0f});
    RankInfoRow& row = RankInfoRow::build(slot);
    row.setPlayerRankInfo("Player 7", 3, 1234567);
    EXPECT_EQ(row.parts().name->text(), "Player 7");
    EXPECT_EQ(row.parts().first->text(), "3");
    EXPECT_EQ(row.parts().second->text(), "1234567");
    row.setPlayerRankInfo("", -1, 0);
    EXPECT_EQ(row.parts().first->text(), "-1");
    EXPECT_EQ(row.parts().second->text(), "0");

    row.setVisible(false);
    EXPECT_FALSE(row.gameObject().activeInHierarchy());
    row.setVisible(true);
    EXPECT_TRUE(row.parts().second->gameObject().activeInHierarchy());
}

}  // namespace
