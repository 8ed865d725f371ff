// The calibration screen, from the settings' "ButtonCalibrate": the game plays a steady click
// and the player taps along (a lane key, or a finger or the mouse anywhere on the screen) for
// TapCalibration::kTaps taps; the screen shows the taps so far, then the mean offset and the
// spread. "ButtonCalibrationKeep" keeps the mean as the offset the notes are shifted by,
// "ButtonCalibrationRestart" starts again, "ButtonCloseCalibration" and the back key return to
// the settings. Taps count at their own instants and the clicks are scheduled to the sample,
// on one clock, so the frame rate does not enter the figures. Built hidden. Depends on
// TapCalibration, the engine's audio, input and UI.
#pragma once

#include <array>
#include <functional>
#include <memory>

#include "app/tap_calibration.h"
#include "engine/core/component.h"
#include "engine/input/key.h"

namespace engine {
class AudioClip;
class AudioSource;
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace tonkerel {

class ScreenRoom;

class CalibrationScreen : public engine::Component {
public:
    static constexpr const char* kBackName = "ButtonCloseCalibration";
    // How long after opening the first click sounds.
    static constexpr double kLeadIn = 1.0;
    // A click is handed to the mixer this long before it is due.
    static constexpr double kScheduleAhead = 0.2;
    // Clicks go on a while past the taps asked for, for the ones the player let go by.
    static constexpr int kSpareClicks = 8;

    static CalibrationScreen& build(engine::GameObject& canvas, const ScreenRoom* room);

    // The lane keys tap too.
    void setTapKeys(const std::array<engine::Key, 4>& keys) { tapKeys_ = keys; }
    // The offset kept so far, in milliseconds, shown under the results.
    void setKeptOffset(float ms);

    // The mean offset the player chose to keep, in milliseconds.
    std::function<void(float ms)> onKeep;
    // A run's figures once its taps are in.
    std::function<void(int taps, double meanMs, double spreadMs)> onResult;
    std::function<void()> onOpened;
    std::function<void()> onClosed;

    bool isOpen() const;
    void open();
    void close();
    const TapCalibration& run() const { return run_; }
    // The instant taps and clicks are counted on, now.
    double now() const;

protected:
    void update() override;

private:
    void buildParts(engine::GameObject& frame);
    void restart();
    void countTaps();
    void scheduleClicks();
    void showProgress();

    TapCalibration run_;
    std::array<engine::Key, 4> tapKeys_{engine::Key::D, engine::Key::F, engine::Key::J,
                                        engine::Key::K};
    std::shared_ptr<engine::AudioClip> click_;
    engine::AudioSource* clicker_ = nullptr;
    int nextClick_ = 0;
    bool reported_ = false;
    float keptMs_ = 0.0f;
    engine::Button* back_ = nullptr;
    engine::Button* again_ = nullptr;
    engine::Button* keep_ = nullptr;
    engine::Text* progress_ = nullptr;
    engine::Text* result_ = nullptr;
    engine::Text* keepLabel_ = nullptr;
    engine::Text* kept_ = nullptr;
};

}  // namespace tonkerel
