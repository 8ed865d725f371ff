// SoftwareRaster: every shape is walked a row at a time. A row of a rounded rectangle or a disc
// is four columns: where its edge starts, where full coverage starts and ends, where the edge
// ends. The full middle is one span (a fill when opaque, a blend loop otherwise); only the few
// pixels on a curved edge get their coverage from the distance to the arc's centre. Straight
// edges sit on whole pixels, so they need none.
#include "engine/render/software_raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {
namespace {

constexpr float kFar = 65536.0f;
constexpr std::uint32_t kRedBlue = 0x00FF00FFu;

std::uint32_t channel(float value) {
    return static_cast<std::uint32_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

// x * y / 255, rounded, for bytes.
std::uint32_t mulByte(std::uint32_t x, std::uint32_t y) {
    const std::uint32_t t = x * y + 128u;
    return (t + (t >> 8)) >> 8;
}

// Source-over of an opaque-coloured `source` at `alpha` onto `dest`, all four channels at once
// in two lanes of 16 bits; the alpha channel of an opaque source makes the result's alpha
// a + d(1 - a).
std::uint32_t blendPixel(std::uint32_t dest, std::uint32_t source, std::uint32_t alpha) {
    const std::uint32_t inverse = 255u - alpha;
    std::uint32_t rb = (source & kRedBlue) * alpha + (dest & kRedBlue) * inverse + 0x00800080u;
    std::uint32_t ag =
        ((source >> 8) & kRedBlue) * alpha + ((dest >> 8) & kRedBlue) * inverse + 0x00800080u;
    rb = ((rb + ((rb >> 8) & kRedBlue)) >> 8) & kRedBlue;
    ag = (ag + ((ag >> 8) & kRedBlue)) & ~kRedBlue;
    return rb | ag;
}

std::uint32_t packOpaque(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

// A column index from a float edge, kept inside [0, limit] before the cast.
int column(float edge, int limit) {
    return static_cast<int>(std::clamp(edge, 0.0f, static_cast<float>(limit)));
}

}  // namespace

PixelRect PixelRect::of(const RectF& r) {
    return {snap(r.x), snap(r.y), snap(r.x + r.w), snap(r.y + r.h)};
}

float PixelRect::snap(float v) {
    return std::isnan(v) ? 0.0f : std::round(std::clamp(v, -kFar, kFar));
}

float PixelRect::cornerRadius(float wanted) const {
    if (std::isnan(wanted)) return 0.0f;
    return std::floor(std::clamp(wanted, 0.0f, std::min(width(), height()) * 0.5f));
}

// A colour ready to blend: the opaque pixel plus the alpha it goes on with.
struct SoftwareRaster::Ink {
    std::uint32_t pixel = 0;
    std::uint32_t alpha = 0;

    static Ink of(const Color& c) {
        return {packOpaque(channel(c.r), channel(c.g), channel(c.b)), channel(c.a)};
    }
};

// One row of a shape, clipped to the buffer: [edgeBegin, fullBegin) and [fullEnd, edgeEnd)
// partly covered, [fullBegin, fullEnd) fully. Without full pixels fullBegin = fullEnd =
// edgeEnd. A curved row's coverage is the distance to the segment from leftX to rightX at
// height dy from the pixel row.
struct SoftwareRaster::Row {
    int edgeBegin = 0;
    int fullBegin = 0;
    int fullEnd = 0;
    int edgeEnd = 0;
    float leftX = 0.0f;
    float rightX = 0.0f;
    float dy2 = 0.0f;
    float radius = 0.0f;

    bool empty() const { return edgeEnd <= edgeBegin; }

    static Row straight(float x0, float x1, int width) {
        Row row;
        row.edgeBegin = row.fullBegin = column(x0, width);
        row.fullEnd = row.edgeEnd = std::max(column(x1, width), row.edgeBegin);
        return row;
    }

    // The row of pixels dy below the centres of a pill from leftX to rightX; `bounds` keeps it
    // inside the rectangle it rounds.
    static Row curved(float leftX, float rightX, float dy, float radius, float x0, float x1,
                      int width) {
        Row row;
        row.leftX = leftX;
        row.rightX = rightX;
        row.dy2 = dy * dy;
        row.radius = radius;
        const float outer2 = (radius + 0.5f) * (radius + 0.5f) - row.dy2;
        if (!(outer2 > 0.0f)) return row;
        const float outer = std::sqrt(outer2);
        const int limit0 = column(x0, width), limit1 = column(x1, width);
        auto clip = [&](float edge) { return std::clamp(column(edge, width), limit0, limit1); };
        row.edgeBegin = clip(std::ceil(leftX - outer - 0.5f));
        row.edgeEnd = std::max(clip(std::floor(rightX + outer - 0.5f) + 1.0f), row.edgeBegin);
        const float inner2 = (radius - 0.5f) * (radius - 0.5f) - row.dy2;
        if (radius >= 0.5f && inner2 >= 0.0f) {
            const float inner = std::sqrt(inner2);
            row.fullBegin = std::max(clip(std::ceil(leftX - inner - 0.5f)), row.edgeBegin);
            row.fullEnd = std::clamp(clip(std::floor(rightX + inner - 0.5f) + 1.0f), row.fullBegin,
                                     row.edgeEnd);
        } else {
            row.fullBegin = row.fullEnd = row.edgeEnd;
        }
        return row;
    }

    // The row of a rounded rectangle whose pixel centres are at `centreY`.
    static Row ofRect(const PixelRect& r, float radius, float centreY, int width) {
        if (radius <= 0.0f || (centreY > r.y0 + radius && centreY < r.y1 - radius))
            return straight(r.x0, r.x1, width);
        const float cornerY = centreY < r.y0 + radius ? r.y0 + radius : r.y1 - radius;
        return curved(r.x0 + radius, r.x1 - radius, centreY - cornerY, radius, r.x0, r.x1, width);
    }

    // 0 to 255.
    std::uint32_t coverage(int x) const {
        if (x >= fullBegin && x < fullEnd) return 255u;
        if (x < edgeBegin || x >= edgeEnd) return 0u;
        const float centre = static_cast<float>(x) + 0.5f;
        const float dx = centre < leftX ? leftX - centre : centre > rightX ? centre - rightX : 0.0f;
        const float inside = radius + 0.5f - std::sqrt(dx * dx + dy2);
        return channel(inside);
    }
};

namespace {

// Four pixels at a time as eight 16-bit lanes: each lane holds one channel, and every product
// and sum below stays under 65536, so the lanes never carry into each other. Plain SSE2 code
// (and NEON) without intrinsics.
using Pixels4 = std::uint32_t __attribute__((vector_size(16)));
using Lanes8 = std::uint16_t __attribute__((vector_size(16)));

void blendSpan(std::uint32_t* pixels, int count, std::uint32_t source, std::uint32_t alpha) {
    const auto inverse = static_cast<std::uint16_t>(255u - alpha);
    // The source's low bytes (blue, red) and high bytes (green, alpha) times alpha, rounded.
    const std::uint32_t low = (source & kRedBlue) * alpha + 0x00800080u;
    const std::uint32_t high = ((source >> 8) & kRedBlue) * alpha + 0x00800080u;
    const Lanes8 sourceLow = reinterpret_cast<Lanes8>(Pixels4{low, low, low, low});
    const Lanes8 sourceHigh = reinterpret_cast<Lanes8>(Pixels4{high, high, high, high});
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        Lanes8 dest;
        std::memcpy(&dest, pixels + i, sizeof dest);
        Lanes8 rb = (dest & 0x00FF) * inverse + sourceLow;
        Lanes8 ag = (dest >> 8) * inverse + sourceHigh;
        rb = (rb + (rb >> 8)) >> 8;
        ag = (ag + (ag >> 8)) & 0xFF00;
        const Lanes8 out = rb | ag;
        std::memcpy(pixels + i, &out, sizeof out);
    }
    for (; i < count; ++i)
        pixels[i] = blendPixel(pixels[i], source, alpha);
}

void fillPixels(std::uint32_t* pixels, int count, std::uint32_t source) {
    const Pixels4 four{source, source, source, source};
    int i = 0;
    for (; i + 4 <= count; i += 4)
        std::memcpy(pixels + i, &four, sizeof four);
    for (; i < count; ++i)
        pixels[i] = source;
}

void fillSpan(std::uint32_t* pixels, int begin, int end, std::uint32_t source,
              std::uint32_t alpha) {
    if (end <= begin || alpha == 0u) return;
    if (alpha == 255u) {
        fillPixels(pixels + begin, end - begin, source);
    } else {
        blendSpan(pixels + begin, end - begin, source, alpha);
    }
}

// The four texels around (u, v) in texel-centre coordinates, mixed with 8-bit weights; each
// index is clamped into [first, last] of its axis.
struct Bilinear {
    int x0, x1, y0, y1;
    std::uint32_t wx, wy;  // weight of x1 and y1, 0 to 256

    static Bilinear at(float u, float v, int firstX, int lastX, int firstY, int lastY) {
        const float fu = std::floor(u), fv = std::floor(v);
        const int iu = static_cast<int>(std::clamp(fu, -1.0f, kFar));
        const int iv = static_cast<int>(std::clamp(fv, -1.0f, kFar));
        return {std::clamp(iu, firstX, lastX),
                std::clamp(iu + 1, firstX, lastX),
                std::clamp(iv, firstY, lastY),
                std::clamp(iv + 1, firstY, lastY),
                static_cast<std::uint32_t>((u - fu) * 256.0f),
                static_cast<std::uint32_t>((v - fv) * 256.0f)};
    }
    template <typename Sample>
    std::uint32_t mix(Sample sample) const {
        const std::uint32_t top = sample(x0, y0) * (256u - wx) + sample(x1, y0) * wx;
        const std::uint32_t bottom = sample(x0, y1) * (256u - wx) + sample(x1, y1) * wx;
        return (top * (256u - wy) + bottom * wy + 32768u) >> 16;
    }
};

}  // namespace

// The columns or rows whose pixel centres fall inside [from, from + length), clipped.
struct SoftwareRaster::PixelRange {
    int begin, end;
    static PixelRange of(float from, float length, int limit) {
        if (!std::isfinite(from) || !std::isfinite(length) || length <= 0.0f) return {0, 0};
        return {column(std::ceil(from - 0.5f), limit),
                column(std::ceil(from + length - 0.5f), limit)};
    }
    bool empty() const { return end <= begin; }
};

// Room for the scratch of a glyph wider than a tall screen, so drawing does not allocate.
SoftwareRaster::SoftwareRaster() {
    taps_.reserve(4096);
    mixedRow_.reserve(4096);
}

void SoftwareRaster::resize(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (pixels_.size() != size) pixels_.assign(size, 0u);
    width_ = width;
    height_ = height;
    stride_ = width;
    target_ = pixels_.data();
    firstRow_ = 0;
    lastRow_ = height;
}

void SoftwareRaster::clipRows(int first, int last) {
    firstRow_ = std::clamp(first, 0, height_);
    lastRow_ = std::clamp(last, firstRow_, height_);
}

SoftwareRaster::PixelRange SoftwareRaster::clipRows(PixelRange rows) const {
    rows.begin = std::max(rows.begin, firstRow_);
    rows.end = std::min(rows.end, lastRow_);
    return rows;
}

void SoftwareRaster::target(std::uint32_t* pixels, int width, int height, int stride) {
    const bool usable = pixels && width > 0 && height > 0 && stride >= width;
    target_ = usable ? pixels : nullptr;
    width_ = usable ? width : 0;
    height_ = usable ? height : 0;
    stride_ = usable ? stride : 0;
    firstRow_ = 0;
    lastRow_ = height_;
}

std::uint32_t SoftwareRaster::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0u;
    return target_[static_cast<std::ptrdiff_t>(y) * stride_ + x];
}

void SoftwareRaster::clear(const Color& color) {
    const Ink ink = Ink::of(color);
    const std::uint32_t pixel = (ink.pixel & 0x00FFFFFFu) | (ink.alpha << 24);
    for (int y = firstRow_; y < lastRow_; ++y)
        fillPixels(row(y), width_, pixel);
}

void SoftwareRaster::fillRect(const RectF& rect, const Color& color, float radius) {
    const PixelRect r = PixelRect::of(rect);
    fillShape(r, r.cornerRadius(radius), color, color);
}

void SoftwareRaster::fillGradient(const RectF& rect, const Color& top, const Color& bottom,
                                  float radius) {
    const PixelRect r = PixelRect::of(rect);
    fillShape(r, r.cornerRadius(radius), top, bottom);
}

void SoftwareRaster::fillShape(const PixelRect& r, float radius, const Color& top,
                               const Color& bottom) {
    if (r.empty()) return;
    const int first = std::max(column(r.y0, height_), firstRow_);
    const int last = std::min(column(r.y1, height_), lastRow_);
    const bool flat = top == bottom;
    Ink ink = Ink::of(top);
    for (int y = first; y < last; ++y) {
        const float centreY = static_cast<float>(y) + 0.5f;
        // Each row its own colour: what interpolating the two colours per pixel gives anyway.
        if (!flat)
            ink = Ink::of(lerp(top, bottom, std::clamp((centreY - r.y0) / r.height(), 0.0f, 1.0f)));
        paintRow(y, Row::ofRect(r, radius, centreY, width_), ink);
    }
}

void SoftwareRaster::outline(const RectF& rect, const Color& color, float thickness, float radius) {
    const PixelRect outer = PixelRect::of(rect);
    if (outer.empty()) return;
    const float ring =
        std::isnan(thickness) ? 1.0f : std::max(1.0f, std::round(std::min(thickness, kFar)));
    const PixelRect inner{outer.x0 + ring, outer.y0 + ring, outer.x1 - ring, outer.y1 - ring};
    const float outerRadius = outer.cornerRadius(radius);
    if (inner.empty()) {
        fillShape(outer, outerRadius, color, color);
        return;
    }
    const float innerRadius = std::max(outerRadius - ring, 0.0f);
    const Ink ink = Ink::of(color);
    const int first = std::max(column(outer.y0, height_), firstRow_);
    const int last = std::min(column(outer.y1, height_), lastRow_);
    for (int y = first; y < last; ++y) {
        const float centreY = static_cast<float>(y) + 0.5f;
        const Row outerRow = Row::ofRect(outer, outerRadius, centreY, width_);
        if (centreY < inner.y0 || centreY > inner.y1) {
            paintRow(y, outerRow, ink);
        } else {
            paintRing(y, outerRow, Row::ofRect(inner, innerRadius, centreY, width_), ink);
        }
    }
}

void SoftwareRaster::circle(Vec2 centre, float radius, const Color& color) {
    radius = std::min(radius, kFar);
    if (!(radius > 0.0f) || !std::isfinite(centre.x) || !std::isfinite(centre.y)) return;
    const int first = std::max(column(std::floor(centre.y - radius - 0.5f), height_), firstRow_);
    const int last = std::min(column(std::ceil(centre.y + radius + 0.5f), height_), lastRow_);
    const Ink ink = Ink::of(color);
    const float left = centre.x - radius - 1.0f, right = centre.x + radius + 1.0f;
    for (int y = first; y < last; ++y) {
        const float dy = static_cast<float>(y) + 0.5f - centre.y;
        paintRow(y, Row::curved(centre.x, centre.x, dy, radius, left, right, width_), ink);
    }
}

void SoftwareRaster::paintRow(int y, const Row& shape, const Ink& ink) {
    if (shape.empty() || ink.alpha == 0u) return;
    std::uint32_t* pixels = row(y);
    paintEdge(pixels, shape.edgeBegin, shape.fullBegin, shape, nullptr, ink);
    fillSpan(pixels, shape.fullBegin, shape.fullEnd, ink.pixel, ink.alpha);
    paintEdge(pixels, shape.fullEnd, shape.edgeEnd, shape, nullptr, ink);
}

// The outer row minus the inner one: on each side a solid run where the outer shape is full
// and the inner one not yet begun, and per-pixel coverage wherever either edge passes.
void SoftwareRaster::paintRing(int y, const Row& outer, const Row& inner, const Ink& ink) {
    if (inner.empty()) {
        paintRow(y, outer, ink);
        return;
    }
    if (outer.empty() || ink.alpha == 0u) return;
    std::uint32_t* pixels = row(y);
    const int leftEnd = std::clamp(inner.fullBegin, outer.edgeBegin, outer.edgeEnd);
    const int leftSolidBegin = std::clamp(outer.fullBegin, outer.edgeBegin, leftEnd);
    const int leftSolidEnd =
        std::clamp(std::min(inner.edgeBegin, outer.fullEnd), leftSolidBegin, leftEnd);
    paintEdge(pixels, outer.edgeBegin, leftSolidBegin, outer, &inner, ink);
    fillSpan(pixels, leftSolidBegin, leftSolidEnd, ink.pixel, ink.alpha);
    paintEdge(pixels, leftSolidEnd, leftEnd, outer, &inner, ink);

    const int rightBegin = std::clamp(inner.fullEnd, leftEnd, outer.edgeEnd);
    const int rightSolidBegin =
        std::clamp(std::max(inner.edgeEnd, outer.fullBegin), rightBegin, outer.edgeEnd);
    const int rightSolidEnd = std::clamp(outer.fullEnd, rightSolidBegin, outer.edgeEnd);
    paintEdge(pixels, rightBegin, rightSolidBegin, outer, &inner, ink);
    fillSpan(pixels, rightSolidBegin, rightSolidEnd, ink.pixel, ink.alpha);
    paintEdge(pixels, rightSolidEnd, outer.edgeEnd, outer, &inner, ink);
}

void SoftwareRaster::paintEdge(std::uint32_t* pixels, int begin, int end, const Row& outer,
                               const Row* inner, const Ink& ink) {
    for (int x = begin; x < end; ++x) {
        std::uint32_t cover = outer.coverage(x);
        if (inner) cover = mulByte(cover, 255u - inner->coverage(x));
        const std::uint32_t alpha = mulByte(cover, ink.alpha);
        if (alpha == 255u) {
            pixels[x] = ink.pixel;
        } else if (alpha > 0u) {
            pixels[x] = blendPixel(pixels[x], ink.pixel, alpha);
        }
    }
}

void SoftwareRaster::image(const Image& image, const RectF& rect, const RectF& source,
                           const Color& tint) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() < static_cast<std::size_t>(image.width) * image.height * 4) {
        return;
    }
    // Whole texels, clipped to the image, as SDL does with a source rectangle.
    int sx0 = 0, sy0 = 0, sx1 = image.width, sy1 = image.height;
    if (source.w > 0.0f) {
        sx0 = column(source.x, image.width);
        sy0 = column(source.y, image.height);
        sx1 = column(std::trunc(source.x) + std::trunc(source.w), image.width);
        sy1 = column(std::trunc(source.y) + std::trunc(source.h), image.height);
    }
    const PixelRange columns = PixelRange::of(rect.x, rect.w, width_);
    const PixelRange rows = clipRows(PixelRange::of(rect.y, rect.h, height_));
    if (sx1 <= sx0 || sy1 <= sy0 || columns.empty() || rows.empty()) return;
    const std::uint32_t tr = channel(tint.r), tg = channel(tint.g), tb = channel(tint.b),
                        ta = channel(tint.a);
    if (ta == 0u) return;
    const float stepX = static_cast<float>(sx1 - sx0) / rect.w;
    const float stepY = static_cast<float>(sy1 - sy0) / rect.h;
    const std::uint8_t* texels = image.rgba.data();
    for (int y = rows.begin; y < rows.end; ++y) {
        const float v =
            static_cast<float>(sy0) + (static_cast<float>(y) + 0.5f - rect.y) * stepY - 0.5f;
        std::uint32_t* out = row(y);
        for (int x = columns.begin; x < columns.end; ++x) {
            const float u =
                static_cast<float>(sx0) + (static_cast<float>(x) + 0.5f - rect.x) * stepX - 0.5f;
            const Bilinear at = Bilinear::at(u, v, sx0, sx1 - 1, sy0, sy1 - 1);
            auto channelOf = [&](int c) {
                return at.mix([&](int tx, int ty) {
                    return static_cast<std::uint32_t>(
                        texels[(static_cast<std::size_t>(ty) * image.width + tx) * 4 + c]);
                });
            };
            const std::uint32_t alpha = mulByte(channelOf(3), ta);
            if (alpha == 0u) continue;
            const std::uint32_t pixel = packOpaque(
                mulByte(channelOf(0), tr), mulByte(channelOf(1), tg), mulByte(channelOf(2), tb));
            out[x] = alpha == 255u ? pixel : blendPixel(out[x], pixel, alpha);
        }
    }
}

void SoftwareRaster::glyph(const CoverageView& coverage, float x, float y, float scale,
                           const Color& color) {
    if (!coverage.pixels || coverage.width <= 0 || coverage.height <= 0 || !(scale > 0.0f)) return;
    const Ink ink = Ink::of(color);
    if (ink.alpha == 0u) return;
    const float w = static_cast<float>(coverage.width) * scale;
    const float h = static_cast<float>(coverage.height) * scale;
    const PixelRange columns = PixelRange::of(x, w, width_);
    const PixelRange rows = clipRows(PixelRange::of(y, h, height_));
    if (columns.empty() || rows.empty()) return;
    // On whole pixels at its own size a glyph is copied as rasterised, texel for pixel.
    if (scale == 1.0f && x == std::floor(x) && y == std::floor(y)) {
        const int left = static_cast<int>(x), top = static_cast<int>(y);
        for (int py = rows.begin; py < rows.end; ++py) {
            const int ty = py - top;
            if (ty < 0 || ty >= coverage.height) continue;
            const std::uint8_t* texels = coverage.pixels + static_cast<std::ptrdiff_t>(ty) * coverage.stride;
            std::uint32_t* out = row(py);
            const int begin = std::max(columns.begin, left);
            const int end = std::min(columns.end, left + coverage.width);
            for (int px = begin; px < end; ++px)
                paintCovered(out[px], texels[px - left], ink);
        }
        return;
    }
    // Scaled, the filter is bilinear and separable: each column's two texels and weight are
    // the same on every row, so they are worked out once, and each row of the glyph mixes its
    // two texel rows once. The sums are the four-texel mix's own, so the pixels are the same.
    // Texels beyond the glyph are empty, so its edges fade as the atlas's padding makes them
    // fade on the GPU.
    const float inverse = 1.0f / scale;
    taps_.clear();
    for (int px = columns.begin; px < columns.end; ++px) {
        const float u = (static_cast<float>(px) + 0.5f - x) * inverse - 0.5f;
        const Bilinear at = Bilinear::at(u, 0.0f, -1, coverage.width, -1, coverage.height);
        taps_.push_back({at.x0 + 1, at.x1 + 1, at.wx});
    }
    // One empty texel either side of the glyph's row.
    mixedRow_.assign(static_cast<std::size_t>(coverage.width) + 2, 0u);
    auto texelRow = [&](int ty) -> const std::uint8_t* {
        if (ty < 0 || ty >= coverage.height) return nullptr;
        return coverage.pixels + static_cast<std::ptrdiff_t>(ty) * coverage.stride;
    };
    for (int py = rows.begin; py < rows.end; ++py) {
        const float v = (static_cast<float>(py) + 0.5f - y) * inverse - 0.5f;
        const Bilinear at = Bilinear::at(0.0f, v, -1, coverage.width, -1, coverage.height);
        const std::uint8_t* above = texelRow(at.y0);
        const std::uint8_t* below = texelRow(at.y1);
        if (!above && !below) continue;
        for (int tx = 0; tx < coverage.width; ++tx) {
            const std::uint32_t a = above ? above[tx] : 0u, b = below ? below[tx] : 0u;
            mixedRow_[static_cast<std::size_t>(tx) + 1] = a * (256u - at.wy) + b * at.wy;
        }
        std::uint32_t* out = row(py) + columns.begin;
        for (const Tap& tap : taps_) {
            const std::uint32_t cover =
                (mixedRow_[tap.left] * (256u - tap.weight) + mixedRow_[tap.right] * tap.weight +
                 32768u) >> 16;
            paintCovered(*out++, cover, ink);
        }
    }
}

void SoftwareRaster::paintCovered(std::uint32_t& pixel, std::uint32_t cover, const Ink& ink) {
    const std::uint32_t alpha = mulByte(cover, ink.alpha);
    if (alpha == 255u) {
        pixel = ink.pixel;
    } else if (alpha > 0u) {
        pixel = blendPixel(pixel, ink.pixel, alpha);
    }
}

}  // namespace engine
