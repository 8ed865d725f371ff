// The main menu's own parts laid out in code around the song list: the purse at the top (the
// diamonds, and the balls with the shop), the bar at the bottom with the two tabs (all songs,
// favourites) and the settings (music, sound, how to play, ranks), the tutorial card, and the
// notices of a banned account and of a forced update (neither has a way to close it). Controls are named so scripts can tap them. The main scene wires
// what they do. Depends on the engine's UI.
#pragma once

#include "engine/core/math.h"

namespace engine {
class Button;
class GameObject;
class Text;
class Toggle;
}  // namespace engine

namespace tonkerel {

struct MainMenuLayout {
    // Above the banner: the tabs and the settings row.
    static constexpr float kBottomBarHeight = 176.0f;
    static constexpr float kBannerRoom = 60.0f;

    engine::GameObject* topBar = nullptr;
    engine::GameObject* bottomBar = nullptr;
    engine::Text* diamondCount = nullptr;
    engine::Text* ballCount = nullptr;
    engine::Button* shopButton = nullptr;
    engine::Toggle* allSongsTab = nullptr;
    engine::Toggle* favouritesTab = nullptr;
    engine::Button* musicButton = nullptr;
    engine::Text* musicLabel = nullptr;
    engine::Button* soundButton = nullptr;
    engine::Text* soundLabel = nullptr;
    engine::Button* tutorialButton = nullptr;
    engine::Button* leaderboardButton = nullptr;
    // Opens the free piano.
    engine::Button* freePianoButton = nullptr;
    // Opens the settings.
    engine::Button* settingsButton = nullptr;
    engine::GameObject* tutorialView = nullptr;
    engine::Button* closeTutorial = nullptr;
    engine::Button* moreGamesButton = nullptr;
    engine::Button* supportButton = nullptr;
    engine::GameObject* bannedNotice = nullptr;
    engine::Text* bannedMessage = nullptr;
    engine::Button* bannedSupport = nullptr;
    engine::GameObject* updateNotice = nullptr;
    engine::Text* updateMessage = nullptr;
    engine::Button* updateButton = nullptr;

    // Built on `canvas` in front of what it holds; the bars hidden with the menu, the cards
    // hidden until opened.
    static MainMenuLayout build(engine::GameObject& canvas);
    // A rounded pill that can be pressed, with a label, in the menu's style: bright (cyan) for
    // the main action, frosted glass otherwise. `label` gets its text.
    static engine::Button& pill(engine::GameObject& parent, const char* name, engine::Vec2 anchor, engine::Vec2 at,
                                engine::Vec2 size, const char* text, bool bright, engine::Text** label = nullptr,
                                float fontShare = 0.42f);

private:
    void buildTopBar(engine::GameObject& canvas);
    void buildBottomBar(engine::GameObject& canvas);
    void buildTutorial(engine::GameObject& canvas);
    void buildBannedNotice(engine::GameObject& canvas);
    void buildUpdateNotice(engine::GameObject& canvas);
};

}  // namespace tonkerel
