// A burst of small round particles that fly out from the object, slow down and fade: the touch
// effect's sparkle. Particles live in a fixed pool, so bursting during play allocates nothing.
#pragma once

#include <array>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/render/draw_list.h"

namespace engine {

class Camera;

class ParticleBurst : public Component {
public:
    static constexpr int kCapacity = 24;

    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    float speed = 2.5f;      // world units per second at the start
    float lifetime = 0.45f;  // seconds
    float size = 0.12f;      // world units across
    int layer = 0;
    int order = 0;

    // Throws `count` particles out from the object's current place.
    void burst(int count);
    int alive() const;
    void draw(DrawList& list, const Camera& camera, Vec2 screen) const;

protected:
    void update() override;

private:
    struct Particle {
        Vec2 position{};
        Vec2 velocity{};
        float age = 0.0f;
        bool live = false;
    };
    std::array<Particle, kCapacity> particles_{};
    // Its own source: sparkles must not change the lanes a seed gives the play.
    Random random_{0x5eed};
};

}  // namespace engine
