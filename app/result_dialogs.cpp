#include "app/result_dialogs.h"

#include <array>
#include <string>

#include "app/dialog_look.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_image.h"
#include "gameplay/count_down_text.h"
#include "gameplay/count_up_text.h"
#include "gameplay/game_constants.h"

namespace tonkerel {
namespace {

using Look = DialogLook;

using engine::Color;
using engine::Vec2;

constexpr Vec2 kTop = Look::kTop;
constexpr Vec2 kMiddle = Look::kMiddle;
constexpr Vec2 kBottom = Look::kBottom;

constexpr Color kWhite = Look::kWhite;
constexpr Color kGold = Look::kGold;
constexpr Color kDimStar{1.0f, 1.0f, 1.0f, 0.14f};

// Stars are the font's own glyph, so they need no picture.
engine::GameObject& star(engine::GameObject& parent, const char* name, Vec2 at, float size,
                         Color color) {
    return engine::UiBuilder::text(parent, name, kTop, at, {size, size}, size, color, "\u2605")
        .gameObject();
}


// The quiet round share control beside the quiet pill of a card's bottom row: an arrow rising
// out of an open tray.
engine::Button& shareControl(engine::GameObject& parent, Vec2 at) {
    const Vec2 size{72.0f, 72.0f};
    const Color ink = Look::faded(kWhite, 0.85f);
    engine::GameObject& object = engine::UiBuilder::place(parent, "ButtonShare", kBottom, at, size);
    engine::UiImage* face = object.addComponent<engine::UiImage>();
    face->cornerRadius = size.y * 0.5f;
    face->color = Look::faded(kWhite, 0.07f);
    face->outlineColor = Look::faded(kWhite, 0.38f);
    face->outlineThickness = 3.0f;
    engine::Button* button = object.addComponent<engine::Button>();
    button->setTargetGraphic(face);
    engine::UiBuilder::text(object, "Arrow", kMiddle, {0.0f, 6.0f}, {40.0f, 40.0f}, 28.0f, ink,
                            "\u2B06");
    const std::array<std::pair<Vec2, Vec2>, 3> tray{{{{-15.0f, -13.0f}, {4.0f, 16.0f}},
                                                     {{15.0f, -13.0f}, {4.0f, 16.0f}},
                                                     {{0.0f, -19.0f}, {34.0f, 4.0f}}}};
    for (const auto& [centre, bar] : tray) {
        engine::UiImage* side = engine::UiBuilder::place(object, "Tray", kMiddle, centre, bar)
                                    .addComponent<engine::UiImage>();
        side->color = ink;
        side->cornerRadius = 2.0f;
        side->raycastTarget = false;
    }
    return *button;
}

}  // namespace

void ResultDialogs::buildRevivalPanel(ResultDialogs& dialogs, engine::GameObject& root,
                                      GameResultParts& parts) {
    engine::GameObject& offer = Look::panel(root, "RevivalPanel");
    engine::GameObject& face = Look::card(offer, {540.0f, 840.0f});
    parts.revivalPanel = &offer;
    engine::UiBuilder::text(face, "Title", kTop, {0.0f, -80.0f}, {480.0f, 90.0f}, 66.0f, kWhite,
                            "Continue?");
    parts.revivalScoreText =
        &engine::UiBuilder::text(face, "Score", kTop, {0.0f, -162.0f}, {480.0f, 56.0f}, 42.0f,
                                 GameConstants::kColorBase, "Score: 0");
    parts.revivalBestText =
        &engine::UiBuilder::text(face, "Best", kTop, {0.0f, -212.0f}, {480.0f, 40.0f}, 30.0f,
                                 Look::faded(kWhite, 0.6f), "Best: 0");

    static const char* marks[] = {"StarMark1", "StarMark2", "StarMark3"};
    for (std::size_t k = 0; k < 3; ++k) {
        const Vec2 at{-80.0f + 80.0f * static_cast<float>(k), -282.0f};
        star(face, "StarSlot", at, 66.0f, kDimStar);
        parts.revivalStarMarks[k] = &star(face, marks[k], at, 66.0f, kGold);
        parts.revivalStarMarks[k]->setActive(false);
    }

    // The ring: a faint full dial under the part of the offer that is left.
    engine::GameObject& dial =
        engine::UiBuilder::place(face, "Timer", kTop, {0.0f, -472.0f}, {240.0f, 240.0f});
    engine::UiImage* track =
        engine::UiBuilder::place(dial, "Track", kMiddle, {0.0f, 0.0f}, {240.0f, 240.0f})
            .addComponent<engine::UiImage>();
    track->fillMethod = engine::ImageFill::Radial;
    track->color = Look::faded(kWhite, 0.12f);
    engine::UiImage* ring =
        engine::UiBuilder::place(dial, "Ring", kMiddle, {0.0f, 0.0f}, {240.0f, 240.0f})
            .addComponent<engine::UiImage>();
    ring->fillMethod = engine::ImageFill::Radial;
    ring->gradient = true;
    ring->color = GameConstants::kColorBase;
    ring->gradientBottom = {1.0f, 0.45f, 0.7f, 1.0f};
    parts.revivalTimer = ring;
    engine::Text& seconds = engine::UiBuilder::text(dial, "CountDown", kMiddle, {0.0f, 6.0f},
                                                    {200.0f, 130.0f}, 104.0f, kWhite, "20");
    parts.revivalCountText = seconds.gameObject().addComponent<CountDownText>();
    parts.revivalCountText->setLabel(&seconds);

    GameResultController* result = dialogs.controller;
    // A granted revival leaves the offer open, so the offer closes before the ad shows.
    dialogs.reviveButton =
        &Look::pillButton(face, "ButtonRevive", 168.0f, true, "\u25B6 Watch ad to revive");
    dialogs.reviveButton->onClick.addListener([result] {
        result->hideRevivalDialog();
        result->showAdsRewardToRevival();
    });
    dialogs.noThanksButton = &Look::pillButton(face, "ButtonNoThanks", 62.0f, false, "No thanks");
    dialogs.noThanksButton->onClick.addListener([result] {
        result->hideRevivalDialog();
        result->showGameResult();
    });
}

void ResultDialogs::buildResultPanel(ResultDialogs& dialogs, engine::GameObject& root,
                                     GameResultParts& parts) {
    engine::GameObject& summary = Look::panel(root, "ResultPanel");
    engine::GameObject& face = Look::card(summary, {560.0f, 940.0f});
    parts.resultPanel = &summary;
    engine::UiBuilder::text(face, "Caption", kTop, {0.0f, -50.0f}, {480.0f, 30.0f}, 24.0f,
                            Look::faded(kWhite, 0.5f), "GAME OVER");
    // Two lines for the longer titles.
    parts.songNameText = &engine::UiBuilder::text(face, "SongName", kTop, {0.0f, -104.0f},
                                                  {500.0f, 80.0f}, 34.0f, kWhite);
    parts.songNameText->wrap = true;

    // Every slot shows a dim star; an earned one is outlined at once and filled as its star pops
    // in. The middle star stands taller, the way a podium does.
    static const char* slots[] = {"StarPlaceholder1", "StarPlaceholder2", "StarPlaceholder3"};
    static const char* images[] = {"StarImage1", "StarImage2", "StarImage3"};
    const std::array<Vec2, 3> at{{{-124.0f, -222.0f}, {0.0f, -202.0f}, {124.0f, -222.0f}}};
    const std::array<float, 3> size{104.0f, 136.0f, 104.0f};
    for (std::size_t k = 0; k < 3; ++k) {
        star(face, "StarSlot", at[k], size[k], kDimStar);
        engine::Text& outline =
            engine::UiBuilder::text(face, slots[k], kTop, at[k], {size[k], size[k]}, size[k],
                                    Look::faded(kGold, 0.55f), "\u2606");
        parts.starPlaceholders[k] = &outline.gameObject();
        parts.starImages[k] = &star(face, images[k], at[k], size[k], kGold);
        parts.starPlaceholders[k]->setActive(false);
        parts.starImages[k]->setActive(false);
    }

    parts.scoreText = &engine::UiBuilder::text(face, "Score", kTop, {0.0f, -366.0f},
                                               {520.0f, 150.0f}, 140.0f, kWhite, "0");
    parts.bestText = &engine::UiBuilder::text(face, "Best", kTop, {0.0f, -460.0f}, {480.0f, 46.0f},
                                              34.0f, GameConstants::kColorBase, "Best 0");
    Look::divider(face, -506.0f);
    parts.speedText =
        &engine::UiBuilder::text(face, "Speed", kTop, {0.0f, -554.0f}, {480.0f, 44.0f}, 32.0f,
                                 Look::faded(kWhite, 0.85f), "Speed: x0");
    engine::UiBuilder::text(face, "RankCaption", kTop, {0.0f, -606.0f}, {480.0f, 30.0f}, 24.0f,
                            Look::faded(kWhite, 0.5f), "RANK");
    engine::Text& rank = engine::UiBuilder::text(face, "Rank", kTop, {0.0f, -650.0f},
                                                 {480.0f, 56.0f}, 46.0f, kGold, "0/0");
    parts.rankText = rank.gameObject().addComponent<CountUpText>();
    parts.rankText->setLabel(&rank);
    parts.rankText->grouped = true;

    dialogs.replayButton = &Look::pillButton(face, "ButtonReplay", 168.0f, true, "Replay");
    dialogs.replayButton->onClick.addListener([hook = dialogs.onReplay] { hook(); });
    dialogs.menuButton = &Look::pillButton(face, "ButtonMenu", 62.0f, false, "Menu");
    dialogs.menuButton->onClick.addListener([hook = dialogs.onMenu] { hook(); });
    dialogs.shareButton = &shareControl(face, {212.0f, 62.0f});
}

ResultDialogs ResultDialogs::build(engine::GameObject& canvas, GameController* game,
                                   GameAudio* audio) {
    ResultDialogs dialogs;
    // Made after the game UI, so it draws over it and its touches come first.
    engine::GameObject& root = engine::UiBuilder::fill(canvas, "ResultDialogs");
    dialogs.controller = root.addComponent<GameResultController>();
    dialogs.controller->setController(game);
    dialogs.controller->setAudio(audio);

    GameResultParts parts;
    buildRevivalPanel(dialogs, root, parts);
    buildResultPanel(dialogs, root, parts);
    dialogs.controller->setParts(parts);
    dialogs.revivalPanel = parts.revivalPanel;
    dialogs.resultPanel = parts.resultPanel;
    return dialogs;
}

}  // namespace tonkerel
