// The full-screen loading screen: the game's name, a bar and a creeping percentage over the
// menu's backdrop, on a canvas above everything else. It stays for the whole run (it survives
// scene loads) and is shown while the game starts and while ChangeScene loads a scene; the
// next scene's SceneController ends it, and it goes 0.2 s (game time) after that. While it is
// up it takes every touch; once ended it lets them through, also during those 0.2 s.
// Instance() makes it from its template (build) when there is none, ended at once, so one
// made on demand hides itself 0.2 s later. A canvas placed in a scene becomes the instance
// when it starts, if there is none yet.
// Depends on LoadingCanvas, LoadingLook and the engine's canvas and UI.
#pragma once

#include "engine/core/object.h"
#include "engine/routine/routine.h"
#include "framework/loading_canvas.h"
#include "framework/loading_look.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace tonkerel {

class SceneLoadingCanvas : public LoadingCanvas {
public:
    // Above the ads' panel (1000) and the toasts (950).
    static constexpr int kSortOrder = 2000;

    static SceneLoadingCanvas* Instance();
    // What Instance() makes the next screen look like.
    static void useLook(const LoadingLook& look);
    static void resetClassState();
    // The template: a canvas "SceneLoadingCanvas" with its backdrop and content.
    static SceneLoadingCanvas& build(engine::Scene& scene, const LoadingLook& look);

    engine::GameObject* bg = nullptr;
    engine::GameObject* content = nullptr;

    void StartLoading();
    void EndLoading();
    // Up and taking touches: started and not yet ended.
    bool loading() const { return loading_; }
    // Anything of it on screen (it is also up for 0.2 s after it ended).
    bool shown() const;

protected:
    void start() override;

private:
    engine::Routine hideAfterEnd();
    void blockTouches(bool block);

    engine::RoutineHandle hiding_;
    bool loading_ = false;
};

}  // namespace tonkerel
