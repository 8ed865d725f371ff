#include "app/performance_overlay.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_image.h"

namespace tonkerel {

using engine::UiBuilder;

PerformanceOverlay& PerformanceOverlay::build(engine::Scene& scene) {
    engine::GameObject& root = scene.createObject("PerformanceOverlay");
    engine::RectTransform::ensure(root);
    root.addComponent<engine::CanvasScaler>();
    root.addComponent<engine::Canvas>()->sortOrder = kSortOrder;
    PerformanceOverlay& overlay = *root.addComponent<PerformanceOverlay>();
    overlay.panel_ = &UiBuilder::place(root, "PerformancePanel", {0.0f, 1.0f}, {300.0f, -150.0f},
                                       {584.0f, 104.0f});
    engine::UiImage& back = UiBuilder::gradient(*overlay.panel_, engine::rgb(0, 0, 0, 0.72f),
                                                engine::rgb(0, 0, 0, 0.72f), 10.0f);
    back.raycastTarget = false;
    for (std::size_t i = 0; i < kLines; ++i) {
        engine::Text& text = UiBuilder::text(*overlay.panel_, "PerformanceLine", {0.0f, 1.0f},
                                             {292.0f, -20.0f - 32.0f * static_cast<float>(i)},
                                             {568.0f, 30.0f}, 19.0f, engine::rgb(170, 255, 190));
        text.align = engine::TextAlign::Left;
        text.raycastTarget = false;
        // Room for the longest line up front: setting a text then reuses it.
        text.setText(std::string(overlay.texts_[i].size(), ' '));
        overlay.lines_[i] = &text;
    }
    overlay.panel_->setActive(false);
    return overlay;
}

void PerformanceOverlay::start() {
    startRoutine(measureDraws());
}

void PerformanceOverlay::setShown(bool shown) {
    shown_ = shown;
    panel_->setActive(shown);
    frames_ = 0;
    elapsed_ = longest_ = 0.0f;
    drawSum_ = 0.0;
    if (shown) refresh();
}

void PerformanceOverlay::update() {
    if (engine().input().getKeyDown(engine::Key::F3)) setShown(!shown_);
    if (!shown_) return;
    const float frame = engine().time().unscaledDeltaTime();
    ++frames_;
    elapsed_ += frame;
    longest_ = std::max(longest_, frame);
    drawSum_ += drawSeconds_;
    if (elapsed_ >= kRefreshSeconds) refresh();
}

void PerformanceOverlay::lateUpdate() {
    lateAt_ = Clock::now();
}

// From the late steps to the end of the frame: the frame's drawing, and the sound's little step.
engine::Routine PerformanceOverlay::measureDraws() {
    for (;;) {
        co_await engine::endOfFrame();
        drawSeconds_ = std::chrono::duration<double>(Clock::now() - lateAt_).count();
    }
}

void PerformanceOverlay::refresh() {
    const double perFrame = frames_ > 0 ? elapsed_ / frames_ : engine().time().unscaledDeltaTime();
    std::snprintf(texts_[0].data(), texts_[0].size(),
                  "%.0f fps  frame %.1f ms (max %.1f)  draw %.2f ms",
                  perFrame > 0.0 ? 1.0 / perFrame : 0.0, perFrame * 1000.0, longest_ * 1000.0,
                  frames_ > 0 ? drawSum_ / frames_ * 1000.0 : drawSeconds_ * 1000.0);
    if (engine::AudioSystem* audio = engine().audio()) {
        const engine::AudioOutputStats stats = audio->outputStats();
        const double buffer =
            stats.sampleRate > 0 ? stats.bufferFrames * 1000.0 / stats.sampleRate : 0.0;
        const double output = std::max(0.0, stats.latencySeconds) * 1000.0;
        std::snprintf(texts_[1].data(), texts_[1].size(),
                      "sound %d frames = %.1f ms  out %.1f ms  underruns %llu", stats.bufferFrames,
                      buffer, output, static_cast<unsigned long long>(stats.underruns));
        // The engine's share is measured tap by tap; the device's is what the driver reports.
        if (const std::optional<double> engineLag = audio->tapLagMedian()) {
            std::snprintf(texts_[2].data(), texts_[2].size(),
                          "tap to sound: engine %.1f (median of %zu) + device %.1f ms",
                          std::max(0.0, *engineLag) * 1000.0, audio->tapLagCount(), buffer + output);
        } else {
            std::snprintf(texts_[2].data(), texts_[2].size(),
                          "tap to sound: engine - (no tap yet) + device %.1f ms", buffer + output);
        }
    } else {
        std::snprintf(texts_[1].data(), texts_[1].size(), "no sound");
        std::snprintf(texts_[2].data(), texts_[2].size(), "tap to sound -");
    }
    for (std::size_t i = 0; i < kLines; ++i)
        lines_[i]->setText(texts_[i].data());
    frames_ = 0;
    elapsed_ = longest_ = 0.0f;
    drawSum_ = 0.0;
}

}  // namespace tonkerel
