// Gathers what the world shows: every active sprite and particle burst seen through the camera,
// into a draw list.
#pragma once

#include "engine/core/math.h"
#include "engine/render/draw_list.h"

namespace engine {

class Camera;
class Scene;

class SceneRenderer {
public:
    // Adds every active sprite of the scene; `screen` is the output size in pixels.
    static void fill(const Scene& scene, const Camera& camera, Vec2 screen, DrawList& list);
};

}  // namespace engine
