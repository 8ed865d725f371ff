#include "engine/render/scene_renderer.h"

#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/particle_burst.h"
#include "engine/render/sprite_renderer.h"

namespace engine {

void SceneRenderer::fill(const Scene& scene, const Camera& camera, Vec2 screen, DrawList& list) {
    scene.forEachActive<SpriteRenderer>(
        [&](const SpriteRenderer& sprite) { sprite.draw(list, camera, screen); });
    scene.forEachActive<ParticleBurst>(
        [&](const ParticleBurst& burst) { burst.draw(list, camera, screen); });
}

}  // namespace engine
