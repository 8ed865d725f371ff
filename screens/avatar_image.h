// Shows an AvatarPicture: a rounded gradient tile with piano keys and notes, made of plain UI
// pieces so it draws the same with or without a window. It makes its pieces once and only
// recolours and moves them for the next picture, so a list row that shows another song
// allocates nothing. Sizes follow the tile's rectangle at each show.
// Depends on the engine's UI (UiImage, Text, RectTransform) and AvatarPicture.
#pragma once

#include <array>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "screens/avatar_picture.h"

namespace engine {
class GameObject;
class Text;
class UiImage;
}  // namespace engine

namespace tonkerel {

class AvatarImage : public engine::Component {
public:
    static constexpr int kBlackKeys = 3;

    // A tile `side` units square whose centre sits `at` from `anchor` of `parent`.
    static AvatarImage& build(engine::GameObject& parent, const char* name, engine::Vec2 anchor,
                              engine::Vec2 at, float side);

    void show(const AvatarPicture& picture);
    const AvatarPicture& picture() const { return picture_; }

    // The pieces, for tests and screens that restyle them.
    engine::UiImage* tile() const { return tile_; }
    engine::UiImage* whiteKey(int i) const { return whiteKeys_[static_cast<std::size_t>(i)]; }
    engine::Text* note(int i) const { return notes_[static_cast<std::size_t>(i)]; }

private:
    void makePieces();
    float side() const;

    AvatarPicture picture_;
    engine::UiImage* tile_ = nullptr;
    std::array<engine::UiImage*, AvatarPicture::kWhiteKeys> whiteKeys_{};
    std::array<engine::UiImage*, kBlackKeys> blackKeys_{};
    std::array<engine::Text*, AvatarPicture::kMaxNotes> notes_{};
};

}  // namespace tonkerel
