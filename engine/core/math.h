// Small value types shared by the scene, the UI and the tweens: 2D and 3D vectors and an RGBA
// colour, with component-wise arithmetic and linear interpolation. They stay plain aggregates
// (no constructors, no defaults) so they copy like floats, brace-initialise, and work in
// constant expressions. Depends on nothing.
#pragma once

namespace engine {

struct Vec2 {
    float x;
    float y;

    friend constexpr bool operator==(const Vec2&, const Vec2&) = default;
};

struct Vec3 {
    float x;
    float y;
    float z;

    friend constexpr bool operator==(const Vec3&, const Vec3&) = default;
};

// Components from 0 to 1; arithmetic touches alpha like the other channels.
struct Color {
    float r;
    float g;
    float b;
    float a;

    friend constexpr bool operator==(const Color&, const Color&) = default;
};

constexpr Vec2 operator+(const Vec2& a, const Vec2& b) {
    return {a.x + b.x, a.y + b.y};
}
constexpr Vec2 operator-(const Vec2& a, const Vec2& b) {
    return {a.x - b.x, a.y - b.y};
}
constexpr Vec2 operator-(const Vec2& v) {
    return {-v.x, -v.y};
}
constexpr Vec2 operator*(const Vec2& v, float s) {
    return {v.x * s, v.y * s};
}
constexpr Vec2 operator*(float s, const Vec2& v) {
    return v * s;
}
constexpr Vec2 operator/(const Vec2& v, float s) {
    return {v.x / s, v.y / s};
}
constexpr Vec2& operator+=(Vec2& a, const Vec2& b) {
    return a = a + b;
}
constexpr Vec2& operator-=(Vec2& a, const Vec2& b) {
    return a = a - b;
}
constexpr Vec2& operator*=(Vec2& v, float s) {
    return v = v * s;
}

constexpr Vec3 operator+(const Vec3& a, const Vec3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
constexpr Vec3 operator-(const Vec3& a, const Vec3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
constexpr Vec3 operator-(const Vec3& v) {
    return {-v.x, -v.y, -v.z};
}
constexpr Vec3 operator*(const Vec3& v, float s) {
    return {v.x * s, v.y * s, v.z * s};
}
constexpr Vec3 operator*(float s, const Vec3& v) {
    return v * s;
}
constexpr Vec3 operator/(const Vec3& v, float s) {
    return {v.x / s, v.y / s, v.z / s};
}
constexpr Vec3& operator+=(Vec3& a, const Vec3& b) {
    return a = a + b;
}
constexpr Vec3& operator-=(Vec3& a, const Vec3& b) {
    return a = a - b;
}
constexpr Vec3& operator*=(Vec3& v, float s) {
    return v = v * s;
}

constexpr Color operator+(const Color& a, const Color& b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a};
}
constexpr Color operator-(const Color& a, const Color& b) {
    return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a};
}
constexpr Color operator*(const Color& c, float s) {
    return {c.r * s, c.g * s, c.b * s, c.a * s};
}
constexpr Color operator*(float s, const Color& c) {
    return c * s;
}
constexpr Color operator/(const Color& c, float s) {
    return {c.r / s, c.g / s, c.b / s, c.a / s};
}
constexpr Color& operator+=(Color& a, const Color& b) {
    return a = a + b;
}
constexpr Color& operator-=(Color& a, const Color& b) {
    return a = a - b;
}
constexpr Color& operator*=(Color& c, float s) {
    return c = c * s;
}

// Unclamped on purpose: overshooting curves (back, elastic) need t outside [0, 1].
// t == 0 gives exactly `a`.
constexpr float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
constexpr Vec2 lerp(const Vec2& a, const Vec2& b, float t) {
    return a + (b - a) * t;
}
constexpr Vec3 lerp(const Vec3& a, const Vec3& b, float t) {
    return a + (b - a) * t;
}
constexpr Color lerp(const Color& a, const Color& b, float t) {
    return a + (b - a) * t;
}

}  // namespace engine
