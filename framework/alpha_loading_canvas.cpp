#include "framework/alpha_loading_canvas.h"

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
    engine::Handle<AlphaLoadingCanvas> instance;
    LoadingLook look;
};

ClassState& state() {
    static ClassState s;
    return s;
}

constexpr float kPillSize = 196.0f;
constexpr float kRingSize = 148.0f;

}  // namespace

AlphaLoadingCanvas* AlphaLoadingCanvas::Instance() {
    ClassState& s = state();
    if (!s.instance) s.instance = &build(engine::Engine::current().scene(), s.look);
    return s.instance.get();
}

bool AlphaLoadingCanvas::exists() {
    return static_cast<bool>(state().instance);
}

void AlphaLoadingCanvas::useLook(const LoadingLook& look) {
    state().look = look;
}

void AlphaLoadingCanvas::resetClassState() {
    state() = ClassState{};
}

AlphaLoadingCanvas& AlphaLoadingCanvas::build(engine::Scene& scene, const LoadingLook& look) {
    using engine::UiBuilder;
    engine::GameObject& root = canvasRoot(scene, "AlphaLoadingCanvas", kSortOrder);

    engine::GameObject& back = engine::UiBuilder::fill(root, "AlphaLoadingBackground");
    engine::UiImage* dim = back.addComponent<engine::UiImage>();
    dim->color = engine::rgb(0, 0, 0, look.overlayAlpha);

    engine::GameObject& pill = UiBuilder::place(back, "AlphaLoadingPill", {0.5f, 0.5f},
                                                {0.0f, 0.0f}, {kPillSize, kPillSize});
    engine::UiImage& face =
        UiBuilder::gradient(pill, look.backTop, look.backBottom, kPillSize * 0.5f);
    face.outlineColor = engine::rgb(255, 255, 255, 0.2f);
    face.outlineThickness = 2.0f;
    face.raycastTarget = false;
    // The whole ring faint, the share done bright over it.
    engine::GameObject& trackObject = UiBuilder::place(pill, "AlphaLoadingTrack", {0.5f, 0.5f},
                                                       {0.0f, 0.0f}, {kRingSize, kRingSize});
    engine::UiImage* track = trackObject.addComponent<engine::UiImage>();
    track->color = engine::rgb(255, 255, 255, 0.14f);
    track->fillMethod = engine::ImageFill::Radial;
    track->raycastTarget = false;
    engine::GameObject& ringObject = UiBuilder::place(pill, "AlphaLoadingRing", {0.5f, 0.5f},
                                                      {0.0f, 0.0f}, {kRingSize, kRingSize});
    engine::UiImage& ring = UiBuilder::gradient(ringObject, look.accent, look.accentDeep);
    ring.fillMethod = engine::ImageFill::Radial;
    ring.raycastTarget = false;
    engine::Text& percent = UiBuilder::text(pill, "AlphaLoadingPercent", {0.5f, 0.5f}, {0.0f, 0.0f},
                                            {kRingSize, 50.0f}, 34.0f, look.text);

    AlphaLoadingCanvas& canvas = *root.addComponent<AlphaLoadingCanvas>();
    canvas.bg = dim;
    canvas.loadingText = &percent;
    canvas.progressBar = &ring;
    canvas.showText();
    return canvas;
}

void AlphaLoadingCanvas::start() {
    ClassState& s = state();
    if (s.instance && s.instance.get() != this) {
        scene().destroy(gameObject());
        return;
    }
    s.instance = this;
}

void AlphaLoadingCanvas::StartLoading() {
    showText();
}

void AlphaLoadingCanvas::EndLoading() {
    progress = 100;
    showText();
    if (bg) bg->raycastTarget = false;
    if (ended_) return;
    ended_ = true;
    startRoutine(removeAfterEnd());
}

engine::Routine AlphaLoadingCanvas::removeAfterEnd() {
    co_await engine::waitSeconds(kEndSeconds);
    // Gone from now on, so a load that starts in this frame makes a fresh overlay.
    if (state().instance.get() == this) state().instance.reset();
    scene().destroy(gameObject());
}

}  // namespace tonkerel
