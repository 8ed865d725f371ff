#include "screens/ball_skin.h"

namespace tonkerel {
namespace {

using engine::Color;
using engine::Vec2;
using Layer = BallSkin::Layer;
using Shape = BallSkin::Layer::Shape;

constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

Color withAlpha(Color color, float alpha) {
    color.a = alpha;
    return color;
}

Color opaque(Color color) {
    color.a = 1.0f;
    return color;
}

// The body's gradient runs from a lit top to a deep bottom; shapes that must blend into the body
// take its colour at their own height.
struct Body {
    Color top;
    Color bottom;

    explicit Body(Color color)
        : top(opaque(engine::lerp(color, kWhite, 0.28f))), bottom(opaque(color * 0.52f)) {}
    // The body's colour at `y`, in shares of the diameter from the centre (0.5 is the top).
    Color at(float y) const { return engine::lerp(top, bottom, 0.5f - y); }
};

Layer disc(const char* name, Vec2 centre, Vec2 size, Color top, Color bottom) {
    Layer layer;
    layer.name = name;
    layer.centre = centre;
    layer.size = size;
    layer.top = top;
    layer.bottom = bottom;
    return layer;
}

Layer disc(const char* name, Vec2 centre, float diameter, Color color) {
    return disc(name, centre, {diameter, diameter}, color, color);
}

Layer ring(const char* name, float diameter, float thickness, Color color) {
    Layer layer = disc(name, {0.0f, 0.0f}, diameter, color);
    layer.shape = Shape::Ring;
    layer.thickness = thickness;
    return layer;
}

Layer glyph(const char* name, const char* text, Vec2 centre, float size, Color color) {
    Layer layer = disc(name, centre, size, color);
    layer.shape = Shape::Glyph;
    layer.glyph = text;
    return layer;
}

// How bright a colour looks, 0 to 1.
float luminance(Color c) {
    return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
}

void addPattern(std::vector<Layer>& layers, BallSkin::Pattern pattern, const Body& body,
                Color color) {
    // The pattern is a lighter shade of the ball; on a pale ball a lighter shade would vanish,
    // so it is drawn deep instead.
    const Color light = luminance(color) > 0.8f ? opaque(color * 0.62f)
                                                : opaque(engine::lerp(color, kWhite, 0.62f));
    const Color paper = engine::rgb(250, 250, 255);
    switch (pattern) {
        case BallSkin::Pattern::Plain:
            break;
        case BallSkin::Pattern::Band:
            // A white band round the middle with a spot of the ball's colour on it.
            layers.push_back(
                disc("Band", {0.0f, 0.0f}, {0.92f, 0.36f}, paper, engine::rgb(214, 220, 236)));
            layers.push_back(disc("Spot", {0.0f, 0.0f}, 0.22f, body.at(0.0f)));
            break;
        case BallSkin::Pattern::Rings:
            layers.push_back(ring("OuterRing", 0.72f, 0.07f, light));
            layers.push_back(ring("InnerRing", 0.42f, 0.07f, light));
            layers.push_back(disc("Bullseye", {0.0f, 0.0f}, 0.14f, light));
            break;
        case BallSkin::Pattern::Dots: {
            struct Dot {
                Vec2 at;
                float size;
            };
            constexpr Dot kDots[] = {{{0.0f, -0.02f}, 0.2f},    {{0.26f, 0.1f}, 0.14f},
                                     {{-0.26f, 0.08f}, 0.14f},  {{0.15f, -0.27f}, 0.14f},
                                     {{-0.16f, -0.26f}, 0.14f}, {{0.02f, 0.3f}, 0.11f}};
            for (const Dot& dot : kDots)
                layers.push_back(disc("Dot", dot.at, dot.size, light));
            break;
        }
        case BallSkin::Pattern::Star:
            layers.push_back(glyph("Star", "\u2605", {0.0f, -0.02f}, 0.66f, light));
            break;
        case BallSkin::Pattern::Note:
            layers.push_back(glyph("Note", "\u266A", {-0.02f, 0.0f}, 0.62f, light));
            break;
        case BallSkin::Pattern::Moon:
            // A light disc with a disc of the body over most of it leaves a crescent.
            layers.push_back(disc("MoonLight", {-0.05f, -0.03f}, 0.56f, light));
            layers.push_back(
                disc("MoonShade", {0.09f, 0.06f}, {0.5f, 0.5f}, body.at(0.31f), body.at(-0.19f)));
            break;
        case BallSkin::Pattern::Stripes:
            layers.push_back(disc("Stripe", {0.0f, 0.22f}, {0.78f, 0.09f}, light, light));
            layers.push_back(disc("Stripe", {0.0f, 0.0f}, {0.9f, 0.09f}, light, light));
            layers.push_back(disc("Stripe", {0.0f, -0.22f}, {0.78f, 0.09f}, light, light));
            break;
        case BallSkin::Pattern::Sparkles: {
            struct Sparkle {
                Vec2 at;
                float size;
            };
            constexpr Sparkle kSparkles[] = {{{0.0f, -0.02f}, 0.4f},
                                             {{0.22f, 0.18f}, 0.2f},
                                             {{-0.22f, -0.2f}, 0.2f},
                                             {{0.21f, -0.22f}, 0.14f},
                                             {{-0.24f, 0.14f}, 0.14f}};
            for (const Sparkle& sparkle : kSparkles)
                layers.push_back(glyph("Sparkle", "\u2726", sparkle.at, sparkle.size, light));
            break;
        }
        case BallSkin::Pattern::Heart:
            layers.push_back(glyph("Heart", "\u2665", {0.0f, -0.03f}, 0.6f, light));
            break;
    }
}

}  // namespace

int BallSkin::skinIndex(int ballId) {
    const int index = ballId % kSkinCount;
    return index < 0 ? index + kSkinCount : index;
}

BallSkin BallSkin::forBall(int ballId, const std::array<engine::Color, kSkinCount>& colors) {
    const int index = skinIndex(ballId);
    return {static_cast<Pattern>(index), colors[static_cast<std::size_t>(index)]};
}

std::vector<BallSkin::Layer> BallSkin::layers() const {
    const Body body(color);
    std::vector<Layer> layers;
    layers.reserve(12);
    // A soft shadow peeks out under the body, so the ball sits on the card instead of on it.
    layers.push_back(disc("Shadow", {0.0f, -0.03f}, 0.98f, engine::rgb(0, 0, 12, 0.32f)));
    layers.push_back(disc("Body", {0.0f, 0.0f}, {1.0f, 1.0f}, body.top, body.bottom));
    addPattern(layers, pattern, body, color);
    // The light falls from the top left: a broad sheen and a bright spot inside it.
    layers.push_back(disc("Sheen", {0.0f, 0.2f}, {0.66f, 0.4f}, withAlpha(kWhite, 0.34f),
                          withAlpha(kWhite, 0.0f)));
    layers.push_back(disc("Highlight", {-0.17f, 0.25f}, {0.18f, 0.12f}, withAlpha(kWhite, 0.9f),
                          withAlpha(kWhite, 0.4f)));
    layers.push_back(ring("Rim", 1.0f, 0.03f, opaque(color * 0.38f)));
    return layers;
}

}  // namespace tonkerel
