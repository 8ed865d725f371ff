// The rating prompt laid out in code: a sheet at the bottom of the screen, above the banner,
// with the question and two pills ("ButtonRatingFirst", bright; "ButtonRatingSecond", glass)
// whose labels follow the dialogue. It waits below the screen and slides up over whatever is
// shown, with no backdrop. Depends on RatingPrompt and the menu's look (MainMenuLayout::pill,
// menu_palette).
#pragma once

namespace engine {
class GameObject;
}

namespace tonkerel {

class RatingPrompt;

struct RatingPromptPanel {
    static constexpr float kHeight = 280.0f;

    RatingPrompt* prompt = nullptr;
    engine::GameObject* root = nullptr;

    // On top of what `canvas` holds so far; `bottomRoom` is kept free under the shown sheet.
    static RatingPromptPanel build(engine::GameObject& canvas, float bottomRoom);
};

}  // namespace tonkerel
