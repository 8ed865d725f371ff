// Our own frame buffer for machines without a GPU renderer: the draw list's shapes, images and
// glyphs rastered row by row into ARGB8888 pixels, which the renderer then hands to SDL as one
// texture. Shapes are snapped to whole pixels the way the GPU path snaps them; curved edges get
// one pixel of coverage from their distance to the arc. Blending is source-over in 8-bit
// integer arithmetic, a span at a time. Nothing allocates once the buffer has the output's size.
// Depends on the draw list's geometry types and the image type only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/platform/image.h"
#include "engine/render/draw_list.h"

namespace engine {

// A rectangle on whole pixels: edges rounded, so neighbouring shapes meet without seams.
struct PixelRect {
    float x0, y0, x1, y1;

    static PixelRect of(const RectF& r);
    // Far beyond any screen, yet small enough for fixed-point rasterisers; a runaway value (a
    // NaN, a tween gone wild) lands here instead of in undefined behaviour.
    static float snap(float v);
    float width() const { return x1 - x0; }
    float height() const { return y1 - y0; }
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    // The corner radius that fits, in whole pixels.
    float cornerRadius(float wanted) const;
};

// A glyph's alpha coverage: `width` x `height` bytes, rows `stride` apart.
struct CoverageView {
    const std::uint8_t* pixels = nullptr;
    int stride = 0;
    int width = 0;
    int height = 0;
};

class SoftwareRaster {
public:
    SoftwareRaster();

    // Draws into the raster's own buffer, sized to the output; it is reallocated only when the
    // size changes.
    void resize(int width, int height);
    // Draws into `pixels` instead, rows `stride` pixels apart, until the next resize(): the
    // renderer points it at the texture it shows, which saves copying the frame there.
    void target(std::uint32_t* pixels, int width, int height, int stride);
    // Only rows [first, last) are drawn until the next resize() or target(), clear() included:
    // the renderer draws a frame band by band, so each band's pixels stay in the cache while
    // every shape over it is drawn.
    void clipRows(int first, int last);
    int width() const { return width_; }
    int height() const { return height_; }
    int stride() const { return stride_; }
    // ARGB8888 rows top to bottom, stride() pixels apart.
    const std::uint32_t* pixels() const { return target_; }
    std::uint32_t pixel(int x, int y) const;

    void clear(const Color& color);
    void fillRect(const RectF& rect, const Color& color, float radius = 0.0f);
    void fillGradient(const RectF& rect, const Color& top, const Color& bottom,
                      float radius = 0.0f);
    // The ring between the rounded rectangle and the one `thickness` inside it.
    void outline(const RectF& rect, const Color& color, float thickness, float radius = 0.0f);
    void circle(Vec2 centre, float radius, const Color& color);
    // `source` is the part of `image` in pixels (w 0: all of it), clipped to the image;
    // scaled bilinearly, tinted by `tint` (alpha included).
    void image(const Image& image, const RectF& rect, const RectF& source, const Color& tint);
    // A glyph's coverage at (x, y), `scale` screen pixels per coverage pixel, in `color`.
    void glyph(const CoverageView& coverage, float x, float y, float scale, const Color& color);

private:
    struct Row;
    struct Ink;
    struct PixelRange;

    std::uint32_t* row(int y) { return target_ + static_cast<std::ptrdiff_t>(y) * stride_; }
    PixelRange clipRows(PixelRange rows) const;
    void fillShape(const PixelRect& rect, float radius, const Color& top, const Color& bottom);
    void paintRow(int y, const Row& shape, const Ink& ink);
    void paintRing(int y, const Row& outer, const Row& inner, const Ink& ink);
    void paintEdge(std::uint32_t* pixels, int begin, int end, const Row& outer, const Row* inner,
                   const Ink& ink);
    static void paintCovered(std::uint32_t& pixel, std::uint32_t cover, const Ink& ink);

    // A scaled glyph's column: its two texels (counted from the empty one left of the glyph)
    // and the right one's weight, 0 to 256.
    struct Tap {
        int left;
        int right;
        std::uint32_t weight;
    };

    int width_ = 0;
    int height_ = 0;
    int stride_ = 0;
    int firstRow_ = 0;
    int lastRow_ = 0;
    std::uint32_t* target_ = nullptr;
    std::vector<std::uint32_t> pixels_;  // our own buffer
    // Scratch of a scaled glyph, kept so a warm frame does not allocate.
    std::vector<Tap> taps_;
    std::vector<std::uint32_t> mixedRow_;
};

}  // namespace engine
