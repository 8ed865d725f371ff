#include "app/main_scene.h"

#include "app/ball_badge.h"
#include "app/play_hud_layout.h"
#include "app/screen_room.h"
#include "app/screen_frame.h"
#include "app/canvas_shape_fit.h"
#include "app/game_popups.h"
#include "app/desktop_sharing.h"
#include "app/free_piano.h"
#include "app/focus_setup.h"
#include "app/play_modes.h"
#include "app/play_modes_setup.h"
#include "app/play_look.h"
#include "app/play_report.h"
#include "app/sound_settings_link.h"
#include "app/song_menu_panel.h"
#include "backend/backend_manager.h"
#include "backend/song_requests.h"
#include "engagement/ads_manager.h"
#include "engagement/push_notification_controller.h"
#include "framework/back_key_manager.h"
#include "framework/popup_window/popup_window_manager.h"
#include "engagement/cross_promo_ads.h"
#include "engagement/banned_notice.h"
#include "engagement/network_checker.h"
#include "engagement/rating_prompt.h"
#include "engagement/update_notice.h"
#include "framework/json_util.h"
#include "framework/scene_controller.h"
#include "framework/toast_holder.h"
#include "framework/toast_manager.h"
#include "screens/avatar_provider.h"
#include "screens/ball_shop_controller.h"
#include "screens/menu_navigator.h"
#include "screens/screen_animator.h"
#include "screens/safe_area_header.h"
#include "screens/button_press_melody.h"
#include "screens/level_fetch.h"
#include "screens/song_list_controller.h"
#include "engine/ui/recycling_list_view.h"
#include "engagement/house_ad_panel.h"
#include "engagement/house_ads.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/platform/window.h"
#include "engine/ui/toggle.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "gameplay/game_constants.h"
#include "protocol/wire.h"
#include "progress/game_data_manager.h"
#include "screens/main_menu_controller.h"
#include "screens/song_cell_view.h"
#include "screens/text_jump.h"

namespace tonkerel {

MainScene::MainScene(engine::Engine& engine, const MainSceneOptions& options)
    : songData(SongData::load(engine.resources())), backendSettings_(options.backend) {
    engine::Scene& scene = engine.scene();
    // The toasts are class-wide; every scene starts them afresh.
    ToastManager::resetClassState();
    ToastHolder::build(scene);
    ButtonPressMelody::install();
    // The play field's look is the game's own until the settings say otherwise.
    PlayLook::setStyle({});
    field = PlayField::build(scene, [this](GameDataManager& hub) { setupHub(hub); });
    // The home scene's controller: the back key on the window shown last, the error message,
    // and the end of the start-up loading screen once the scene runs.
    SceneController::resetClassState();
    SceneController::setActiveSceneName(SceneController::kSceneMyPage);
    sceneController = scene.createObject("SceneController").addComponent<SceneController>();
    popups = &GamePopups::build(scene);
    sceneController->usePopups(popups);
    lookup = std::make_unique<CatalogueSongLookup>(*catalogue);
    field.controller->setSongs(lookup.get());
    if (onlineBackend) {
        const GameController* controller = field.controller;
        onlineBackend->playRunning = [controller] { return controller->state == GameState::PLAYING; };
    }

    // The menu first, so the dialogs and the unlock screen draw over it.
    // The list ends above the menu's bottom bar and the banner under it.
    songMenu = &SongMenuPanel::build(*field.canvas, {catalogue.get(), field.hub, &songData, &MainScene::showToast},
                                     MainMenuLayout::kBottomBarHeight + MainMenuLayout::kBannerRoom);
    menuLayout = MainMenuLayout::build(*field.canvas);
    // Under a notch the purse moves down, its bar filling the strip.
    SafeAreaHeader* safeArea = menuLayout.topBar->addComponent<SafeAreaHeader>();
    safeArea->canvas = field.canvas;
    safeArea->screenHasNotch = options.screenHasNotch;
    promo = CrossPromoPanel::build(*field.canvas);
    ballShop = BallShopScreen::build(*field.canvas, *field.hub);
    ranks = LeaderboardScreen::build(*field.canvas, {backend, catalogue.get(), field.hub});
    ranks.attach(gameService, &MainScene::showToast);
    // The screens that cover the canvas start below a notch; the menu keeps to a readable width.
    for (engine::GameObject* screen : {&songMenu->gameObject(), menuLayout.topBar, ballShop.root, ranks.root}) {
        ScreenFrame* frame = screen->addComponent<ScreenFrame>();
        frame->room = field.room;
        frame->canvas = field.canvas->getComponent<engine::Canvas>();
        frame->belowNotch = screen != menuLayout.topBar;
        if (screen == menuLayout.topBar || screen == &songMenu->gameObject()) frame->maxWidth = ScreenFrame::kReadableWidth;
    }
    dialogs = ResultDialogs::build(*field.canvas, field.controller, field.audio);
    sharing = std::make_unique<DesktopSharing>(options.picturesFolder, &MainScene::showToast);
    sharing->attach(*dialogs.shareButton);
    unlockScreen = UnlockSongScreen::build(*field.canvas);
    rating = RatingPromptPanel::build(*field.canvas, MainMenuLayout::kBannerRoom);
    // A song unlocked by the play opens over the rating sheet, so the sheet never hides its
    // controls; the sheet waits underneath.
    unlockScreen.root->setAsLastSibling();
    piano = FreePianoScreen::build(*field.canvas, {field.controller, &midi, field.keyboard, field.room});
    playerSettings = PlayerSettings::build({field.canvas, field.room, field.hub, field.controller, field.keyboard});
    ads = HouseAds::install(scene, options.ads);
    scene.createObject("CanvasShapeFit").addComponent<CanvasShapeFit>();
    field.room->ads = ads;
    field.room->screenHasNotch = options.screenHasNotch;
    if (onlineBackend) {
        engine::Handle<BackendManager> manager(onlineBackend);
        ads->gameConfig = [manager]() -> const nlohmann::json* {
            return manager ? &manager->gameConfig : nullptr;
        };
    }
    buildMenu(scene);
    wireDialogs();
    wireUnlockScreen();
    wireMenuButtons(options);
    piano.attach(*menu, *menuLayout.freePianoButton);
    playerSettings.attach(*menu, *menuLayout.settingsButton);
    wireBallShop();
    wireMenuScreens(scene);
    wireCrossPromotion();
    wireNotices(scene);
    wireRatingAndInterstitial();
    push = PushSetup::build(scene, {field.hub, catalogue.get(), menu, field.controller, onlineBackend});
    useLinks(menu->links);
    playModes = &PlayModesSetup::install(*this);
    keyboardFocus = &FocusSetup::install(*this);
    GameDataManager::gameService = &gameService;
}

MainScene::~MainScene() {
    if (GameDataManager::gameService == &gameService) GameDataManager::gameService = nullptr;
    ButtonPressMelody::uninstall();
}

void MainScene::showToast(const std::string& text) {
    if (ToastManager* toasts = ToastManager::Instance()) toasts->showToast(text, false);
}

void MainScene::setupHub(GameDataManager& hub) {
    setupBackend(hub);
    catalogue = std::make_unique<SongCatalogue>(hub, &songData);
    hub.setDefaultSongId(firstSongId());
    hub.setupSongStatus = [this] { catalogue->initSongStatus(); };
    hub.onBackKey = [this] {
        // The release of a press that closed a window belongs to that press.
        if (sceneController && sceneController->holdsBackPress()) return;
        // An open popup window takes it first (the back-key stack closes it after this frame's
        // updates), and while a screen changes it does nothing.
        if (BackKeyManager::ClaimsBackKey()) return;
        // An ad on screen takes it as its close control, which works once the ad may close.
        HouseAdPanel* adPanel = ads ? HouseAds::panel(*ads) : nullptr;
        if (adPanel && adPanel->isShowing()) {
            adPanel->close();
            return;
        }
        // The rating sheet slides over the result: the key closes it as its "later".
        if (rating.prompt && rating.prompt->isShow()) {
            rating.prompt->RemindLater();
            return;
        }
        // During a play it pauses; on the pause panel it resumes.
        if (playModes && playModes->handleBackKey()) return;
        // An open promotion, shop or ranks screen closes first.
        if (playerSettings.closeFront()) return;
        // The unlock card lies over everything: the back key is its Later, never a quit.
        if (menu && menu->isShowUnlockSongScreen()) {
            menu->hideUnlockSongScreen();
        } else if (piano.isOpen()) {
            piano.close();
        } else if (promo.ads && promo.ads->isShown()) {
            promo.ads->onClickClose();
        } else if (ballShop.shop && ballShop.shop->isShowSelectedBallMenu()) {
            ballShop.shop->hideSelectedBallMenu();
        } else if (ranks.controller && ranks.controller->isShowLeaderboard()) {
            ranks.controller->hideLeaderboard();
        } else if (navigator && navigator->isOpen(menuLayout.tutorialView)) {
            navigator->Close(menuLayout.tutorialView);
        } else if (menu) {
            menu->handleBackKey();
        }
    };
}

void MainScene::setupBackend(GameDataManager& hub) {
    if (!backendSettings_ || !backendSettings_->usable()) return;
    onlineBackend = BackendManager::install(hub.scene(), *backendSettings_, &hub, &songData);
    backend = onlineBackend;
    gameService.setBackend(onlineBackend);
    BackendManager* manager = onlineBackend;
    hub.initBackend = [manager] { manager->checkInit(); };
    // The hub holds the client off on the very first launch, as a new install does.
    hub.backendClient = manager;
}

std::string MainScene::firstSongId() const {
    const std::vector<std::string> free = songData.freeSongIds();
    return free.empty() ? std::string() : free.front();
}

void MainScene::buildMenu(engine::Scene& scene) {
    menu = scene.createObject("MainMenuController").addComponent<MainMenuController>();

    MainMenuController::Parts parts;
    parts.menuPanels = {&songMenu->gameObject(), menuLayout.topBar, menuLayout.bottomBar, promo.layer};
    parts.diamondCountText = menuLayout.diamondCount;
    parts.ballCountText = menuLayout.ballCount;
    parts.musicLabel = menuLayout.musicLabel;
    parts.soundLabel = menuLayout.soundLabel;
    parts.allSongsTab = menuLayout.allSongsTab;
    parts.favouritesTab = menuLayout.favouritesTab;
    parts.tutorialView = menuLayout.tutorialView;
    parts.bannedNotice = menuLayout.bannedNotice;
    parts.unlockScreen = unlockScreen.root;
    parts.scoreText = field.scoreText;
    parts.songLineText = field.songNameText;
    parts.bestLineText = buildBestLine(parts.gamePanel);
    parts.scoreAnimator = field.scoreText->gameObject().addComponent<TextJump>();
    parts.scoreAnimator->setText(field.scoreText);
    menu->setParts(parts);
    levelFetch = scene.createObject("LevelFetch").addComponent<LevelFetch>();
    levelFetch->setServices({backend, menu, catalogue.get(), field.hub, &MainScene::showToast});
    menu->setServices({field.controller, dialogs.controller, field.audio, field.hub, catalogue.get(),
                       backend, levelFetch});
    SongListController& songList = songMenu->controller();
    menu->reloadSongList = [&songList] { songList.reloadData(); };
    // Every song its own avatar: the built-in ones now, the service's as it announces them.
    AvatarProvider* avatars = scene.createObject("AvatarProvider").addComponent<AvatarProvider>();
    avatars->avatarKeys = songData.builtInSongIds();
    avatars->drawPicturesForKeys();
    // Songs the service announces while the whole list is up show at once, with their toast.
    if (onlineBackend) {
        const GameDataManager* hub = field.hub;
        SongCatalogue* songs = catalogue.get();
        onlineBackend->songs().onNewSongsStored = [&songList, hub, avatars, songs] {
            avatars->avatarKeys.clear();
            for (const Song& song : songs->listSongsFromData()) avatars->avatarKeys.push_back(song.id);
            avatars->drawPicturesForKeys();
            if (hub->currentScreen == ScreenType::MAIN_MENU_SCREEN && songList.currentListType() == 1)
                songList.loadListSong(1, false);
        };
    }
    menu->loadListSong = [&songList](int kind, bool resetPosition) { songList.loadListSong(kind, resetPosition); };
    menu->quitApplication = [this] { quitRequested = true; };
    menu->showToast = &MainScene::showToast;
    SongCellView::Services rows;
    rows.menu = menu;
    rows.levels = levelFetch;
    rows.audio = field.audio;
    AdsManager* adsManager = ads;
    rows.showRewardedAd = [adsManager](std::function<void()> onReward, std::function<void()> onFail) {
        adsManager->ShowRewardedAd(std::move(onReward), std::move(onFail));
    };
    rows.openSongMenu = [this](const std::string& songId) { playModes->openSongMenu(songId); };
    songList.setCellServices(rows);
    field.controller->setMenuLink(menu);
}

engine::Text* MainScene::buildBestLine(engine::GameObject*& panel) {
    engine::GameObject* container = field.canvas->findChild("GameContainer");
    panel = &field.canvas->scene().createObject("GamePanel", container);
    engine::RectTransform::ensure(*panel).stretchToFill();
    engine::GameObject& line = field.canvas->scene().createObject("HighScoreLine", panel);
    engine::RectTransform& rect = engine::RectTransform::ensure(line);
    rect.setAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    rect.sizeDelta = {600.0f, 60.0f};
    rect.setAnchoredPosition({0.0f, 420.0f});
    engine::Text* text = line.addComponent<engine::Text>();
    text->fontSize = 40.0f;
    text->color = {1.0f, 1.0f, 1.0f, 0.8f};
    field.hud->setBestLine(text);
    return text;
}

void MainScene::wireDialogs() {
    GameResultController* result = dialogs.controller;
    AdsManager* adsManager = ads;
    result->showRewardedAd = [adsManager](std::function<void()> onSuccess, std::function<void()> onFail) {
        adsManager->ShowRewardedAd(std::move(onSuccess), std::move(onFail));
    };
    MainMenuController* mainMenu = menu;
    result->checkAndShowUnlockSong = [mainMenu] { mainMenu->checkAndShowUnlockSong(); };
    dialogs.onReplay = [mainMenu] { mainMenu->replaySong(); };
    dialogs.onMenu = [mainMenu, result] {
        result->hideGameResult();
        mainMenu->showMainMenu();
    };
}

void MainScene::wireUnlockScreen() {
    MainMenuController* mainMenu = menu;
    SongCellView* cell = unlockScreen.cell;
    const GameDataManager* hub = field.hub;
    menu->showSongInUnlockCell = [cell, hub](const Song& song) { cell->updateInfo(song, *hub); };
    unlockScreen.play->onClick.addListener([mainMenu] { mainMenu->playUnlockSong(); });
    unlockScreen.close->onClick.addListener([mainMenu] { mainMenu->hideUnlockSongScreen(); });
}

void MainScene::useTextMetrics(const engine::TextMetrics* metrics) {
    songMenu->setTextMetrics(metrics);
    if (ToastManager* toasts = ToastManager::Instance()) toasts->setTextMetrics(metrics);
    unlockScreen.cell->setTextMetrics(metrics);
    promo.ads->setTextMetrics(metrics);
}

void MainScene::wireMenuButtons(const MainSceneOptions& options) {
    MainMenuController* mainMenu = menu;
    MainMenuLayout& layout = menuLayout;
    layout.allSongsTab->onValueChanged.addListener([mainMenu](bool on) {
        if (on) mainMenu->selectListSong(1);
    });
    layout.favouritesTab->onValueChanged.addListener([mainMenu](bool on) {
        if (on) mainMenu->selectListSong(2);
    });
    layout.musicButton->onClick.addListener([mainMenu] { mainMenu->toggleMusicSetting(); });
    layout.soundButton->onClick.addListener([mainMenu] { mainMenu->toggleSoundSetting(); });
    SoundSettingsLink::follow(*field.hub, *layout.musicButton, *layout.soundButton);
    layout.tutorialButton->onClick.addListener([this, mainMenu] {
        mainMenu->showTutorial();
        navigator->Open(menuLayout.tutorialView);
    });
    layout.leaderboardButton->onClick.addListener([mainMenu] { mainMenu->showLeaderBoard(); });
    engine::GameObject* tutorial = layout.tutorialView;
    layout.closeTutorial->onClick.addListener([this, tutorial] { navigator->Close(tutorial); });
    layout.supportButton->onClick.addListener([mainMenu] { mainMenu->contactSupport(); });
    layout.moreGamesButton->onClick.addListener([mainMenu] { mainMenu->OpenDevSite(); });
    if (options.openUrls) {
        menu->openUrl = [](const std::string& url) { return engine::Window::openUrl(url); };
    } else {
        menu->openUrl = [](const std::string& url) {
            engine::Log::info("Would open " + url);
            return true;
        };
    }
}

void MainScene::wireNotices(engine::Scene& scene) {
    engine::GameObject& notices = scene.createObject("Notices");
    updateNotice = notices.addComponent<UpdateNotice>();
    updateNotice->panel = menuLayout.updateNotice;
    updateNotice->message = menuLayout.updateMessage;
    updateNotice->appId = GameConstants::kPackageId;
    updateNotice->versionCode = GameConstants::kVersionNumber;
    updateNotice->openUrl = menu->openUrl;
    bannedNotice = notices.addComponent<BannedNotice>();
    bannedNotice->panel = menuLayout.bannedNotice;
    bannedNotice->message = menuLayout.bannedMessage;
    bannedNotice->openUrl = menu->openUrl;
    UpdateNotice* update = updateNotice;
    BannedNotice* banned = bannedNotice;
    menuLayout.updateButton->onClick.addListener([update] { update->onClick(); });
    menuLayout.bannedSupport->onClick.addListener([banned] { banned->onClick(); });
    // A ban stored by an earlier run shows with the configuration that run saved.
    const GameDataManager* hub = field.hub;
    menu->showBannedNotice = [banned, hub] {
        const std::string saved = hub->getGameConfig();
        banned->showBannedAccountPopup(saved.empty() ? nlohmann::json() : JsonUtil::Parse(saved));
    };
    // Last on the canvas, so they cover every screen and take every touch.
    menuLayout.bannedNotice->setAsLastSibling();
    menuLayout.updateNotice->setAsLastSibling();
    networkChecker = notices.addComponent<NetworkChecker>();
    if (!onlineBackend) return;
    networkChecker->pingUrl = backendSettings_->url + std::string(protocol::kPathAvailable);
    // The backend client outlives the scene: it asks the notices only while they stand.
    engine::Handle<UpdateNotice> updateHandle(update);
    engine::Handle<BannedNotice> bannedHandle(banned);
    onlineBackend->checkAndShowUpdatePopup = [updateHandle](const nlohmann::json& config) {
        if (updateHandle) updateHandle->checkAndShowUpdatePopup(config);
    };
    onlineBackend->showBannedNotice = [bannedHandle](const nlohmann::json& config) {
        if (bannedHandle) bannedHandle->showBannedAccountPopup(config);
    };
}

void MainScene::wireRatingAndInterstitial() {
    RatingPrompt* prompt = rating.prompt;
    prompt->openUrl = menu->openUrl;
    dialogs.controller->offerRating = [prompt] { prompt->RandomShow(); };
    AdsManager* adsManager = ads;
    // Paced by the ads themselves: a few plays first, then at most one every half minute.
    dialogs.controller->onResultLeft = [adsManager] { adsManager->showAds(); };
}

void MainScene::useLinks(const MainMenuController::Links& links) {
    menu->links = links;
    updateNotice->storePage = links.store;
    bannedNotice->supportPage = links.support;
    rating.prompt->storePage = links.store;
}

void MainScene::wireCrossPromotion() {
    CrossPromoAds* ads = promo.ads;
    ads->setHub(field.hub);
    ads->openUrl = menu->openUrl;
    promo.open->onClick.addListener([ads] { ads->onClickDownload(); });
    promo.picture->onClick.addListener([ads] { ads->onClickDownload(); });
    promo.close->onClick.addListener([ads] { ads->onClickClose(); });
    if (!onlineBackend) return;
    // The backend client may outlive the scene: it reaches the panel only while it stands.
    engine::Handle<CrossPromoAds> panel(ads);
    onlineBackend->cacheAds = [panel](const nlohmann::json& list) {
        if (panel) panel->cacheAds(list);
    };
    onlineBackend->loadAds = [panel] {
        if (panel) panel->loadAds();
    };
    engine::Handle<BackendManager> manager(onlineBackend);
    ads->logAds = [manager](int promoId, const std::string& type) {
        if (manager) manager->logAds(promoId, type);
    };
}

void MainScene::wireMenuScreens(engine::Scene& scene) {
    navigator = scene.createObject("MenuNavigator").addComponent<MenuNavigator>();
    navigator->setInitialScreen(&songMenu->gameObject());
    for (engine::GameObject* screen : {ballShop.root, ranks.root, menuLayout.tutorialView}) {
        ScreenAnimator* animator = screen->addComponent<ScreenAnimator>();
        animator->parameterName = navigator->m_animationPropertyName;
        // The tutorial's backdrop stays still while its card pops.
        if (screen == menuLayout.tutorialView) animator->content = screen->findChild("Card");
    }
    ballShop.shop->setNavigator(navigator);
    ranks.controller->setNavigator(navigator);
}

void MainScene::wireBallShop() {
    BallShopController* shop = ballShop.shop;
    MainMenuController* mainMenu = menu;
    GameDataManager* hub = field.hub;
    shop->showToast = &MainScene::showToast;
    menuLayout.shopButton->onClick.addListener([shop] { shop->showSelectedBallMenu(); });
    menu->ownedBallCount = [shop] { return shop->ownedBallCount(); };
    shop->onBallSelected.addListener([shop, mainMenu, hub](int) {
        mainMenu->updateNumberDiamond(hub->getNumDiamond(), true);
        mainMenu->updateNumberBall(shop->ownedBallCount(), true);
    });
    // The ball in use, on the menu's purse and beside the start control.
    if (engine::GameObject* balls = menuLayout.topBar->findChild("Balls")) {
        if (engine::GameObject* icon = balls->findChild("Icon")) icon->setActive(false);
        BallBadge::build(*balls, "MenuBall", {0.0f, 0.5f}, {26.0f, 0.0f}, 32.0f).follow(*shop);
    }
    BallBadge::build(*field.parts.startButton, "StartBall", {0.0f, 0.5f}, {-62.0f, 0.0f}, 84.0f).follow(*shop);
}

nlohmann::json MainScene::menuState() const {
    const GameDataManager& hub = *field.hub;
    nlohmann::json favourites = nlohmann::json::array();
    for (const Song& song : catalogue->listSongsFromData()) {
        if (hub.isFavoriteSong(song.id)) favourites.push_back(song.id);
    }
    const SongListController& songs = songMenu->controller();
    nlohmann::json shown = nlohmann::json::array();
    const std::vector<Song>& rows = songs.displayedSongs();
    for (std::size_t row = 0; row < rows.size(); ++row) {
        if (static_cast<int>(row) != songs.noticeIndex()) shown.push_back(rows[row].id);
    }
    return {{"screen", hub.currentScreen == ScreenType::MAIN_MENU_SCREEN ? "menu" : "game"},
            {"list", songs.currentListType()},
            {"listed", shown},
            {"favourites", favourites},
            {"diamonds", hub.getNumDiamond()},
            {"ballSelected", hub.getBallSelected()},
            {"ballsOwned", ballShop.shop->ownedBallCount()},
            {"shopOpen", ballShop.shop->isShowSelectedBallMenu()}};
}

InputFeed::SongAct MainScene::actOnSong(int number, InputFeed::SongControl control) {
    using SongAct = InputFeed::SongAct;
    if (!songMenu->gameObject().activeInHierarchy()) return SongAct::NotShownYet;
    SongListController& songs = songMenu->controller();
    engine::RecyclingListView* list = songMenu->list();
    const int rows = static_cast<int>(songs.displayedSongs().size());
    int row = 0;
    while (row < rows && (row == songs.noticeIndex() || songs.rowNumber(row) != number)) ++row;
    if (row == rows) return SongAct::NotShownYet;
    engine::GameObject* cell = list->cellAt(row);
    SongCellView* view = cell ? cell->getComponent<SongCellView>() : nullptr;
    if (!view || row < list->firstVisibleRow() || row > list->lastVisibleRow()) {
        list->jumpToRow(row);
        return SongAct::NotShownYet;
    }
    if (control == InputFeed::SongControl::Like) {
        engine::Toggle* mark = view->parts().favourite;
        if (!mark || !mark->gameObject().activeInHierarchy()) return SongAct::NotShownYet;
        mark->setIsOn(!mark->isOn());
    } else {
        engine::Button* play = control == InputFeed::SongControl::Menu ? view->parts().more : view->parts().play;
        const engine::GameObject* lock = view->parts().lockBadge;
        if (lock && lock->activeInHierarchy()) return SongAct::Locked;
        if (!play || !play->gameObject().activeInHierarchy()) return SongAct::NotShownYet;
        play->click();
    }
    return SongAct::Done;
}

bool MainScene::playSongAsRow(const std::string& songId) {
    if (!catalogue->getSongByID(songId)) return false;
    levelFetch->playSong(songId, true);
    return true;
}

void MainScene::reportTo(PlayReport& report) {
    PlayReport* target = &report;
    field.controller->addObserver(target);
    dialogs.controller->onDialog = [target](const char* name, bool open) { target->onDialog(name, open); };
    ads->onAdEvent = [target](const AdEvent& event) { target->onAd(event.kind, event.network, event.outcome); };
    menu->onSongUnlocked = [target](const std::string& songId) { target->onUnlock(songId); };
    menu->onUnlockShown = [target](const std::string&) { target->onDialog("unlock", true); };
    menu->onScreen = [target](const char* name) { target->onScreen(name); };
    promo.ads->onEvent = [target](const char* what, int promoId) { target->onPromo(what, promoId); };
    sharing->onShare = [target](const ShareEvent& event) { target->onShare(event); };
    updateNotice->onEvent = [target](const char* what, const std::string& address) {
        target->onNotice("update", what, address);
    };
    bannedNotice->onEvent = [target](const char* what, const std::string& address) {
        target->onNotice("banned", what, address);
    };
    rating.prompt->onEvent = [target](const char* what) { target->onRating(what); };
    popups->onWindow = [target](const Dorvane::GameComponent::Common::UI::PopupWindow::BasePopupWindow& window,
                                bool open) { target->onPopup(window, open); };
    target->setMenuState([this] { return menuState(); });
    piano.piano->onOpened = [target] { target->onScreen("freePiano"); };
    piano.piano->onNote = [target](int note, int velocity, float gain, bool on, FreePiano::From from) {
        target->onPianoKey(note, velocity, gain, on, FreePiano::fromName(from));
    };
    piano.piano->onSustain = [target](bool down) { target->onPianoPedal(down); };
    target->readRanksFrom(dialogs.controller);
    playerSettings.reportTo(report);
    PlayModesSetup::reportTo(*this, report);
    push.controller->onOpened = [target](const PushNotificationController::Opened& opened) { target->onPush(opened); };
    if (onlineBackend)
        onlineBackend->onEvent = [target](const BackendEvent& event) { target->onBackend(event); };
}

}  // namespace tonkerel
