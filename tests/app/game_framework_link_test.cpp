// The framework's pieces as the game wires them: the loading screen is up while the main
// scene builds and goes once it runs, without holding a tap meant for the menu; the menu's
// sound switch silences the framework's button sounds and brings them back.
#include <gtest/gtest.h>

#include "app/game_loading_screen.h"
#include "app/main_scene.h"
#include "engine/core/engine.h"
#include "engine/platform/preferences.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "framework/scene_loading_canvas.h"
#include "framework/sound_manager.h"
#include "progress/game_data_manager.h"
#include "screens/main_menu_controller.h"
#include "tests/app/main_scene_fixture.h"

namespace {

using tonkerel::SceneLoadingCanvas;
using tonkerel::SoundManager;

class GameFrameworkLinkTest : public scenetest::MainSceneFixture {
protected:
    void SetUp() override {
        SoundManager::resetClassState();
        startEngine();
        loading = &tonkerel::GameLoadingScreen::start();
    }
    void TearDown() override {
        MainSceneFixture::TearDown();
        SoundManager::resetClassState();
    }
    void build() {
        buildScene();
        frame();
        main->menu->showMainMenu();
    }

    SceneLoadingCanvas* loading = nullptr;
};

TEST_F(GameFrameworkLinkTest, TheLoadingScreenIsUpUntilTheSceneRunsAndLetsTheMenuHaveItsTaps) {
    EXPECT_TRUE(loading->loading()) << "up before the scene is built";
    build();
    EXPECT_FALSE(loading->loading()) << "the home scene's controller ended it";
    EXPECT_TRUE(loading->shown());
    const engine::Vec2 middle = engine->input().screenSize * 0.5f;
    const engine::UiHit hit = engine::EventSystem::current()->raycast(middle);
    ASSERT_NE(hit.canvas, nullptr);
    EXPECT_NE(&hit.canvas->gameObject(), &loading->gameObject())
        << "a tap reaches the menu at once";

    for (int i = 0; i < 15; ++i)
        frame();
    EXPECT_FALSE(loading->shown()) << "gone 0.2 s after the end";
    EXPECT_EQ(SceneLoadingCanvas::Instance(), loading);
}

TEST_F(GameFrameworkLinkTest, TheSoundSwitchSilencesTheButtonSoundsAndBringsThemBack) {
    build();
    SoundManager* sounds = SoundManager::Instance();
    EXPECT_FLOAT_EQ(sounds->sfxVolume(), 0.5f) << "a switch that agrees leaves the volume alone";
    engine::Button* sound = main->menuLayout.soundButton;
    sound->click();
    ASSERT_FALSE(main->field.hub->isSoundEnale());
    EXPECT_FLOAT_EQ(sounds->sfxVolume(), 0.0f);
    sound->click();
    EXPECT_FLOAT_EQ(sounds->sfxVolume(), 1.0f);
    main->menuLayout.musicButton->click();
    EXPECT_FLOAT_EQ(sounds->musicVolume(), 0.0f);

    // A later launch with the sound off starts with the button sounds silent.
    sound->click();
    close();
    SoundManager::resetClassState();
    startEngine().preferences().setFloat("SFX_VOLUME_KEY", 0.7f);
    build();
    EXPECT_FLOAT_EQ(SoundManager::Instance()->sfxVolume(), 0.0f);
}

}  // namespace
