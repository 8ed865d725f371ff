// What one frame of the game shows: the world's sprites through the game camera, then every
// canvas over them.
#pragma once

namespace engine {
class Camera;
class DrawList;
class Scene;
}  // namespace engine

namespace tonkerel {

class FramePainter {
public:
    static void paint(const engine::Scene& scene, const engine::Camera& camera, engine::DrawList& list);
};

}  // namespace tonkerel
