// The settings and calibration screens as a player meets them: scripted taps of a known offset
// give the mean and spread and keep the offset the notes then sound by; a lane key is rebound by
// a press and a clash is refused; each change applies at once and reaches settings.json; the
// high-contrast tiles keep apart under the common colour-vision deficiencies; the overlay.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

#include "app/calibration_screen.h"
#include "app/keyboard_lanes.h"
#include "app/menu_scale.h"
#include "app/performance_overlay.h"
#include "app/play_look.h"
#include "app/play_palette.h"
#include "app/settings_screen.h"
#include "app/main_scene.h"
#include "framework/toast_view.h"
#include "screens/screen_animator.h"
#include "screens/text_jump.h"
#include "engine/ui/rect_transform.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/input/event_clock.h"
#include "engine/core/scene.h"
#include "engine/render/animator.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/text.h"
#include "framework/keyboard_focus.h"
#include "gameplay/box.h"
#include "gameplay/game_controller.h"
#include "gameplay/note_player.h"
#include "tests/app/main_scene_fixture.h"
#include "tests/support/allocation_counter.h"

namespace {

using tonkerel::GameSettings;

class PlayerSettingsTest : public scenetest::MainSceneFixture {
protected:
    void SetUp() override {
        startEngine();
        buildScene();
        frame();
    }
    // As a script's "tap NAME" does.
    void tap(const char* name) {
        engine::GameObject* control = engine->scene().find(name);
        ASSERT_TRUE(control) << name;
        ASSERT_TRUE(tonkerel::KeyboardFocus::press(*control)) << name;
        frame();
    }
    void key(engine::Key key, double at) {
        engine->input().pressKey(key, at);
        frame();
        engine->input().releaseKey(key, at);
        frame();
    }
    const std::string& textOf(const char* name) {
        return engine->scene().find(name)->getComponent<engine::Text>()->text();
    }
    GameSettings saved() {
        std::ifstream in(dir.path() / "data" / GameSettings::kFileName);
        std::stringstream text;
        text << in.rdbuf();
        return GameSettings::parse(text.str());
    }
    tonkerel::PlayerSettings& settings() { return main->playerSettings; }
};

TEST_F(PlayerSettingsTest, ScriptedTapsOfAKnownOffsetGiveItsMeanAndSpreadAndTheNotesSoundByIt) {
    const struct {
        const char* name;
        std::array<double, 2> offsets;  // taps alternate between the two, in seconds
        double spreadMs;
    } cases[] = {
        {"40 ms late", {0.040, 0.040}, 0.0},
        {"25 ms early", {-0.025, -0.025}, 0.0},
        {"40 ms late give or take 10", {0.030, 0.050}, 10.26},
    };
    // A song loaded once, so the board has its speed and a chord its base delay.
    main->menu->loadNewGame(main->firstSongId());
    runFor(0.2);
    main->menu->showMainMenu();
    frame();
    tap("ButtonSettings");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tap("ButtonCalibrate");
        tonkerel::CalibrationScreen& calibration = *settings().calibration;
        ASSERT_TRUE(calibration.isOpen());
        // A lane key at each click's instant plus the offset, stamped with that instant.
        for (int k = 0; !calibration.run().done() && k < tonkerel::TapCalibration::kTaps + 4; ++k) {
            const double at =
                calibration.run().clickAt(k) + c.offsets[static_cast<std::size_t>(k % 2)];
            while (calibration.now() < at)
                frame();
            key(engine::Key::F, at);
        }
        ASSERT_TRUE(calibration.run().done());
        const double mean = (c.offsets[0] + c.offsets[1]) / 2.0;
        EXPECT_NEAR(calibration.run().mean(), mean, 1e-9);
        EXPECT_NEAR(calibration.run().spread() * 1000.0, c.spreadMs, 0.01);
        char shown[64];
        std::snprintf(shown, sizeof shown, "Mean %+.0f ms \u00b7 spread %.0f ms", mean * 1000.0,
                      c.spreadMs);
        EXPECT_EQ(textOf("CalibrationResult"), shown);

        tap("ButtonCalibrationKeep");
        EXPECT_FLOAT_EQ(settings().current().calibrationMs, static_cast<float>(mean * 1000.0));
        EXPECT_FLOAT_EQ(saved().calibrationMs, static_cast<float>(mean * 1000.0));
        tonkerel::NotePlayer& notes = main->field.controller->notePlayer();
        EXPECT_FLOAT_EQ(notes.calibrationOffset(), static_cast<float>(mean));
        // A chord at the song's own speed waits its base 0.05 s less the offset.
        tonkerel::Box& box = *engine->scene().createObject("Box").addComponent<tonkerel::Box>();
        EXPECT_NEAR(notes.chordDelay(box), 0.05 - mean, 1e-5);
        back();
        EXPECT_FALSE(calibration.isOpen());
        EXPECT_TRUE(settings().screen->isOpen()) << "the back key returns to the settings";
    }
}

TEST_F(PlayerSettingsTest, ALaneKeyIsReboundByAPressAndAClashOrAnotherUseIsRefused) {
    tap("ButtonSettings");
    const struct {
        const char* lane;
        engine::Key key;
        const char* status;
    } cases[] = {
        {"ButtonLaneKey2", engine::Key::J, "Refused: the key J is given to two lanes"},
        {"ButtonLaneKey2", engine::Key::P, "Refused: lane 2 key P is the pause key"},
        {"ButtonLaneKey2", engine::Key::L, "Lane 2 plays on L"},
        {"ButtonLaneKey4", engine::Key::Escape, "Lane 4 keeps K"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        tap(c.lane);
        EXPECT_GE(settings().screen->rebinding(), 0);
        key(c.key, engine->time().realtimeSinceStartup());
        EXPECT_EQ(settings().screen->status(), c.status);
        EXPECT_EQ(textOf("SettingsStatus"), c.status);
        EXPECT_TRUE(settings().screen->isOpen()) << "Escape only stops the waiting";
    }
    const std::array<engine::Key, 4> chosen{engine::Key::D, engine::Key::L, engine::Key::J,
                                            engine::Key::K};
    EXPECT_EQ(main->field.keyboard->keys(), chosen);
    EXPECT_EQ(saved().laneKeys, chosen);
    back();
    EXPECT_FALSE(settings().screen->isOpen());
}

TEST_F(PlayerSettingsTest, EachChangeAppliesAtOnceAndIsSaved) {
    tap("ButtonSettings");
    tap("ButtonNotesVolumeDown");
    tap("ButtonNotesVolumeDown");
    tap("ButtonMusicVolumeDown");
    for (int i = 0; i < 12; ++i)
        tap("ButtonEffectsVolumeDown");
    tap("ButtonFramesUp");
    tap("ButtonAudioBufferUp");
    tap("ButtonUiScaleDown");
    const GameSettings read = saved();
    EXPECT_FLOAT_EQ(read.volumes.notes, 0.8f);
    EXPECT_FLOAT_EQ(read.volumes.music, 0.9f);
    EXPECT_FLOAT_EQ(read.volumes.effects, 0.0f) << "a volume stops at nothing";
    EXPECT_FALSE(read.vsync);
    EXPECT_EQ(read.frameCap, 30);
    EXPECT_EQ(read.audioBufferFrames, 512);
    EXPECT_FLOAT_EQ(read.uiScale, 0.9f);
    engine::AudioSystem& audio = *engine->audio();
    EXPECT_FLOAT_EQ(audio.groupVolume(engine::MixerGroup::Game), 0.8f);
    const tonkerel::PlayFieldParts& parts = main->field.parts;
    engine::GameObject* notePlayer =
        parts.makeSoundPlayer(main->field.controller->gameObject(), parts.factoryContext);
    EXPECT_EQ(notePlayer->getComponent<engine::AudioSource>()->group(), engine::MixerGroup::Game)
        << "the notes sound in the group the notes' volume sets";
    EXPECT_FLOAT_EQ(audio.groupVolume(engine::MixerGroup::Music), 0.9f);
    EXPECT_FLOAT_EQ(audio.groupVolume(engine::MixerGroup::Effects), 0.0f);
    EXPECT_EQ(textOf("NotesVolumeValue"), "80 %");
    EXPECT_EQ(textOf("FramesValue"), "30 fps");
    // The menus are drawn smaller at once; a play has the game's own size.
    EXPECT_FLOAT_EQ(settings().menuScale->applied(), 0.9f);
}

TEST_F(PlayerSettingsTest, HighContrastAndReducedMotionChangeWhatTheTilesDraw) {
    const tonkerel::PlayFieldParts& parts = main->field.parts;
    engine::GameObject* built = parts.makeShortBox(*parts.board, parts.factoryContext);
    engine::SpriteRenderer* body = built->findChild("Body")->getComponent<engine::SpriteRenderer>();
    const engine::Color before = body->color;
    GameSettings chosen = settings().current();
    chosen.highContrast = true;
    chosen.reducedMotion = true;
    settings().use(chosen);
    const tonkerel::PlayPalette& bright = tonkerel::PlayPalette::highContrast();
    EXPECT_EQ(body->color.r, bright.shortTile.top.r);
    EXPECT_NE(body->color.r, before.r);
    // New boxes come in the chosen look too, and nothing of a box grows or shrinks.
    engine::GameObject* made = parts.makeBonusBox(*parts.board, parts.factoryContext);
    EXPECT_EQ(made->findChild("Body")->getComponent<engine::SpriteRenderer>()->color.r,
              bright.bonusTile.top.r);
    engine::Animator& animator = *made->getComponent<engine::Animator>();
    animator.play("BoxDestroyBonus");
    runFor(0.2);
    EXPECT_FLOAT_EQ(animator.scaleFactor().x, 1.0f);
    EXPECT_LT(animator.tint().a, 1.0f) << "it fades instead";
    chosen.highContrast = chosen.reducedMotion = false;
    settings().use(chosen);
    EXPECT_EQ(body->color.r, before.r);
}

// With reduced motion nothing of the menus moves: a screen opens at its size, a toast does not
// rise, the score does not jump; with it off each of them moves.
TEST_F(PlayerSettingsTest, ReducedMotionStillsTheMenusTransitionsTheToastsAndTheScore) {
    engine::GameObject* screen = nullptr;
    for (tonkerel::ScreenAnimator* animator : engine->scene().findObjectsOfType<tonkerel::ScreenAnimator>(true)) {
        if (!animator->content) screen = &animator->gameObject();
    }
    ASSERT_TRUE(screen);
    tonkerel::TextJump& score = *main->menu->parts().scoreAnimator;
    engine::Text& scoreText = *score.gameObject().getComponent<engine::Text>();
    for (const bool reduced : {true, false}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "motion");
        GameSettings chosen = settings().current();
        chosen.reducedMotion = reduced;
        settings().use(chosen);
        screen->setActive(true);
        screen->getComponent<tonkerel::ScreenAnimator>()->setBool("isOpen", true);
        tonkerel::MainScene::showToast("Saved");
        const float fontSize = scoreText.fontSize;
        score.play();
        frame();
        tonkerel::ToastView* toast = nullptr;
        for (tonkerel::ToastView* view : engine->scene().findObjectsOfType<tonkerel::ToastView>()) toast = view;
        ASSERT_TRUE(toast);
        const float toastY = engine::RectTransform::of(toast->gameObject())->anchoredPosition().y;
        EXPECT_EQ(screen->transform().localScale().x == 1.0f, reduced) << "the screen opens at its size";
        EXPECT_EQ(scoreText.fontSize == fontSize, reduced) << "the score keeps its size";
        runFor(0.1);
        EXPECT_EQ(engine::RectTransform::of(toast->gameObject())->anchoredPosition().y == toastY, reduced)
            << "the toast stays where it shows";
        runFor(2.0);
    }
}

// The Machado, Oliveira and Fernandes (2009) matrices at full severity, on linear RGB.
using Matrix = std::array<std::array<double, 3>, 3>;
constexpr Matrix kIdentity{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
constexpr Matrix kProtanopia{{{0.152286, 1.052583, -0.204868},
                              {0.114503, 0.786281, 0.099216},
                              {-0.003882, -0.048116, 1.051998}}};
constexpr Matrix kDeuteranopia{{{0.367322, 0.860646, -0.227968},
                                {0.280085, 0.672501, 0.047413},
                                {-0.011820, 0.042940, 0.968881}}};
constexpr Matrix kTritanopia{{{1.255528, -0.076749, -0.178779},
                              {-0.078411, 0.930809, 0.147602},
                              {0.004733, 0.691367, 0.303900}}};

double linear(float c) {
    return c <= 0.04045f ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The colour as seen through `m`: CIELAB and the relative luminance.
struct Seen {
    std::array<double, 3> lab;
    double luminance;
};
Seen see(const engine::Color& color, const Matrix& m) {
    const std::array<double, 3> rgb{linear(color.r), linear(color.g), linear(color.b)};
    std::array<double, 3> s{};
    for (int i = 0; i < 3; ++i)
        s[i] = std::clamp(m[i][0] * rgb[0] + m[i][1] * rgb[1] + m[i][2] * rgb[2], 0.0, 1.0);
    const double x = (0.4124 * s[0] + 0.3576 * s[1] + 0.1805 * s[2]) / 0.95047;
    const double y = 0.2126 * s[0] + 0.7152 * s[1] + 0.0722 * s[2];
    const double z = (0.0193 * s[0] + 0.1192 * s[1] + 0.9505 * s[2]) / 1.08883;
    const auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; };
    return {{116.0 * f(y) - 16.0, 500.0 * (f(x) - f(y)), 200.0 * (f(y) - f(z))}, y};
}

TEST(PlayPaletteTest, HighContrastTilesStayApartUnderEachCommonColourVisionDeficiency) {
    const tonkerel::PlayPalette& p = tonkerel::PlayPalette::highContrast();
    const engine::Color sky = p.backgrounds[0].top;
    const struct {
        const char* name;
        engine::Color a, b;
        bool onSky;  // a tile on the background: it must stand out by lightness too
    } pairs[] = {
        {"short tile on the sky", p.shortTile.top, sky, true},
        {"long tile on the sky", p.longTile.top, sky, true},
        {"bonus tile on the sky", p.bonusTile.top, sky, true},
        {"hold bar on the sky", p.holdBar.top, sky, true},
        {"short and long tiles", p.shortTile.top, p.longTile.top, false},
        {"short and bonus tiles", p.shortTile.top, p.bonusTile.top, false},
        {"long and bonus tiles", p.longTile.top, p.bonusTile.top, false},
        {"hold bar in its long tile", p.holdBar.top, p.longTile.top, false},
    };
    for (const auto& [vision, m] :
         {std::pair{"normal", kIdentity}, std::pair{"protanopia", kProtanopia},
          std::pair{"deuteranopia", kDeuteranopia}, std::pair{"tritanopia", kTritanopia}}) {
        for (const auto& pair : pairs) {
            SCOPED_TRACE(std::string(vision) + ": " + pair.name);
            const Seen a = see(pair.a, m);
            const Seen b = see(pair.b, m);
            const double difference =
                std::hypot(a.lab[0] - b.lab[0], a.lab[1] - b.lab[1], a.lab[2] - b.lab[2]);
            EXPECT_GE(difference, 40.0) << "CIELAB difference";
            const double contrast = (std::max(a.luminance, b.luminance) + 0.05) /
                                    (std::min(a.luminance, b.luminance) + 0.05);
            if (pair.onSky) {
                EXPECT_GE(contrast, 3.0) << "luminance contrast";
            }
        }
    }
}

// F11 or the window manager made the window fullscreen and back: the setting, the screen's
// toggle and the file follow, and the window is not told to switch again.
TEST_F(PlayerSettingsTest, FullscreenChangedByTheWindowIsWrittenBackToTheSetting) {
    std::vector<bool> toldWindow;
    settings().applyToWindow = [&](const GameSettings& chosen) { toldWindow.push_back(chosen.fullscreen); };
    settings().followFullscreen(true);
    EXPECT_TRUE(saved().fullscreen);
    EXPECT_EQ(toldWindow, std::vector<bool>{true});
    settings().followFullscreen(true);
    EXPECT_EQ(toldWindow.size(), 1u) << "no change, nothing applied or saved";
    tap("ButtonSettings");
    tap("ButtonFullscreen");
    EXPECT_FALSE(saved().fullscreen) << "the toggle starts from the window's state";
    EXPECT_EQ(toldWindow.back(), false);
}

TEST_F(PlayerSettingsTest, F3ShowsTheOverlayWhichFormatsWithoutAllocating) {
    tonkerel::PerformanceOverlay& overlay = *settings().overlay;
    EXPECT_FALSE(overlay.shown());
    key(engine::Key::F3, engine->time().realtimeSinceStartup());
    ASSERT_TRUE(overlay.shown());
    runFor(0.5);
    EXPECT_NE(std::string(overlay.line(0)).find(" fps  frame 16.7 ms"), std::string::npos)
        << overlay.line(0);
    EXPECT_NE(std::string(overlay.line(1)).find("underruns 0"), std::string::npos)
        << overlay.line(1);
    EXPECT_EQ(std::string(overlay.line(2)), "tap to sound: engine - (no tap yet) + device 5.3 ms");
    // A tap's note: the engine's share is what the mixer measured for it.
    engine::VoiceSettings tap;
    tap.from = engine::EventClock::now();
    engine->audio()->play(engine::AudioClip::fromSamples(std::vector<float>(480, 0.5f), 1, 48000, "tap"), tap);
    runFor(0.3);
    EXPECT_NE(std::string(overlay.line(2)).find("engine 0.0 (median of 1) + device"), std::string::npos)
        << overlay.line(2);
    // Its texts keep their room: formatting them again makes nothing.
    long during = 0;
    for (int i = 0; i < 40; ++i) {
        const long start = testsupport::allocationCount();
        overlay.setShown(true);
        during += testsupport::allocationCount() - start;
    }
    EXPECT_EQ(during, 0);
    key(engine::Key::F3, engine->time().realtimeSinceStartup());
    EXPECT_FALSE(overlay.shown());
}

}  // namespace
