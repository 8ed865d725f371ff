// The main menu's own parts laid out in code around the song list: the purse at the top (the
// diamonds, and the balls with the shop), the bar at the bottom with the two tabs (all songs,
// favourites) and the settings (music, sound, how to play, ranks), the tutorial card and the
// notice of a banned account. Controls are named so scripts can tap them. The main scene wires
// what they do. Depends on the engine's UI.
#pragma once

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
    engine::GameObject* tutorialView = nullptr;
    engine::Button* closeTutorial = nullptr;
    engine::Button* moreGamesButton = nullptr;
    engine::Button* supportButton = nullptr;
    engine::GameObject* bannedNotice = nullptr;
    engine::Button* closeBannedNotice = nullptr;
    engine::Button* bannedSupport = nullptr;

    // Built on `canvas` in front of what it holds; the bars hidden with the menu, the cards
    // hidden until opened.
    static MainMenuLayout build(engine::GameObject& canvas);

private:
    void buildTopBar(engine::GameObject& canvas);
    void buildBottomBar(engine::GameObject& canvas);
    void buildTutorial(engine::GameObject& canvas);
    void buildBannedNotice(engine::GameObject& canvas);
};

}  // namespace tonkerel
