#include "framework/scene_loading_canvas.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_image.h"

namespace tonkerel {
namespace {

struct ClassState {
    engine::Handle<SceneLoadingCanvas> instance;
    LoadingLook look;
};

ClassState& state() {
    static ClassState s;
    return s;
}

constexpr float kBarWidth = 420.0f;
constexpr float kBarHeight = 18.0f;

}  // namespace

SceneLoadingCanvas* SceneLoadingCanvas::Instance() {
    ClassState& s = state();
    if (!s.instance) {
        SceneLoadingCanvas& made = build(engine::Engine::current().scene(), s.look);
        made.gameObject().setPersistent(true);
        s.instance = &made;
        made.EndLoading();
    }
    return s.instance.get();
}

void SceneLoadingCanvas::useLook(const LoadingLook& look) {
    state().look = look;
}

void SceneLoadingCanvas::resetClassState() {
    state() = ClassState{};
}

SceneLoadingCanvas& SceneLoadingCanvas::build(engine::Scene& scene, const LoadingLook& look) {
    using engine::UiBuilder;
    engine::GameObject& root = canvasRoot(scene, "SceneLoadingCanvas", kSortOrder);

    engine::GameObject& back = engine::UiBuilder::fill(root, "LoadingBackground");
    UiBuilder::gradient(back, look.backTop, look.backBottom);

    engine::GameObject& middle = engine::UiBuilder::fill(root, "LoadingContent");
    if (!look.title.empty()) {
        UiBuilder::text(middle, "LoadingTitle", {0.5f, 0.5f}, {0.0f, 150.0f}, {600.0f, 140.0f},
                        104.0f, look.text, look.title);
    }
    engine::GameObject& track =
        UiBuilder::place(middle, "LoadingBar", {0.5f, 0.5f}, {0.0f, 0.0f}, {kBarWidth, kBarHeight});
    engine::UiImage* groove = track.addComponent<engine::UiImage>();
    groove->color = engine::rgb(255, 255, 255, 0.12f);
    groove->cornerRadius = kBarHeight * 0.5f;
    groove->raycastTarget = false;
    engine::GameObject& fillObject = engine::UiBuilder::fill(track, "LoadingBarFill");
    engine::UiImage& fill =
        UiBuilder::gradient(fillObject, look.accent, look.accentDeep, kBarHeight * 0.5f);
    fill.fillMethod = engine::ImageFill::Horizontal;
    fill.raycastTarget = false;

    engine::Text& percent = UiBuilder::text(middle, "LoadingPercent", {0.5f, 0.5f}, {0.0f, -56.0f},
                                            {300.0f, 60.0f}, 40.0f, look.text);
    UiBuilder::text(middle, "LoadingCaption", {0.5f, 0.5f}, {0.0f, -108.0f}, {400.0f, 44.0f}, 28.0f,
                    look.quietText, look.caption);

    SceneLoadingCanvas& canvas = *root.addComponent<SceneLoadingCanvas>();
    canvas.bg = &back;
    canvas.content = &middle;
    canvas.loadingText = &percent;
    canvas.progressBar = &fill;
    canvas.blockTouches(true);
    canvas.showText();
    return canvas;
}

void SceneLoadingCanvas::start() {
    if (!state().instance) state().instance = this;
    showText();
}

void SceneLoadingCanvas::StartLoading() {
    progress = 0;
    showText();
    // A screen made on demand ends itself at once; a load that starts now must not be cut.
    stopRoutine(hiding_);
    hiding_ = {};
    loading_ = true;
    if (bg) bg->setActive(true);
    if (content) content->setActive(true);
    blockTouches(true);
}

void SceneLoadingCanvas::EndLoading() {
    progress = 100;
    showText();
    loading_ = false;
    blockTouches(false);
    stopRoutine(hiding_);
    hiding_ = startRoutine(hideAfterEnd());
}

bool SceneLoadingCanvas::shown() const {
    return (bg && bg->activeInHierarchy()) || (content && content->activeInHierarchy());
}

engine::Routine SceneLoadingCanvas::hideAfterEnd() {
    co_await engine::waitSeconds(kEndSeconds);
    if (bg) bg->setActive(false);
    if (content) content->setActive(false);
}

void SceneLoadingCanvas::blockTouches(bool block) {
    if (!bg) return;
    if (auto* image = bg->getComponent<engine::UiImage>()) image->raycastTarget = block;
}

}  // namespace tonkerel
