#include "screens/avatar_image.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_image.h"

namespace tonkerel {
namespace {

using engine::rgb;

// The key run, as shares of the tile: a piano's C to G, black keys after C, D and F.
constexpr float kKeysLeft = 0.12f;
constexpr float kKeysRight = 0.88f;
constexpr float kKeysBottom = 0.1f;
constexpr float kKeysTop = 0.46f;
constexpr float kKeyGap = 0.014f;
constexpr float kBlackWidth = 0.09f;
constexpr float kBlackBottom = 0.24f;
constexpr std::array<int, AvatarImage::kBlackKeys> kBlackAfter{0, 1, 3};
constexpr float kTileRadiusShare = 0.2f;
constexpr float kKeyRadiusShare = 0.02f;

constexpr engine::Color kIvory = rgb(250, 248, 240);
constexpr engine::Color kEbony = rgb(22, 22, 30);
constexpr engine::Color kNoteInk = rgb(255, 255, 255, 0.92f);
constexpr const char* kEighth = "\u266A";
constexpr const char* kBeamed = "\u266B";

constexpr float whiteWidth() {
    return (kKeysRight - kKeysLeft) / static_cast<float>(AvatarPicture::kWhiteKeys);
}

// A piece that covers a share of the tile, from (x0, y0) to (x1, y1).
engine::GameObject& share(engine::GameObject& tile, const char* name, float x0, float y0, float x1,
                          float y1) {
    engine::GameObject& object = tile.scene().createObject(name, &tile);
    engine::RectTransform& rect = engine::RectTransform::ensure(object);
    rect.setAnchors({x0, y0}, {x1, y1});
    rect.sizeDelta = {0.0f, 0.0f};
    rect.setAnchoredPosition({0.0f, 0.0f});
    return object;
}

engine::UiImage& plain(engine::GameObject& object) {
    engine::UiImage* image = object.addComponent<engine::UiImage>();
    image->raycastTarget = false;
    return *image;
}

}  // namespace

AvatarImage& AvatarImage::build(engine::GameObject& parent, const char* name, engine::Vec2 anchor,
                                engine::Vec2 at, float side) {
    engine::GameObject& object = engine::UiBuilder::place(parent, name, anchor, at, {side, side});
    AvatarImage* avatar = object.addComponent<AvatarImage>();
    avatar->makePieces();
    avatar->show(avatar->picture_);
    return *avatar;
}

void AvatarImage::makePieces() {
    engine::GameObject& tileObject = gameObject();
    tile_ = &plain(tileObject);
    tile_->gradient = true;
    for (int i = 0; i < AvatarPicture::kWhiteKeys; ++i) {
        const float x0 = kKeysLeft + whiteWidth() * static_cast<float>(i);
        whiteKeys_[static_cast<std::size_t>(i)] =
            &plain(share(tileObject, "WhiteKey", x0 + kKeyGap * 0.5f, kKeysBottom,
                         x0 + whiteWidth() - kKeyGap * 0.5f, kKeysTop));
    }
    for (int i = 0; i < kBlackKeys; ++i) {
        const float middle =
            kKeysLeft +
            whiteWidth() * static_cast<float>(kBlackAfter[static_cast<std::size_t>(i)] + 1);
        blackKeys_[static_cast<std::size_t>(i)] =
            &plain(share(tileObject, "BlackKey", middle - kBlackWidth * 0.5f, kBlackBottom,
                         middle + kBlackWidth * 0.5f, kKeysTop));
    }
    for (std::size_t i = 0; i < notes_.size(); ++i) {
        engine::GameObject& noteObject = share(tileObject, "Note", 0.0f, 0.0f, 0.0f, 0.0f);
        notes_[i] = noteObject.addComponent<engine::Text>();
        notes_[i]->color = kNoteInk;
    }
}

float AvatarImage::side() const {
    const engine::RectTransform* rect = engine::RectTransform::of(gameObject());
    if (!rect) return 0.0f;
    const engine::Vec2 size = rect->size();
    return std::min(size.x, size.y);
}

void AvatarImage::show(const AvatarPicture& picture) {
    picture_ = picture;
    if (!tile_) return;
    const float tileSide = side();
    tile_->color = picture.top;
    tile_->gradientBottom = picture.bottom;
    tile_->cornerRadius = tileSide * kTileRadiusShare;
    tile_->outlineColor = rgb(255, 255, 255, 0.18f);
    tile_->outlineThickness = std::max(1.0f, tileSide * 0.015f);
    for (int i = 0; i < AvatarPicture::kWhiteKeys; ++i) {
        engine::UiImage& key = *whiteKeys_[static_cast<std::size_t>(i)];
        key.color = picture.isLit(i) ? picture.accent : kIvory;
        key.cornerRadius = tileSide * kKeyRadiusShare;
    }
    for (engine::UiImage* key : blackKeys_) {
        key->color = kEbony;
        key->cornerRadius = tileSide * kKeyRadiusShare;
    }
    for (int i = 0; i < AvatarPicture::kMaxNotes; ++i) {
        engine::Text& note = *notes_[static_cast<std::size_t>(i)];
        const bool shown = i < picture.noteCount;
        note.setEnabled(shown);
        if (!shown) continue;
        const AvatarPicture::Note& drawn = picture.notes[static_cast<std::size_t>(i)];
        engine::RectTransform& rect = *engine::RectTransform::of(note.gameObject());
        rect.setAnchors(drawn.at, drawn.at);
        rect.sizeDelta = {tileSide * drawn.size, tileSide * drawn.size};
        note.fontSize = tileSide * drawn.size;
        note.setText(drawn.beamed ? kBeamed : kEighth);
    }
}

}  // namespace tonkerel
