// Pictures for the render and window tests: an offscreen window on the software renderer, so
// they run with no display and give the same pixels everywhere, and pixel probes.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "engine/platform/image.h"
#include "engine/platform/window.h"

namespace rendertest {

struct Rgba {
    int r, g, b, a;
};

inline std::unique_ptr<engine::Window> offscreenWindow(int width = 200, int height = 200,
                                                       const std::filesystem::path& fonts = {}) {
    engine::WindowOptions options;
    options.width = width;
    options.height = height;
    options.offscreen = true;
    options.forceSoftware = true;
    options.fontFolder = fonts;
    return engine::Window::create(options);
}

inline Rgba pixelAt(const engine::Image& image, int x, int y) {
    const std::size_t at = (static_cast<std::size_t>(y) * image.width + x) * 4;
    return {image.rgba[at], image.rgba[at + 1], image.rgba[at + 2], image.rgba[at + 3]};
}

// Within `tolerance` per channel, alpha left out (the window has none).
inline ::testing::AssertionResult near(const Rgba& got, const Rgba& want, int tolerance = 2) {
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
        std::abs(got.b - want.b) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "got (" << got.r << ", " << got.g << ", " << got.b << ") want (" << want.r << ", "
           << want.g << ", " << want.b << ")";
}

// Pixels that differ from `background`, and the box around them.
struct Ink {
    int count = 0;
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};

inline Ink inkOf(const engine::Image& image, const Rgba& background = {0, 0, 0, 255}) {
    Ink ink;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (near(pixelAt(image, x, y), background, 0)) continue;
            ++ink.count;
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
        }
    }
    return ink;
}

}  // namespace rendertest
