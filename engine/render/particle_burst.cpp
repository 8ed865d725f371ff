#include "engine/render/particle_burst.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"

namespace engine {

void ParticleBurst::burst(int count) {
    Random& random = random_;
    const Vec3 at = transform().position();
    int made = 0;
    for (Particle& p : particles_) {
        if (made == count) break;
        if (p.live) continue;
        // Evenly round the circle, each a little off, so a burst never looks like a clock face.
        const float angle = (static_cast<float>(made) + random.value() * 0.6f) * 6.2831853f / static_cast<float>(count);
        const float pace = speed * (0.6f + 0.4f * random.value());
        p = {{at.x, at.y}, {std::cos(angle) * pace, std::sin(angle) * pace}, 0.0f, true};
        ++made;
    }
}

int ParticleBurst::alive() const {
    int n = 0;
    for (const Particle& p : particles_) n += p.live ? 1 : 0;
    return n;
}

void ParticleBurst::update() {
    const float dt = engine().time().deltaTime();
    const float drag = std::exp(-4.0f * dt);
    for (Particle& p : particles_) {
        if (!p.live) continue;
        p.age += dt;
        if (p.age >= lifetime) {
            p.live = false;
            continue;
        }
        p.position = p.position + p.velocity * dt;
        p.velocity = p.velocity * drag;
    }
}

void ParticleBurst::draw(DrawList& list, const Camera& camera, Vec2 screen) const {
    list.setLayer(layer, order);
    const float unit = camera.orthographicSize() > 0.0f ? screen.y / (2.0f * camera.orthographicSize()) : 1.0f;
    for (const Particle& p : particles_) {
        if (!p.live) continue;
        const float left = 1.0f - p.age / lifetime;
        Color c = color;
        c.a *= left;
        const Vec2 at = camera.worldToScreenPoint({p.position.x, p.position.y, 0.0f});
        list.circle({at.x, screen.y - at.y}, size * 0.5f * unit * (0.5f + 0.5f * left), c);
    }
}

}  // namespace engine
