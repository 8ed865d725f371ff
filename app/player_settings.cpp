#include "app/player_settings.h"

#include "app/calibration_screen.h"
#include "app/keyboard_lanes.h"
#include "app/menu_scale.h"
#include "app/performance_overlay.h"
#include "app/play_look.h"
#include "app/play_report.h"
#include "app/settings_screen.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/text.h"
#include "framework/motion.h"
#include "gameplay/game_controller.h"
#include "gameplay/note_player.h"

namespace tonkerel {

PlayerSettings PlayerSettings::build(const Services& services) {
    PlayerSettings made;
    made.services_ = services;
    made.screen = &SettingsScreen::build(*services.canvas, services.room);
    made.calibration = &CalibrationScreen::build(*services.canvas, services.room);
    made.overlay = &PerformanceOverlay::build(services.canvas->scene());
    made.menuScale = services.canvas->addComponent<MenuScale>();
    made.menuScale->setHub(services.hub);
    return made;
}

void PlayerSettings::attach(MainMenuController& menu, engine::Button& openButton) {
    // Called on the scene's own member, which stays where it is for the scene's life.
    screen->attach(menu, openButton);
    screen->onChanged = [this](const GameSettings& settings) { change(settings); };
    CalibrationScreen* calibrate = calibration;
    screen->openCalibration = [calibrate] { calibrate->open(); };
    SettingsScreen* shown = screen;
    calibration->onKeep = [this, shown](float ms) {
        GameSettings settings = shown->settings();
        settings.calibrationMs = ms;
        shown->setSettings(settings);
        change(settings);
    };
}

const GameSettings& PlayerSettings::current() const {
    return screen->settings();
}

void PlayerSettings::followFullscreen(bool on) {
    if (current().fullscreen == on) return;
    GameSettings settings = current();
    settings.fullscreen = on;
    screen->setSettings(settings);
    change(settings);
}

void PlayerSettings::use(const GameSettings& settings) {
    screen->setSettings(settings);
    apply(settings);
}

void PlayerSettings::change(const GameSettings& settings) {
    apply(settings);
    settings.save();
}

void PlayerSettings::apply(const GameSettings& settings) {
    if (engine::AudioSystem* audio = engine::Engine::current().audio()) {
        audio->setGroupVolume(engine::MixerGroup::Game, settings.volumes.notes);
        audio->setGroupVolume(engine::MixerGroup::Effects, settings.volumes.effects);
        audio->setGroupVolume(engine::MixerGroup::Music, settings.volumes.music);
    }
    if (services_.lanes) services_.lanes->setKeys(settings.laneKeys);
    calibration->setTapKeys(settings.laneKeys);
    calibration->setKeptOffset(settings.calibrationMs);
    if (services_.controller)
        services_.controller->notePlayer().setCalibrationOffset(settings.calibrationMs / 1000.0f);
    // Every tween that moves something asks this one switch; the tiles' animators are rebuilt.
    Motion::setReduced(settings.reducedMotion);
    const PlayStyle style{settings.highContrast, settings.reducedMotion};
    if (!(style == PlayLook::style())) {
        PlayLook::setStyle(style);
        PlayLook::restyle(services_.canvas->scene());
    }
    menuScale->setScale(settings.uiScale);
    if (applyToWindow) applyToWindow(settings);
}

bool PlayerSettings::closeFront() {
    if (calibration->isOpen()) {
        calibration->close();
        return true;
    }
    if (!screen->isOpen()) return false;
    if (!screen->takeBackKey()) screen->close();
    return true;
}

void PlayerSettings::reportTo(PlayReport& report) {
    PlayReport* target = &report;
    screen->onOpened = [target] { target->onScreen("settings"); };
    calibration->onOpened = [target] { target->onScreen("calibration"); };
    calibration->onResult = [target](int taps, double meanMs, double spreadMs) {
        target->onCalibration("measured", taps, meanMs, spreadMs);
    };
    CalibrationScreen* calibrate = calibration;
    const auto keep = calibration->onKeep;
    calibration->onKeep = [target, calibrate, keep](float ms) {
        if (keep) keep(ms);
        target->onCalibration("kept", calibrate->run().taps(), ms,
                              calibrate->run().spread() * 1000.0);
    };
}

}  // namespace tonkerel
