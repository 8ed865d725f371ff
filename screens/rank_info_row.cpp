/*
 * Lays out a leaderboard row as a card holding a round badge, a name and a score, and fills it in
 * later through the pointers kept in parts_. Numbers are written into stack buffers and go through
 * setPlayerRankTexts, which also fits the rank to its badge. Highlighting swaps one set of card
 * and name colours for another. A null part is skipped throughout.
 */
#include "screens/rank_info_row.h"

#include <algorithm>
#include <charconv>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_image.h"

namespace tonkerel {
namespace {

using engine::rgb;
using engine::Vec2;

constexpr float kInsetX = 14.0f;
constexpr float kInsetY = 5.0f;
// Fits the card of a row 60 units high.
constexpr float kBadge = 46.0f;
constexpr float kEdge = 22.0f;
// Measured from the card's left edge: 22 + 46 + 20 = 88, which leaves 20 units between badge and
// name.
constexpr float kNameLeft = kEdge + kBadge + 20.0f;
constexpr float kScoreWidth = 170.0f;
constexpr float kFont = 26.0f;
constexpr float kRankFont = kFont * 0.9f;
// How many characters the badge holds at kRankFont; longer ranks are scaled down in proportion.
constexpr float kRankDigitsAtFullSize = 2.5f;

// The colours and rim width that setHighlighted() writes to the card, plus the name's colour. The
// badge, rank and score look the same in both states.
struct RowLook {
    engine::Color top;
    engine::Color bottom;
    engine::Color rim;
    float rimThickness;
    engine::Color name;
};
constexpr RowLook kPlainLook{rgb(56, 64, 120), rgb(34, 38, 80), rgb(110, 236, 255, 0.3f), 2.0f,
                             rgb(255, 255, 255)};
constexpr RowLook kOwnLook{rgb(104, 88, 168), rgb(60, 46, 112), rgb(255, 214, 102, 0.95f), 3.0f,
                           rgb(255, 226, 132)};

// The view points into the caller's buffer, so it is valid only as long as that buffer, and it has
// no terminating zero. The longest 32-bit value, -2147483648, takes 11 of the 16 characters, so
// the conversion has room.
std::string_view decimal(int value, char (&digits)[16]) {
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    return std::string_view(digits, static_cast<std::size_t>(end - digits));
}

void setText(engine::Text* text, std::string_view value) {
    if (text) text->setText(value);
}

// A text whose rectangle runs from `left` to `right` units in from the card's two edges.
engine::Text& span(engine::GameObject& card, const char* name, float left, float right,
                   float fontSize, engine::Color color, engine::TextAlign align) {
    engine::GameObject& object = card.scene().createObject(name, &card);
    engine::RectTransform& rect = engine::RectTransform::ensure(object);
    rect.setAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    rect.pivot = {0.0f, 0.5f};
    // With the anchors on the card's opposite edges the size is relative to the card's own: left
    // 88 and right 192 make the text 280 units narrower than the card at any width.
    rect.sizeDelta = {-(left + right), 0.0f};
    rect.setAnchoredPosition({left, 0.0f});
    engine::Text* text = object.addComponent<engine::Text>();
    text->fontSize = fontSize;
    text->color = color;
    text->align = align;
    return *text;
}

}  // namespace

RankInfoRow& RankInfoRow::build(engine::GameObject& parent, const char* name) {
    engine::GameObject& row = engine::UiBuilder::fill(parent, name);
    RankInfoRow* rankRow = row.addComponent<RankInfoRow>();

    engine::GameObject& card = parent.scene().createObject("Card", &row);
    engine::RectTransform& cardRect = engine::RectTransform::ensure(card);
    cardRect.setAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    // The inset is taken off both sides, so a row 60 high gets a card 60 - 2 * 5 = 50 high, just
    // enough for the 46-unit badge.
    cardRect.sizeDelta = {-2.0f * kInsetX, -2.0f * kInsetY};
    engine::UiImage& cardLook = engine::UiBuilder::gradient(card, {}, {}, 22.0f);
    cardLook.raycastTarget = false;

    engine::GameObject& badge = engine::UiBuilder::place(
        card, "RankBadge", {0.0f, 0.5f}, {kEdge + kBadge * 0.5f, 0.0f}, {kBadge, kBadge});
    engine::UiBuilder::gradient(badge, rgb(255, 214, 102), rgb(232, 142, 40), kBadge * 0.5f)
        .raycastTarget = false;
    Parts parts;
    parts.first = &engine::UiBuilder::text(badge, "Rank", {0.5f, 0.5f}, {0.0f, 0.0f},
                                           {kBadge, kBadge}, kRankFont, rgb(12, 24, 44));
    // The right inset is the score's width plus the edge, 170 + 22 = 192, so the name stops where
    // the score's share begins.
    parts.name = &span(card, "Name", kNameLeft, kScoreWidth + kEdge, kFont, rgb(255, 255, 255),
                       engine::TextAlign::Left);
    // A long name takes a second line rather than running under the score.
    parts.name->wrap = true;
    parts.second =
        &span(card, "Score", 0.0f, kEdge, kFont, rgb(150, 226, 255), engine::TextAlign::Right);
    parts.card = &cardLook;
    // The parts must be set before setHighlighted(), which colours the card through them; until
    // then the card has only the empty colours it was made with.
    rankRow->setParts(parts);
    rankRow->setHighlighted(false);
    return *rankRow;
}

void RankInfoRow::setPlayerRankInfo(std::string_view name, int first, int second) {
    char firstDigits[16];
    char secondDigits[16];
    // Both buffers outlive this call, which is as long as the views into them are needed.
    setPlayerRankTexts(name, decimal(first, firstDigits), decimal(second, secondDigits));
}

void RankInfoRow::setPlayerRankTexts(std::string_view name, std::string_view first,
                                     std::string_view second) {
    setText(parts_.name, name);
    setText(parts_.first, first);
    setText(parts_.second, second);
    // A long rank shrinks to stay inside its round badge.
    if (parts_.first) {
        // An empty rank counts as one character, which keeps the division below from dividing by
        // zero.
        const float length = static_cast<float>(std::max<std::size_t>(first.size(), 1));
        // Two characters give 2.5 / 2 = 1.25, capped to full size; four give 0.625, so the font
        // drops from 23.4 to about 14.6. It is computed from kRankFont each time, so a reused row
        // grows back for a short rank.
        parts_.first->fontSize = kRankFont * std::min(1.0f, kRankDigitsAtFullSize / length);
    }
}

void RankInfoRow::setVisible(bool visible) {
    gameObject().setActive(visible);
}

void RankInfoRow::setHighlighted(bool highlighted) {
    highlighted_ = highlighted;
    const RowLook& look = highlighted ? kOwnLook : kPlainLook;
    if (engine::UiImage* card = parts_.card) {
        card->color = look.top;
        card->gradientBottom = look.bottom;
        card->outlineColor = look.rim;
        card->outlineThickness = look.rimThickness;
    }
    if (parts_.name) parts_.name->color = look.name;
}

}  // namespace tonkerel
