#include "app/calibration_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "app/game_settings.h"
#include "app/main_menu_layout.h"
#include "app/screen_frame.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_image.h"
#include "framework/button_click_sound.h"
#include "screens/menu_palette.h"

namespace tonkerel {

namespace {

using namespace menu_palette;
using engine::GameObject;
using engine::UiBuilder;

constexpr engine::Vec2 kTop{0.5f, 1.0f};
constexpr engine::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr engine::Color kSoftText = engine::rgb(176, 196, 246);
constexpr int kClickRate = 48000;

// A short wooden tick: a high tone that dies within a few milliseconds, so its start is sharp.
std::shared_ptr<engine::AudioClip> makeClick() {
    std::vector<float> samples(kClickRate * 30 / 1000);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i) / kClickRate;
        samples[i] =
            static_cast<float>(0.7 * std::sin(2.0 * M_PI * 1760.0 * t) * std::exp(-t / 0.006));
    }
    return engine::AudioClip::fromSamples(std::move(samples), 1, kClickRate, "calibration_click");
}

std::string milliseconds(double seconds) {
    char text[24];
    std::snprintf(text, sizeof text, "%+.0f ms", seconds * 1000.0);
    return text;
}

}  // namespace

CalibrationScreen& CalibrationScreen::build(engine::GameObject& canvas, const ScreenRoom* room) {
    GameObject& root = UiBuilder::fill(canvas, "CalibrationScreen");
    UiBuilder::gradient(root, kBackTop, kBackBottom);
    CalibrationScreen& screen = *root.addComponent<CalibrationScreen>();
    GameObject& frame = UiBuilder::fill(root, "CalibrationFrame");
    if (room) {
        ScreenFrame* fit = frame.addComponent<ScreenFrame>();
        fit->room = room;
        fit->canvas = canvas.getComponent<engine::Canvas>();
        fit->maxWidth = 640.0f;
    }
    screen.buildParts(frame);
    GameObject& player = canvas.scene().createObject("CalibrationClick", &root);
    screen.clicker_ = player.addComponent<engine::AudioSource>();
    screen.clicker_->setGroup(engine::MixerGroup::Game);
    screen.click_ = makeClick();
    screen.clicker_->setClip(screen.click_);
    root.setActive(false);
    return screen;
}

void CalibrationScreen::buildParts(GameObject& frame) {
    back_ = &MainMenuLayout::pill(frame, kBackName, {0.0f, 1.0f}, {82.0f, -58.0f}, {124.0f, 58.0f},
                                  "Back", false);
    ButtonClickSound::attach(*back_, ButtonClickSound::Kind::Cancel);
    UiBuilder::text(frame, "Title", kTop, {0.0f, -58.0f}, {360.0f, 70.0f}, 46.0f, kWhite,
                    "Calibration");
    UiBuilder::text(frame, "CalibrationHint", kTop, {0.0f, -150.0f}, {600.0f, 40.0f}, 24.0f,
                    kSoftText, "Tap along with the click:");
    UiBuilder::text(frame, "CalibrationHint2", kTop, {0.0f, -188.0f}, {600.0f, 40.0f}, 24.0f,
                    kSoftText, "a lane key, a finger or the mouse");
    GameObject& pad =
        UiBuilder::place(frame, "CalibrationPad", kTop, {0.0f, -400.0f}, {360.0f, 300.0f});
    engine::UiImage& face = UiBuilder::gradient(pad, engine::rgb(255, 255, 255, 0.12f),
                                                engine::rgb(255, 255, 255, 0.04f), 28.0f);
    face.outlineColor = kGlassEdge;
    face.outlineThickness = 2.0f;
    face.raycastTarget = false;
    progress_ = &UiBuilder::text(pad, "CalibrationProgress", {0.5f, 0.5f}, {0.0f, 0.0f},
                                 {340.0f, 60.0f}, 34.0f, kWhite);
    result_ = &UiBuilder::text(frame, "CalibrationResult", kTop, {0.0f, -600.0f}, {600.0f, 50.0f},
                               30.0f, kCyan);
    kept_ = &UiBuilder::text(frame, "CalibrationKept", kTop, {0.0f, -650.0f}, {600.0f, 40.0f},
                             22.0f, kSoftText);
    again_ = &MainMenuLayout::pill(frame, "ButtonCalibrationRestart", kTop, {-140.0f, -740.0f},
                                   {220.0f, 64.0f}, "Again", false);
    keep_ = &MainMenuLayout::pill(frame, "ButtonCalibrationKeep", kTop, {140.0f, -740.0f},
                                  {240.0f, 64.0f}, "Keep", true, &keepLabel_);
    ButtonClickSound::attach(*again_, ButtonClickSound::Kind::Tap);
    ButtonClickSound::attach(*keep_, ButtonClickSound::Kind::Ok);
    back_->onClick.addListener([this] { close(); });
    again_->onClick.addListener([this] { restart(); });
    keep_->onClick.addListener([this] {
        if (!run_.done()) return;
        const double limit = GameSettings::kMaxCalibrationMs;
        const float ms = static_cast<float>(std::clamp(run_.mean() * 1000.0, -limit, limit));
        setKeptOffset(ms);
        if (onKeep) onKeep(ms);
    });
}

double CalibrationScreen::now() const {
    const engine::Input& input = engine().input();
    return input.frameInstant() ? *input.frameInstant() : engine().time().realtimeSinceStartup();
}

void CalibrationScreen::setKeptOffset(float ms) {
    keptMs_ = ms;
    if (kept_)
        kept_->setText("Kept: " + milliseconds(ms / 1000.0) + " (notes sound that much earlier)");
}

bool CalibrationScreen::isOpen() const {
    return gameObject().activeSelf();
}

void CalibrationScreen::open() {
    gameObject().setActive(true);
    setKeptOffset(keptMs_);
    restart();
    if (onOpened) onOpened();
}

void CalibrationScreen::close() {
    if (clicker_) clicker_->stop();
    gameObject().setActive(false);
    if (onClosed) onClosed();
}

void CalibrationScreen::restart() {
    run_.start(now() + kLeadIn);
    nextClick_ = 0;
    reported_ = false;
    result_->setText("");
    showProgress();
}

void CalibrationScreen::update() {
    countTaps();
    scheduleClicks();
}

void CalibrationScreen::countTaps() {
    const engine::Input& input = engine().input();
    bool counted = false;
    for (const engine::Touch& touch : input.touches()) {
        if (touch.phase == engine::TouchPhase::Began)
            counted = run_.tap(touch.timestamp) || counted;
    }
    for (const engine::Key key : tapKeys_) {
        if (input.getKeyDown(key)) counted = run_.tap(input.keyTimestamp(key)) || counted;
    }
    if (!counted) return;
    showProgress();
    if (!run_.done() || reported_) return;
    reported_ = true;
    if (onResult) onResult(run_.taps(), run_.mean() * 1000.0, run_.spread() * 1000.0);
}

void CalibrationScreen::scheduleClicks() {
    if (!clicker_ || run_.done() || nextClick_ >= TapCalibration::kTaps + kSpareClicks) return;
    const double at = now();
    const double due = run_.clickAt(nextClick_) - at;
    if (due > kScheduleAhead) return;
    // A click already past (a stalled frame) is left out rather than sounded late.
    if (due >= 0.0) clicker_->playDelayed(due, engine().input().frameInstant());
    ++nextClick_;
}

void CalibrationScreen::showProgress() {
    progress_->setText(run_.done() ? std::string("Done")
                                   : "Tap " + std::to_string(run_.taps()) + " of " +
                                         std::to_string(TapCalibration::kTaps));
    keep_->gameObject().setActive(run_.done());
    if (!run_.done()) {
        if (run_.taps() > 0) result_->setText("So far " + milliseconds(run_.mean()));
        return;
    }
    char text[64];
    std::snprintf(text, sizeof text, "Mean %+.0f ms \u00b7 spread %.0f ms", run_.mean() * 1000.0,
                  run_.spread() * 1000.0);
    result_->setText(text);
    keepLabel_->setText("Keep " + milliseconds(run_.mean()));
}

}  // namespace tonkerel
