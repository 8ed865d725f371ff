// Renderer on SDL_Renderer. Shapes are snapped to whole pixels and split in two kinds of
// pieces: the straight-edged parts become filled rectangles, the rounded parts triangles
// through SDL_RenderGeometry. The split is for the software renderer, where a filled
// rectangle costs a fraction of a triangle per pixel (a blended triangle, up to five times as
// much). So discs are rows of rectangles, and a vertical gradient is bands of one 8-bit colour
// each, which is what interpolating the two colours gives after rounding anyway. Nothing here
// allocates once the scratch lists have grown to a frame's size. On the software renderer all
// of that is bypassed: the commands go to SoftwareRaster, and SDL only copies its frame.
#include "engine/render/renderer.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <system_error>
#include <utility>

#include "engine/core/log.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/image_codec.h"
#include "engine/render/texture_library.h"

namespace engine {
namespace {

constexpr float kQuarterTurn = std::numbers::pi_v<float> * 0.5f;
constexpr float kFar = 65536.0f;
// Rows of the software frame drawn at a time: 64 rows of a tall phone screen stay well inside
// a core's cache while every command over them is drawn.
constexpr int kBandRows = 64;

Uint8 channel(float value) {
    return static_cast<Uint8>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

SDL_Color toSdl(const Color& c) {
    return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

bool sameColor(const SDL_Color& a, const SDL_Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Enough segments per quarter turn that the chord stays within a fraction of a pixel.
int quarterSegments(float radius) {
    return std::clamp(static_cast<int>(std::sqrt(std::max(radius, 0.0f)) * 1.5f) + 1, 2, 16);
}

// Where a circle command's disc is; its radius, or 0 when there is none to draw.
float discOf(const DrawCommand& command, Vec2& centre) {
    centre = {command.rect.x + command.rect.w * 0.5f, command.rect.y + command.rect.h * 0.5f};
    const float radius =
        std::min(command.radius > 0.0f ? command.radius : command.rect.w * 0.5f, kFar);
    if (!(radius > 0.0f) || !std::isfinite(centre.x) || !std::isfinite(centre.y)) return 0.0f;
    return radius;
}

}  // namespace

// Where a shape's vertical gradient runs; a flat colour is a gradient from one colour to itself.
struct Renderer::Shade {
    Color top;
    Color bottom;
    float y0;
    float height;

    bool flat() const { return top == bottom; }
    bool opaque() const { return channel(top.a) == 255 && channel(bottom.a) == 255; }
    SDL_Color at(float y) const {
        if (flat() || height <= 0.0f) return toSdl(top);
        return toSdl(lerp(top, bottom, std::clamp((y - y0) / height, 0.0f, 1.0f)));
    }
};

namespace {

// The corners of a rectangle in drawing order, each with the angle its quarter turn starts at.
struct Corner {
    Vec2 centre;
    float startAngle;
};

std::array<Corner, 4> cornersOf(const PixelRect& r, float inset) {
    return {{{{r.x0 + inset, r.y0 + inset}, 2.0f * kQuarterTurn},
             {{r.x1 - inset, r.y0 + inset}, 3.0f * kQuarterTurn},
             {{r.x1 - inset, r.y1 - inset}, 0.0f},
             {{r.x0 + inset, r.y1 - inset}, kQuarterTurn}}};
}

Vec2 onArc(Vec2 centre, float radius, float angle) {
    return {centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)};
}

SDL_Vertex vertex(Vec2 at, SDL_Color color) {
    return {{at.x, at.y}, color, {0.0f, 0.0f}};
}

}  // namespace

std::unique_ptr<Renderer> Renderer::create(SDL_Window* window, const RendererOptions& options) {
    if (!window) {
        Log::error("Renderer: no window to draw to");
        return nullptr;
    }
    SDL_Renderer* renderer = nullptr;
    if (!options.forceSoftware) {
        renderer =
            SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
        if (!renderer) {
            Log::warning(std::string("Renderer: no accelerated renderer (") + SDL_GetError() +
                         "); drawing in software");
        }
    }
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        Log::error(std::string("Renderer: SDL gives no renderer: ") + SDL_GetError());
        return nullptr;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    const bool software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    // SDL only pretends to wait for the display on its software renderer; the frame loop sleeps.
    const bool vsync = !software && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    Log::info(std::string("Renderer: drawing with SDL's ") + (info.name ? info.name : "?") +
              " renderer");
    return std::unique_ptr<Renderer>(new Renderer(renderer, software, vsync, options.fontFolder));
}

Renderer::Renderer(SDL_Renderer* renderer, bool software, bool vsync,
                   const std::filesystem::path& fontFolder)
    : renderer_(renderer), software_(software), vsync_(vsync) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    glyphs_ = std::make_unique<GlyphAtlas>(renderer_, fontFolder, software_);
    vertices_.reserve(4096);
    indices_.reserve(8192);
    spans_.reserve(1024);
    extents_.reserve(1024);
    glyphQuads_.reserve(1024);
    textures_.reserve(64);
}

Renderer::~Renderer() {
    glyphs_.reset();
    for (TextureSlot& t : textures_) {
        if (t.texture) SDL_DestroyTexture(t.texture);
    }
    for (auto& [id, t] : libraryTextures_) {
        if (t.texture) SDL_DestroyTexture(t.texture);
    }
    if (frame_) SDL_DestroyTexture(frame_);
    SDL_DestroyRenderer(renderer_);
}

bool Renderer::draw(DrawList& list, const Color& clear) {
    list.sort();
    syncLibrary(list);
    output_ = outputSize();
    drawn_.list = list;
    drawn_.clear = clear;
    drawn_.output = output_;
    drawn_.libraryRevision = libraryRevisionNow();
    drawn_.textureGeneration = textureGeneration_;
    drawn_.style = textStyle_;
    drawn_.valid = software_ ? rasterList(list, clear) : drawList(list, clear);
    return drawn_.valid;
}

bool Renderer::drawList(const DrawList& list, const Color& clear) {
    const SDL_Color c = toSdl(clear);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    if (SDL_RenderClear(renderer_) != 0) {
        Log::error(std::string("Renderer: cannot clear: ") + SDL_GetError());
        return false;
    }
    for (const DrawCommand& command : list.commands())
        drawCommand(list, command);
    return true;
}

void Renderer::drawCommand(const DrawList& list, const DrawCommand& command) {
    switch (command.kind) {
        case DrawKind::Rect:
            fillShape(command, command.color, command.color);
            break;
        case DrawKind::Gradient:
            fillShape(command, command.color, command.color2);
            break;
        case DrawKind::Outline:
            drawOutline(command);
            break;
        case DrawKind::Circle:
            drawCircle(command);
            break;
        case DrawKind::Image:
            drawImage(command);
            break;
        case DrawKind::Text:
            glyphs_->draw(command, list.textOf(command), textStyle_);
            break;
    }
}

bool Renderer::rasterList(const DrawList& list, const Color& clear) {
    const int w = static_cast<int>(output_.x), h = static_cast<int>(output_.y);
    if (w <= 0 || h <= 0) return true;
    if (!frameTexture(w, h)) return false;
    // Straight into the texture's memory when SDL lets us: copying a full frame into it costs
    // more than drawing the whole board.
    void* locked = nullptr;
    int pitch = 0;
    const bool direct = SDL_LockTexture(frame_, nullptr, &locked, &pitch) == 0;
    if (direct) {
        raster_.target(static_cast<std::uint32_t*>(locked), w, h, pitch / 4);
    } else {
        raster_.resize(w, h);
    }
    extents_.clear();
    glyphQuads_.clear();
    for (const DrawCommand& command : list.commands())
        extents_.push_back(extentOf(list, command));
    const std::vector<DrawCommand>& commands = list.commands();
    for (int top = 0; top < h; top += kBandRows) {
        const int bottom = std::min(top + kBandRows, h);
        raster_.clipRows(top, bottom);
        // What lies under an opaque shape over the whole band would be painted over: the band
        // starts at the last such shape (the screen's background, mostly) instead of a clear.
        const std::optional<std::size_t> cover = lastCovering(commands, top, bottom, w);
        if (!cover) raster_.clear(clear);
        for (std::size_t i = cover.value_or(0); i < commands.size(); ++i) {
            const RasterExtent& extent = extents_[i];
            if (extent.bottom <= static_cast<float>(top) ||
                extent.top >= static_cast<float>(bottom)) {
                continue;
            }
            rasterCommand(commands[i], extent);
        }
    }
    bool shown = true;
    if (direct) {
        SDL_UnlockTexture(frame_);
        raster_.target(nullptr, 0, 0, 0);
    } else {
        shown = SDL_UpdateTexture(frame_, nullptr, raster_.pixels(), raster_.stride() * 4) == 0;
    }
    // Through a texture rather than straight to the window, so present and reading the picture
    // back stay SDL's and work as on the GPU path.
    if (!shown || SDL_RenderCopy(renderer_, frame_, nullptr, nullptr) != 0) {
        Log::error(std::string("Renderer: cannot show the frame: ") + SDL_GetError());
        return false;
    }
    return true;
}

Renderer::RasterExtent Renderer::extentOf(const DrawList& list, const DrawCommand& command) {
    RasterExtent extent;
    switch (command.kind) {
        case DrawKind::Rect:
        case DrawKind::Gradient:
        case DrawKind::Outline: {
            const PixelRect r = PixelRect::of(command.rect);
            extent.top = r.y0;
            extent.bottom = r.y1;
            break;
        }
        case DrawKind::Circle: {
            Vec2 centre{};
            const float radius = discOf(command, centre);
            if (radius > 0.0f) {
                extent.top = centre.y - radius - 1.0f;
                extent.bottom = centre.y + radius + 1.0f;
            }
            break;
        }
        case DrawKind::Image:
            extent.top = command.rect.y - 1.0f;
            extent.bottom = command.rect.y + command.rect.h + 1.0f;
            break;
        case DrawKind::Text: {
            extent.firstGlyph = static_cast<std::uint32_t>(glyphQuads_.size());
            glyphs_->layOutGlyphs(command, list.textOf(command), textStyle_, glyphQuads_);
            extent.glyphEnd = static_cast<std::uint32_t>(glyphQuads_.size());
            extent.top = kFar;
            extent.bottom = -kFar;
            for (std::uint32_t g = extent.firstGlyph; g < extent.glyphEnd; ++g) {
                const GlyphQuad& quad = glyphQuads_[g];
                extent.top = std::min(extent.top, quad.y - 1.0f);
                extent.bottom =
                    std::max(extent.bottom,
                             quad.y + static_cast<float>(quad.coverage.height) * quad.scale + 1.0f);
            }
            break;
        }
    }
    return extent;
}

void Renderer::rasterCommand(const DrawCommand& command, const RasterExtent& extent) {
    switch (command.kind) {
        case DrawKind::Rect:
            raster_.fillRect(command.rect, command.color, command.radius);
            break;
        case DrawKind::Gradient:
            raster_.fillGradient(command.rect, command.color, command.color2, command.radius);
            break;
        case DrawKind::Outline:
            raster_.outline(command.rect, command.color, command.thickness, command.radius);
            break;
        case DrawKind::Circle: {
            Vec2 centre{};
            const float radius = discOf(command, centre);
            if (radius > 0.0f) raster_.circle(centre, radius, command.color);
            break;
        }
        case DrawKind::Image: {
            const TextureSlot* image = slot(command.texture);
            if (!image) {
                reportMissingTexture(command.texture);
                break;
            }
            raster_.image(image->pixels, command.rect, command.source, command.color);
            break;
        }
        case DrawKind::Text:
            for (std::uint32_t g = extent.firstGlyph; g < extent.glyphEnd; ++g) {
                const GlyphQuad& quad = glyphQuads_[g];
                raster_.glyph(quad.coverage, quad.x, quad.y, quad.scale, command.color);
            }
            break;
    }
}

// An opaque rectangle or gradient whose straight-edged part spans every pixel of rows
// [top, bottom): it paints each of them without blending.
bool Renderer::coversBand(const DrawCommand& command, int top, int bottom, int width) {
    if (command.kind != DrawKind::Rect && command.kind != DrawKind::Gradient) return false;
    if (channel(command.color.a) != 255) return false;
    if (command.kind == DrawKind::Gradient && channel(command.color2.a) != 255) return false;
    const PixelRect r = PixelRect::of(command.rect);
    const float radius = r.cornerRadius(command.radius);
    return r.x0 <= 0.0f && r.x1 >= static_cast<float>(width) &&
           r.y0 + radius < static_cast<float>(top) + 0.5f &&
           r.y1 - radius > static_cast<float>(bottom) - 0.5f;
}

std::optional<std::size_t> Renderer::lastCovering(const std::vector<DrawCommand>& commands,
                                                  int top, int bottom, int width) {
    for (std::size_t i = commands.size(); i-- > 0;) {
        if (coversBand(commands[i], top, bottom, width)) return i;
    }
    return std::nullopt;
}

bool Renderer::frameTexture(int w, int h) {
    int frameW = 0, frameH = 0;
    if (frame_ && SDL_QueryTexture(frame_, nullptr, nullptr, &frameW, &frameH) == 0 &&
        frameW == w && frameH == h) {
        return true;
    }
    if (frame_) SDL_DestroyTexture(frame_);
    // The raster's ARGB8888 bytes with the alpha left unread: the output has none, and in the
    // window's own format SDL copies the rows as they are instead of converting each pixel.
    frame_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!frame_) {
        Log::error(std::string("Renderer: cannot make the frame texture: ") + SDL_GetError());
        return false;
    }
    SDL_SetTextureBlendMode(frame_, SDL_BLENDMODE_NONE);
    return true;
}

void Renderer::fillShape(const DrawCommand& command, const Color& top, const Color& bottom) {
    const PixelRect r = PixelRect::of(command.rect);
    if (r.empty()) return;
    const Shade shade{top, bottom, r.y0, r.height()};
    const float radius = r.cornerRadius(command.radius);
    if (radius <= 0.0f) {
        fillBands(r.x0, r.x1, r.y0, r.y1, shade);
        return;
    }
    fillBands(r.x0 + radius, r.x1 - radius, r.y0, r.y0 + radius, shade);
    fillBands(r.x0, r.x1, r.y0 + radius, r.y1 - radius, shade);
    fillBands(r.x0 + radius, r.x1 - radius, r.y1 - radius, r.y1, shade);
    const int segments = quarterSegments(radius);
    for (const Corner& corner : cornersOf(r, radius)) {
        addFan(corner.centre, radius, corner.startAngle, kQuarterTurn, segments, shade);
    }
    flushGeometry(shade.opaque());
}

void Renderer::fillBands(float x0, float x1, float y0, float y1, const Shade& shade) {
    // Only rows on screen are walked: a shape far larger than the screen costs no more.
    x0 = std::max(x0, 0.0f);
    x1 = std::min(x1, output_.x);
    y0 = std::max(y0, 0.0f);
    y1 = std::min(y1, output_.y);
    if (x1 <= x0 || y1 <= y0) return;
    SDL_SetRenderDrawBlendMode(renderer_,
                               shade.opaque() ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    // Rows that round to the same colour share one rectangle.
    float bandTop = y0;
    SDL_Color bandColor = shade.at(y0 + 0.5f);
    for (float row = y0 + 1.0f; row <= y1; row += 1.0f) {
        const SDL_Color next = row < y1 ? shade.at(row + 0.5f) : SDL_Color{};
        if (row < y1 && sameColor(next, bandColor)) continue;
        SDL_SetRenderDrawColor(renderer_, bandColor.r, bandColor.g, bandColor.b, bandColor.a);
        const SDL_FRect band{x0, bandTop, x1 - x0, row - bandTop};
        SDL_RenderFillRectF(renderer_, &band);
        bandTop = row;
        bandColor = next;
    }
}

void Renderer::addFan(Vec2 centre, float radius, float startAngle, float sweep, int segments,
                      const Shade& shade) {
    const int first = static_cast<int>(vertices_.size());
    vertices_.push_back(vertex(centre, shade.at(centre.y)));
    for (int i = 0; i <= segments; ++i) {
        const float angle =
            startAngle + sweep * static_cast<float>(i) / static_cast<float>(segments);
        const Vec2 at = onArc(centre, radius, angle);
        vertices_.push_back(vertex(at, shade.at(at.y)));
        if (i == 0) continue;
        indices_.push_back(first);
        indices_.push_back(first + i);
        indices_.push_back(first + i + 1);
    }
}

// A disc is filled row by row, each row one rectangle over the pixels whose centres are
// inside: exact, and in software several times cheaper per pixel than a blended triangle fan.
void Renderer::drawCircle(const DrawCommand& command) {
    Vec2 centre{};
    const float radius = discOf(command, centre);
    if (radius <= 0.0f) return;
    const float firstRow = std::max(std::ceil(centre.y - radius - 0.5f), 0.0f);
    const float lastRow = std::min(std::floor(centre.y + radius - 0.5f), output_.y - 1.0f);
    for (float row = firstRow; row <= lastRow; row += 1.0f) {
        const float dy = row + 0.5f - centre.y;
        const float half = std::sqrt(std::max(radius * radius - dy * dy, 0.0f));
        const float x0 = std::max(std::ceil(centre.x - half - 0.5f), 0.0f);
        const float x1 = std::min(std::floor(centre.x + half - 0.5f) + 1.0f, output_.x);
        if (x1 > x0) spans_.push_back({x0, row, x1 - x0, 1.0f});
        if (spans_.size() == spans_.capacity()) flushSpans(command.color);
    }
    flushSpans(command.color);
}

void Renderer::flushSpans(const Color& color) {
    const SDL_Color c = toSdl(color);
    if (!spans_.empty()) {
        SDL_SetRenderDrawBlendMode(renderer_,
                                   c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        SDL_RenderFillRectsF(renderer_, spans_.data(), static_cast<int>(spans_.size()));
    }
    spans_.clear();
}

void Renderer::drawOutline(const DrawCommand& command) {
    const PixelRect outer = PixelRect::of(command.rect);
    if (outer.empty()) return;
    const float thickness = std::max(1.0f, std::round(command.thickness));
    const PixelRect inner{outer.x0 + thickness, outer.y0 + thickness, outer.x1 - thickness,
                          outer.y1 - thickness};
    if (inner.empty()) {
        fillShape(command, command.color, command.color);
        return;
    }
    // A ring between the outer rounded rectangle and the inner one, strip by strip.
    const float radius = outer.cornerRadius(command.radius);
    const float innerRadius = std::max(radius - thickness, 0.0f);
    const std::array<Corner, 4> outerCorners = cornersOf(outer, radius);
    const std::array<Corner, 4> innerCorners = cornersOf(inner, innerRadius);
    const int segments = radius > 0.0f ? quarterSegments(radius) : 1;
    const SDL_Color color = toSdl(command.color);
    for (std::size_t k = 0; k < 4; ++k) {
        for (int i = 0; i <= segments; ++i) {
            const float angle = outerCorners[k].startAngle +
                                kQuarterTurn * static_cast<float>(i) / static_cast<float>(segments);
            vertices_.push_back(vertex(onArc(outerCorners[k].centre, radius, angle), color));
            vertices_.push_back(vertex(onArc(innerCorners[k].centre, innerRadius, angle), color));
        }
    }
    const int count = static_cast<int>(vertices_.size());
    for (int at = 0; at < count; at += 2) {
        const int next = (at + 2) % count;
        for (int index : {at, next, next + 1, at, next + 1, at + 1})
            indices_.push_back(index);
    }
    flushGeometry(color.a == 255);
}

void Renderer::flushGeometry(bool opaque) {
    if (!indices_.empty()) {
        SDL_SetRenderDrawBlendMode(renderer_, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_RenderGeometry(renderer_, nullptr, vertices_.data(), static_cast<int>(vertices_.size()),
                           indices_.data(), static_cast<int>(indices_.size()));
    }
    vertices_.clear();
    indices_.clear();
}

void Renderer::drawImage(const DrawCommand& command) {
    SDL_Texture* t = texture(command.texture);
    if (!t) {
        reportMissingTexture(command.texture);
        return;
    }
    const SDL_Color tint = toSdl(command.color);
    SDL_SetTextureColorMod(t, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(t, tint.a);
    const SDL_FRect to{command.rect.x, command.rect.y, command.rect.w, command.rect.h};
    const SDL_Rect from{static_cast<int>(command.source.x), static_cast<int>(command.source.y),
                        static_cast<int>(command.source.w), static_cast<int>(command.source.h)};
    SDL_RenderCopyF(renderer_, t, command.source.w > 0.0f ? &from : nullptr, &to);
}

void Renderer::reportMissingTexture(TextureId id) {
    if (missingTextureReported_) return;
    Log::warning("Renderer: an image names texture " + std::to_string(id) +
                 ", which does not exist; such images are skipped");
    missingTextureReported_ = true;
}

bool Renderer::setVsync(bool on) {
    if (on == vsync_) return true;
    if (software_ && on) {
        Log::info("Renderer: the software renderer cannot wait for the display; the frame cap paces it");
        return false;
    }
    if (SDL_RenderSetVSync(renderer_, on ? 1 : 0) != 0) {
        Log::warning(std::string("Renderer: vsync cannot be switched: ") + SDL_GetError());
        return false;
    }
    vsync_ = on;
    return true;
}

int Renderer::displayRefreshRate() const {
    SDL_Window* window = SDL_RenderGetWindow(renderer_);
    const int display = window ? SDL_GetWindowDisplayIndex(window) : -1;
    SDL_DisplayMode mode{};
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
    return mode.refresh_rate;
}

void Renderer::present() {
    const Uint64 start = SDL_GetPerformanceCounter();
    SDL_RenderPresent(renderer_);
    lastPresentSeconds_ = static_cast<double>(SDL_GetPerformanceCounter() - start) /
                          static_cast<double>(SDL_GetPerformanceFrequency());
    ++presents_;
    // Swapped rather than copied: the two lists keep their capacity, so this allocates nothing.
    std::swap(shown_, drawn_);
    drawn_.valid = false;
}

bool Renderer::shows(DrawList& list, const Color& clear) {
    if (!shown_.valid) return false;
    list.sort();
    return shown_.clear == clear && shown_.output == outputSize() && shown_.style == textStyle_ &&
           shown_.libraryRevision == libraryRevisionNow() &&
           shown_.textureGeneration == textureGeneration_ && shown_.list.sameAs(list);
}

std::uint64_t Renderer::libraryRevisionNow() const {
    return library_ ? library_->revision() : 0;
}

std::optional<Image> Renderer::readPixels() {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) {
        Log::error(std::string("Renderer: no picture to read: ") + SDL_GetError());
        return std::nullopt;
    }
    Image image;
    image.width = w;
    image.height = h;
    image.rgba.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, image.rgba.data(),
                             w * 4) != 0) {
        Log::error(std::string("Renderer: cannot read the picture back: ") + SDL_GetError());
        return std::nullopt;
    }
    return image;
}

bool Renderer::screenshot(const std::filesystem::path& path) {
    std::optional<Image> image = readPixels();
    if (!image) return false;
    std::optional<std::vector<std::uint8_t>> png = ImageCodec::encodePng(*image);
    if (!png) return false;
    std::string error;
    const std::string_view bytes(reinterpret_cast<const char*>(png->data()), png->size());
    if (!AtomicFile::write(path, bytes, error)) {
        Log::error("Renderer: the screenshot " + path.string() + " " + error);
        return false;
    }
    return true;
}

bool Renderer::makeSlot(const Image& image, TextureSlot& slot) {
    const bool consistent = image.width > 0 && image.height > 0 &&
                            image.rgba.size() == static_cast<std::size_t>(image.width) *
                                                     static_cast<std::size_t>(image.height) * 4;
    if (!consistent) {
        Log::error("Renderer: cannot make a texture of a " + std::to_string(image.width) + "x" +
                   std::to_string(image.height) + " image holding " +
                   std::to_string(image.rgba.size()) + " bytes");
        return false;
    }
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                       image.width, image.height);
    if (!t || SDL_UpdateTexture(t, nullptr, image.rgba.data(), image.width * 4) != 0) {
        Log::error(std::string("Renderer: cannot make a texture: ") + SDL_GetError());
        if (t) SDL_DestroyTexture(t);
        return false;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    slot.texture = t;
    // The software path draws images from their pixels, not from SDL's copy.
    if (software_) slot.pixels = image;
    return true;
}

TextureId Renderer::createTexture(const Image& image) {
    TextureSlot made;
    if (!makeSlot(image, made)) return 0;
    ++textureGeneration_;
    auto freeSlot = std::find_if(textures_.begin(), textures_.end(),
                                 [](const TextureSlot& s) { return s.texture == nullptr; });
    if (freeSlot == textures_.end()) freeSlot = textures_.insert(textures_.end(), TextureSlot{});
    *freeSlot = std::move(made);
    return static_cast<TextureId>(freeSlot - textures_.begin() + 1);
}

void Renderer::syncLibrary(const DrawList& list) {
    if (!library_) return;
    if (library_->revision() != libraryRevision_) {
        libraryRevision_ = library_->revision();
        for (auto it = libraryTextures_.begin(); it != libraryTextures_.end();) {
            if (library_->find(it->first)) {
                ++it;
                continue;
            }
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = libraryTextures_.erase(it);
        }
    }
    for (const DrawCommand& command : list.commands()) {
        if (command.kind != DrawKind::Image || !TextureLibrary::owns(command.texture) ||
            libraryTextures_.contains(command.texture))
            continue;
        const Image* image = library_->find(command.texture);
        if (!image) continue;
        TextureSlot made;
        makeSlot(*image, made);
        libraryTextures_.emplace(command.texture, std::move(made));
    }
}

void Renderer::destroyTexture(TextureId id) {
    // The library's pictures go when their last handle does.
    if (TextureLibrary::owns(id)) return;
    SDL_Texture* t = texture(id);
    if (!t) return;
    SDL_DestroyTexture(t);
    textures_[id - 1] = TextureSlot{};
    ++textureGeneration_;
}

const Renderer::TextureSlot* Renderer::slot(TextureId id) const {
    if (TextureLibrary::owns(id)) {
        const auto found = libraryTextures_.find(id);
        return found == libraryTextures_.end() || !found->second.texture ? nullptr : &found->second;
    }
    if (id == 0 || id > textures_.size() || !textures_[id - 1].texture) return nullptr;
    return &textures_[id - 1];
}

SDL_Texture* Renderer::texture(TextureId id) const {
    const TextureSlot* found = slot(id);
    return found ? found->texture : nullptr;
}

int Renderer::textureCount() const {
    const auto images = std::count_if(textures_.begin(), textures_.end(),
                                      [](const TextureSlot& t) { return t.texture != nullptr; });
    const auto pictures =
        std::count_if(libraryTextures_.begin(), libraryTextures_.end(),
                      [](const auto& entry) { return entry.second.texture != nullptr; });
    return static_cast<int>(images + pictures) + glyphs_->pageCount();
}

Vec2 Renderer::outputSize() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

}  // namespace engine
