#include "app/frame_painter.h"

#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/scene_renderer.h"
#include "engine/ui/canvas.h"

namespace tonkerel {

void FramePainter::paint(const engine::Scene& scene, const engine::Camera& camera, engine::DrawList& list) {
    engine::SceneRenderer::fill(scene, camera, camera.screenSize(), list);
    engine::Canvas::drawAll(scene, list);
}

}  // namespace tonkerel
