// The short overlay while a network picture (or another quick task) loads: the screen dims and
// a ring in the middle fills with a creeping percentage. Instance() makes one when there is
// none and shows it at once; EndLoading() sets 100% and removes the overlay 0.2 s later, so
// the next Instance() makes a fresh one. It does not outlive a scene change. While it loads it
// takes every touch; once ended it lets them through.
//   AlphaLoadingCanvas::Instance()->StartLoading();   // before the request
//   AlphaLoadingCanvas::Instance()->EndLoading();     // when it has answered, either way
// A second overlay that starts while one is up removes itself.
// Depends on LoadingCanvas, LoadingLook and the engine's canvas and UI.
#pragma once

#include "engine/core/object.h"
#include "engine/routine/routine.h"
#include "framework/loading_canvas.h"
#include "framework/loading_look.h"

namespace engine {
class Scene;
class UiImage;
}  // namespace engine

namespace tonkerel {

class AlphaLoadingCanvas : public LoadingCanvas {
public:
    // Over the screens and popups (940), under the toasts (950) and the start-up screen.
    static constexpr int kSortOrder = 945;

    static AlphaLoadingCanvas* Instance();
    // Whether an overlay is up now, without making one.
    static bool exists();
    static void useLook(const LoadingLook& look);
    static void resetClassState();
    // The template: a canvas "AlphaLoadingCanvas" with its dimmed backdrop and ring.
    static AlphaLoadingCanvas& build(engine::Scene& scene, const LoadingLook& look);

    engine::UiImage* bg = nullptr;

    // Shows the percentage as it stands (a load picked up again keeps its progress).
    void StartLoading();
    void EndLoading();
    bool ended() const { return ended_; }

protected:
    void start() override;

private:
    engine::Routine removeAfterEnd();

    bool ended_ = false;
};

}  // namespace tonkerel
