#include "app/settings_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/main_menu_layout.h"
#include "app/screen_frame.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_image.h"
#include "framework/button_click_sound.h"
#include "screens/main_menu_controller.h"
#include "screens/menu_palette.h"

namespace tonkerel {

namespace {

using namespace menu_palette;
using engine::GameObject;
using engine::UiBuilder;
using engine::Vec2;

constexpr Vec2 kTop{0.5f, 1.0f};
constexpr engine::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr engine::Color kSoftText = engine::rgb(176, 196, 246);
constexpr float kFirstRow = -150.0f;
constexpr float kRowStep = 64.0f;
constexpr Vec2 kStepSize{64.0f, 52.0f};

float rowY(int row) {
    return kFirstRow - kRowStep * static_cast<float>(row);
}

std::string percent(float share) {
    return std::to_string(static_cast<int>(std::lround(share * 100.0f))) + " %";
}

std::string offsetText(float ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%+.0f ms", static_cast<double>(ms));
    return text;
}

engine::Button& pill(GameObject& parent, const char* name, Vec2 at, Vec2 size, const char* text,
                     bool bright, engine::Text** label = nullptr) {
    engine::Button& button =
        MainMenuLayout::pill(parent, name, kTop, at, size, text, bright, label);
    ButtonClickSound::attach(button, ButtonClickSound::Kind::Tap);
    return button;
}

// One step along a scale of volumes or sizes, kept on the scale's own tenths.
float stepped(float value, float step, float low, float high) {
    return std::clamp(std::round((value + step) * 10.0f) / 10.0f, low, high);
}

}  // namespace

SettingsScreen& SettingsScreen::build(engine::GameObject& canvas, const ScreenRoom* room) {
    GameObject& root = UiBuilder::fill(canvas, "SettingsScreen");
    UiBuilder::gradient(root, kBackTop, kBackBottom);
    SettingsScreen& screen = *root.addComponent<SettingsScreen>();
    GameObject& frame = UiBuilder::fill(root, "SettingsFrame");
    if (room) {
        ScreenFrame* fit = frame.addComponent<ScreenFrame>();
        fit->room = room;
        fit->canvas = canvas.getComponent<engine::Canvas>();
        fit->maxWidth = 640.0f;
    }
    screen.back_ = &MainMenuLayout::pill(frame, kBackName, {0.0f, 1.0f}, {82.0f, -58.0f},
                                         {124.0f, 58.0f}, "Back", false);
    ButtonClickSound::attach(*screen.back_, ButtonClickSound::Kind::Cancel);
    UiBuilder::text(frame, "Title", kTop, {0.0f, -58.0f}, {360.0f, 70.0f}, 46.0f, kWhite,
                    "Settings");
    screen.buildRows(frame);
    screen.wire();
    screen.refresh();
    root.setActive(false);
    return screen;
}

SettingsScreen::Stepper SettingsScreen::stepper(GameObject& frame, const char* name,
                                                const char* label, float y) {
    engine::Text& caption =
        UiBuilder::text(frame, name, kTop, {-170.0f, y}, {260.0f, 50.0f}, 26.0f, kSoftText, label);
    caption.align = engine::TextAlign::Left;
    Stepper made;
    const std::string base = std::string("Button") + name;
    made.down = &pill(frame, (base + "Down").c_str(), {60.0f, y}, kStepSize, "\u2212", false);
    made.value = &UiBuilder::text(frame, (std::string(name) + "Value").c_str(), kTop, {160.0f, y},
                                  {136.0f, 50.0f}, 26.0f, kWhite);
    made.up = &pill(frame, (base + "Up").c_str(), {260.0f, y}, kStepSize, "+", false);
    return made;
}

engine::Button& SettingsScreen::toggle(GameObject& frame, const char* name, const char* label,
                                       float y, engine::Text*& value) {
    engine::Text& caption = UiBuilder::text(frame, (std::string(name) + "Label").c_str(), kTop,
                                            {-170.0f, y}, {260.0f, 50.0f}, 26.0f, kSoftText, label);
    caption.align = engine::TextAlign::Left;
    return pill(frame, (std::string("Button") + name).c_str(), {160.0f, y}, {264.0f, 52.0f}, "Off",
                false, &value);
}

void SettingsScreen::buildRows(GameObject& frame) {
    notes_ = stepper(frame, "NotesVolume", "Notes", rowY(0));
    effects_ = stepper(frame, "EffectsVolume", "Effects", rowY(1));
    music_ = stepper(frame, "MusicVolume", "Music", rowY(2));
    engine::Text& lanes = UiBuilder::text(frame, "LaneKeysLabel", kTop, {-170.0f, rowY(3)},
                                          {260.0f, 50.0f}, 26.0f, kSoftText, "Lane keys");
    lanes.align = engine::TextAlign::Left;
    for (std::size_t i = 0; i < laneButtons_.size(); ++i) {
        const std::string name = "ButtonLaneKey" + std::to_string(i + 1);
        laneButtons_[i] =
            &pill(frame, name.c_str(), {62.0f + 66.0f * static_cast<float>(i), rowY(3)},
                  {60.0f, 52.0f}, "", false, &laneLabels_[i]);
    }
    fullscreen_ = &toggle(frame, "Fullscreen", "Fullscreen", rowY(4), fullscreenValue_);
    frames_ = stepper(frame, "Frames", "Frames", rowY(5));
    scale_ = stepper(frame, "UiScale", "Menu size", rowY(6));
    motion_ = &toggle(frame, "ReducedMotion", "Reduced motion", rowY(7), motionValue_);
    contrast_ = &toggle(frame, "HighContrast", "High contrast", rowY(8), contrastValue_);
    buffer_ = stepper(frame, "AudioBuffer", "Sound buffer", rowY(9));
    engine::Text& calibration =
        UiBuilder::text(frame, "CalibrationLabel", kTop, {-170.0f, rowY(10)}, {260.0f, 50.0f},
                        26.0f, kSoftText, "Tap timing");
    calibration.align = engine::TextAlign::Left;
    calibrate_ = &pill(frame, "ButtonCalibrate", {160.0f, rowY(10)}, {264.0f, 52.0f}, "Calibrate",
                       true, &calibrationValue_);
    statusText_ = &UiBuilder::text(frame, "SettingsStatus", kTop, {0.0f, rowY(11)}, {600.0f, 44.0f},
                                   22.0f, kSoftText);
}

void SettingsScreen::wire() {
    const auto volume = [this](Stepper& row, float GameSettings::Volumes::*member) {
        for (const float step : {-0.1f, 0.1f}) {
            (step < 0.0f ? row.down : row.up)->onClick.addListener([this, member, step] {
                change([&](GameSettings& s) {
                    s.volumes.*member = stepped(s.volumes.*member, step, 0.0f, 1.0f);
                });
            });
        }
    };
    volume(notes_, &GameSettings::Volumes::notes);
    volume(effects_, &GameSettings::Volumes::effects);
    volume(music_, &GameSettings::Volumes::music);
    for (const float step : {-0.1f, 0.1f}) {
        (step < 0.0f ? scale_.down : scale_.up)->onClick.addListener([this, step] {
            change([&](GameSettings& s) {
                s.uiScale =
                    stepped(s.uiScale, step, GameSettings::kMinUiScale, GameSettings::kMaxUiScale);
            });
        });
    }
    frames_.down->onClick.addListener([this] { stepFrames(-1); });
    frames_.up->onClick.addListener([this] { stepFrames(1); });
    buffer_.down->onClick.addListener([this] {
        change([](GameSettings& s) {
            s.audioBufferFrames = std::max(GameSettings::kMinAudioBuffer, s.audioBufferFrames / 2);
        });
    });
    buffer_.up->onClick.addListener([this] {
        change([](GameSettings& s) {
            s.audioBufferFrames = std::min(GameSettings::kMaxAudioBuffer, s.audioBufferFrames * 2);
        });
    });
    fullscreen_->onClick.addListener(
        [this] { change([](GameSettings& s) { s.fullscreen = !s.fullscreen; }); });
    motion_->onClick.addListener(
        [this] { change([](GameSettings& s) { s.reducedMotion = !s.reducedMotion; }); });
    contrast_->onClick.addListener(
        [this] { change([](GameSettings& s) { s.highContrast = !s.highContrast; }); });
    for (std::size_t i = 0; i < laneButtons_.size(); ++i) {
        laneButtons_[i]->onClick.addListener([this, i] {
            rebinding_ = static_cast<int>(i);
            rebindFrame_ = engine().time().frameCount();
            showStatus("Press the key for lane " + std::to_string(i + 1) + " (Escape keeps it)");
            refresh();
        });
    }
    calibrate_->onClick.addListener([this] {
        if (openCalibration) openCalibration();
    });
}

// Vsync first, then the caps from the lowest up.
void SettingsScreen::stepFrames(int direction) {
    change([direction](GameSettings& s) {
        const auto at = std::find(kFrameCaps.begin(), kFrameCaps.end(), s.frameCap);
        int index =
            s.vsync ? -1 : static_cast<int>(at == kFrameCaps.end() ? 1 : at - kFrameCaps.begin());
        index = std::clamp(index + direction, -1, static_cast<int>(kFrameCaps.size()) - 1);
        s.vsync = index < 0;
        if (index >= 0) s.frameCap = kFrameCaps[static_cast<std::size_t>(index)];
    });
}

void SettingsScreen::change(const std::function<void(GameSettings&)>& edit) {
    edit(settings_);
    refresh();
    if (onChanged) onChanged(settings_);
}

void SettingsScreen::setSettings(const GameSettings& settings) {
    settings_ = settings;
    refresh();
}

void SettingsScreen::update() {
    if (rebinding_ < 0 || engine().time().frameCount() == rebindFrame_) return;
    const engine::Input& input = engine().input();
    for (int k = 1; k < static_cast<int>(engine::Key::Count); ++k) {
        const auto key = static_cast<engine::Key>(k);
        if (!input.getKeyDown(key)) continue;
        takeKey(key);
        return;
    }
}

void SettingsScreen::takeKey(engine::Key key) {
    const int lane = rebinding_;
    rebinding_ = -1;
    if (key == engine::Key::Escape) {
        escapeTaken_ = true;
        showStatus("Lane " + std::to_string(lane + 1) + " keeps " +
                   engine::keyName(settings_.laneKeys[static_cast<std::size_t>(lane)]));
        refresh();
        return;
    }
    std::array<engine::Key, 4> keys = settings_.laneKeys;
    keys[static_cast<std::size_t>(lane)] = key;
    if (const std::string problem = GameSettings::laneKeysProblem(keys); !problem.empty()) {
        showStatus("Refused: " + problem);
        refresh();
        return;
    }
    showStatus("Lane " + std::to_string(lane + 1) + " plays on " + engine::keyName(key));
    change([keys](GameSettings& s) { s.laneKeys = keys; });
}

bool SettingsScreen::takeBackKey() {
    if (rebinding_ >= 0) takeKey(engine::Key::Escape);
    const bool taken = escapeTaken_;
    escapeTaken_ = false;
    return taken;
}

void SettingsScreen::showStatus(std::string text) {
    status_ = std::move(text);
    statusText_->setText(status_);
}

void SettingsScreen::refresh() {
    notes_.value->setText(percent(settings_.volumes.notes));
    effects_.value->setText(percent(settings_.volumes.effects));
    music_.value->setText(percent(settings_.volumes.music));
    scale_.value->setText(percent(settings_.uiScale));
    frames_.value->setText(settings_.vsync ? std::string("Vsync")
                                           : std::to_string(settings_.frameCap) + " fps");
    // In time rather than frames: what the player hears of it.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f ms", settings_.audioBufferFrames * 1000.0 / 48000.0);
    buffer_.value->setText(buffer);
    fullscreenValue_->setText(settings_.fullscreen ? "On" : "Off");
    motionValue_->setText(settings_.reducedMotion ? "On: fades only" : "Off");
    contrastValue_->setText(settings_.highContrast ? "On" : "Off");
    calibrationValue_->setText("Calibrate \u00b7 " + offsetText(settings_.calibrationMs));
    for (std::size_t i = 0; i < laneLabels_.size(); ++i)
        laneLabels_[i]->setText(
            rebinding_ == static_cast<int>(i) ? "\u2026" : engine::keyName(settings_.laneKeys[i]));
}

void SettingsScreen::attach(MainMenuController& menu, engine::Button& openButton) {
    menu_ = &menu;
    openButton.onClick.addListener([this] { open(); });
    back_->onClick.addListener([this] { close(); });
}

bool SettingsScreen::isOpen() const {
    return gameObject().activeSelf();
}

void SettingsScreen::open() {
    if (menu_) menu_->hideMainMenu();
    rebinding_ = -1;
    showStatus("");
    refresh();
    gameObject().setActive(true);
    if (onOpened) onOpened();
}

void SettingsScreen::close() {
    rebinding_ = -1;
    gameObject().setActive(false);
    if (menu_) menu_->showMainMenu();
}

}  // namespace tonkerel
