// The main scene as the game runs it: the game screen with its dialogs, the unlock screen and
// the song menu, the progress hub with the song catalogue, the backend client and the ads, all
// wired together. The window and the headless runner both build it; tests do too. It must
// outlive the engine's scene, which points into it: declare it before the engine and emplace it
// after.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/ball_shop_screen.h"
#include "app/catalogue_song_lookup.h"
#include "app/input_feed.h"
#include "app/cross_promo_panel.h"
#include "app/free_piano_screen.h"
#include "app/leaderboard_screen.h"
#include "app/main_menu_layout.h"
#include "app/play_field.h"
#include "app/player_settings.h"
#include "app/push_setup.h"
#include "app/rating_prompt_panel.h"
#include "app/result_dialogs.h"
#include "app/unlock_song_screen.h"
#include "backend/backend_game_service.h"
#include "backend/backend_settings.h"
#include "backend/offline_backend_client.h"
#include "engine/input/midi_input.h"
#include "engagement/house_ad_behaviour.h"
#include "progress/song_catalogue.h"
#include "progress/song_data.h"
#include "screens/main_menu_controller.h"

namespace engine {
class Engine;
class Text;
class TextMetrics;
}  // namespace engine

namespace Dorvane::GameComponent::Common::UI::PopupWindow {
class PopupWindowManager;
}

namespace tonkerel {

class AdsManager;
class DesktopSharing;
class KeyboardFocus;
class BackendManager;
class BannedNotice;
class LevelFetch;
class MenuNavigator;
class NetworkChecker;
class PlayModes;
class PlayReport;
class SceneController;
class SongMenuPanel;
class UpdateNotice;

struct MainSceneOptions {
    // What the built-in ad networks do.
    HouseAdBehaviour ads = HouseAdBehaviour::Fill;
    // Whether the menu's web links open the browser (not in headless runs and tests).
    bool openUrls = false;
    // Where shared pictures are copied; empty: the user's pictures folder.
    std::filesystem::path picturesFolder;
    // What the platform says of the screen: a notched phone's top bar makes room for the notch.
    bool screenHasNotch = false;
    // The backend service to talk to; none, or one without an address, plays offline.
    std::optional<BackendSettings> backend;
};

class MainScene {
public:
    MainScene(engine::Engine& engine, const MainSceneOptions& options);
    ~MainScene();
    MainScene(const MainScene&) = delete;
    MainScene& operator=(const MainScene&) = delete;

    // The song a new player starts with: the first of the built-in table.
    std::string firstSongId() const;
    // Presses the play control (or the favourite mark, or the song's menu control) of song
    // `number` of the shown list, as a finger would; NotShownYet while its row is not on screen
    // yet (the list is brought to it), Locked for the play or menu control of a locked song.
    InputFeed::SongAct actOnSong(int number, InputFeed::SongControl control);
    // Plays a song of the catalogue as its row's play control would, fetching its level from
    // the service first when the device has none; false when the catalogue does not know it.
    bool playSongAsRow(const std::string& songId);
    // What the menus leave behind, for reports: favourites, the list shown, the purse, the ball.
    nlohmann::json menuState() const;
    // A toast rising from the bottom of the screen.
    static void showToast(const std::string& text);
    // Long titles are cut against the window's real font.
    void useTextMetrics(const engine::TextMetrics* metrics);
    // Sends the dialogs, the ads and the unlocks to a report.
    void reportTo(PlayReport& report);
    // The web addresses of the settings: the menu's links, the notices' and the prompt's.
    void useLinks(const MainMenuController::Links& links);

    SongData songData;
    std::unique_ptr<SongCatalogue> catalogue;
    std::unique_ptr<CatalogueSongLookup> lookup;
    OfflineBackendClient offlineBackend;
    // Set when the scene talks to a service; it holds the login session.
    BackendManager* onlineBackend = nullptr;
    // What the screens ask: the online client, or the offline one.
    BackendClient* backend = &offlineBackend;
    BackendGameService gameService{&offlineBackend};
    PlayField field;
    MainMenuLayout menuLayout;
    BallShopScreen ballShop;
    LeaderboardScreen ranks;
    ResultDialogs dialogs;
    UnlockSongScreen unlockScreen;
    // The push library, its controller and (online) the channel to the service.
    PushSetup push;
    // The house advertisement for another app, over the main menu.
    CrossPromoPanel promo;
    RatingPromptPanel rating;
    // The 88 keys from the menu, and the MIDI keyboards (opened by the window only).
    FreePianoScreen piano;
    engine::MidiInput midi;
    // The settings with the calibration, the performance overlay (F3) and the menus' scale.
    PlayerSettings playerSettings;
    // On the "Notices" object; their panels are the menu layout's two notice cards.
    UpdateNotice* updateNotice = nullptr;
    BannedNotice* bannedNotice = nullptr;
    NetworkChecker* networkChecker = nullptr;
    SongMenuPanel* songMenu = nullptr;
    // Practice, watching and keeping replays, and the pause panel.
    PlayModes* playModes = nullptr;
    MainMenuController* menu = nullptr;
    // Fetches the levels the device has none of, for the rows and the unlock screen.
    LevelFetch* levelFetch = nullptr;
    // Opens and closes the shop, the ranks and the tutorial over the song list, animated.
    MenuNavigator* navigator = nullptr;
    AdsManager* ads = nullptr;
    // The popup windows: messages, questions and the error message, over every screen.
    Dorvane::GameComponent::Common::UI::PopupWindow::PopupWindowManager* popups = nullptr;
    // The home scene's controller, the popups' back-popup holder.
    SceneController* sceneController = nullptr;
    // The result's share control and what it shares through.
    std::unique_ptr<DesktopSharing> sharing;
    // Tab, the arrows, Space and Return over the front screen, with the focus ring.
    KeyboardFocus* keyboardFocus = nullptr;
    // Set when the player asked to quit (the back key on the main menu).
    bool quitRequested = false;

private:
    void setupHub(GameDataManager& hub);
    // The online client on its own object, before the hub wakes (and holds it off on a first
    // launch).
    void setupBackend(GameDataManager& hub);
    void buildMenu(engine::Scene& scene);
    void wireDialogs();
    void wireUnlockScreen();
    void wireMenuButtons(const MainSceneOptions& options);
    void wireBallShop();
    void wireMenuScreens(engine::Scene& scene);
    // The cross-promotion entry: the backend's list and logs, the panel's controls.
    void wireCrossPromotion();
    // The forced-update and banned notices, on top of every screen, and the backend's calls.
    void wireNotices(engine::Scene& scene);
    // The result offers the rating prompt after a good play, and the interstitial as it closes.
    void wireRatingAndInterstitial();
    // Above the start control before a play: the song's best score.
    engine::Text* buildBestLine(engine::GameObject*& panel);

    std::optional<BackendSettings> backendSettings_;
};

}  // namespace tonkerel
