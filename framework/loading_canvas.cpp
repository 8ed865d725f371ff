#include "framework/loading_canvas.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"

namespace tonkerel {

engine::GameObject& LoadingCanvas::canvasRoot(engine::Scene& scene, const char* name,
                                              int sortOrder) {
    engine::GameObject& root = scene.createObject(name);
    engine::RectTransform::ensure(root);
    root.addComponent<engine::CanvasScaler>()->matchWidthOrHeight = 0.5f;
    root.addComponent<engine::Canvas>()->sortOrder = sortOrder;
    return root;
}

void LoadingCanvas::creep() {
    if (progress <= kHighestBeforeEnd - 1) {
        const int step = kSteps[random_.below(static_cast<std::uint32_t>(kSteps.size()))];
        progress = std::min(progress + step, kHighestBeforeEnd);
    }
    showText();
}

// Only on a change: the screen stays up all game long, hidden, and its frames allocate nothing.
void LoadingCanvas::showText() {
    if (progress == shown_) return;
    shown_ = progress;
    if (progressBar)
        progressBar->fillAmount = std::clamp(static_cast<float>(progress) / 100.0f, 0.0f, 1.0f);
    if (!loadingText) return;
    char number[16];
    std::snprintf(number, sizeof number, "%d", progress);
    text_.assign(number);
    text_ += suffix;
    loadingText->setText(text_);
}

}  // namespace tonkerel
