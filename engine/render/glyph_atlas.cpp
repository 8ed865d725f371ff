// GlyphAtlas on SDL2_ttf. Glyphs are rasterised white with coverage in alpha, cropped to their
// ink and packed on shelves; the quad's vertex colour tints them. Sizes are rounded to a
// bucket (exact at the sizes screens use, a few percent off elsewhere) so a size that animates
// does not fill the atlas with near copies. For the software path each page's alpha is also
// kept as plain bytes, and glyphs are blitted from there instead of drawn as quads.
#include "engine/render/glyph_atlas.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/log.h"

namespace engine {
namespace {

constexpr int kPadding = 1;  // keeps linear filtering from bleeding a neighbour in
constexpr int kSmallestBucket = 6;
constexpr int kLargestBucket = 256;
constexpr char32_t kReplacement = 0xFFFD;
constexpr std::size_t kAsciiCount = 128;
constexpr std::int32_t kNotLoaded = -1;

const char* faceFile(FontStyle style) {
    return style == FontStyle::Bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
}

// Exact up to 32 px, then coarser steps as a step matters less.
int sizeBucket(float fontSize) {
    const int pixels = static_cast<int>(std::lround(std::min(fontSize, 1024.0f)));
    const int step = pixels <= 32 ? 1 : pixels <= 64 ? 2 : pixels <= 128 ? 4 : 8;
    const int bucket = (pixels + step / 2) / step * step;
    return std::clamp(bucket, kSmallestBucket, kLargestBucket);
}

Uint8 channel(float value) {
    return static_cast<Uint8>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

// Text no screen could show (a runaway size or position) is left out before it reaches the
// rasteriser's fixed-point arithmetic.
bool drawable(const DrawCommand& command) {
    constexpr float kFar = 65536.0f;
    const RectF& r = command.rect;
    return command.fontSize > 0.0f && command.fontSize <= 4096.0f && std::fabs(r.x) < kFar &&
           std::fabs(r.y) < kFar && std::fabs(r.w) < kFar && std::fabs(r.h) < kFar;
}

struct Glyph {
    int page = -1;    // -1: nothing to draw (a space)
    SDL_Rect box{};   // where the ink sits in its page
    int offsetX = 0;  // from the pen to the ink's left edge
    int offsetY = 0;  // from the line top to the ink's top edge
    float advance = 0.0f;
};

struct SizedFace {
    FontStyle style = FontStyle::Regular;
    int pixels = 0;
    TTF_Font* font = nullptr;
    float lineSkip = 0.0f;
    std::array<std::int32_t, kAsciiCount> ascii{};
    std::unordered_map<char32_t, std::int32_t> others;
};

struct Shelf {
    int y = 0;
    int height = 0;
    int x = 0;
};

struct Page {
    SDL_Texture* texture = nullptr;
    int nextShelfY = 0;
    std::vector<Shelf> shelves;
    std::vector<std::uint8_t> coverage;  // kPageSize squared, when the atlas keeps coverage
};

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// In one read: a face is some 700 kB, too much to take a byte at a time at start-up.
std::vector<std::uint8_t> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
    if (size <= 0) return {};
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return {};
    return bytes;
}

// The rows and columns of `surface` (ARGB8888) that hold any ink.
bool inkBounds(SDL_Surface* surface, SDL_Rect& bounds) {
    int left = surface->w, right = -1, top = surface->h, bottom = -1;
    for (int y = 0; y < surface->h; ++y) {
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                            static_cast<std::ptrdiff_t>(y) * surface->pitch);
        for (int x = 0; x < surface->w; ++x) {
            if ((row[x] >> 24) == 0) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0) return false;
    bounds = {left, top, right - left + 1, bottom - top + 1};
    return true;
}

}  // namespace

struct GlyphAtlas::State {
    SDL_Renderer* renderer = nullptr;
    bool keepCoverage = false;
    bool ttfStarted = false;
    std::array<std::vector<std::uint8_t>, 2> faceBytes;
    std::vector<SizedFace> faces;
    std::vector<Glyph> glyphs;
    std::vector<Page> pages;
    bool fullReported = false;
    ApproxTextMetrics approx;
    // Scratch of draw(), one vertex list per page; cleared and reused.
    std::array<std::vector<SDL_Vertex>, kMaxPages> vertices;
    std::vector<int> indices;

    ~State() {
        for (SizedFace& face : faces)
            TTF_CloseFont(face.font);
        for (Page& page : pages)
            SDL_DestroyTexture(page.texture);
        if (ttfStarted) TTF_Quit();
    }

    const std::vector<std::uint8_t>& bytesOf(FontStyle style) const {
        return faceBytes[static_cast<std::size_t>(style)];
    }

    // The face at the bucket for `fontSize`, opened on first use; null without the face.
    SizedFace* face(FontStyle style, float fontSize) {
        const std::vector<std::uint8_t>& bytes = bytesOf(style);
        if (bytes.empty() || !(fontSize > 0.0f)) return nullptr;
        const int pixels = sizeBucket(fontSize);
        for (SizedFace& face : faces) {
            if (face.style == style && face.pixels == pixels) return &face;
        }
        SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        TTF_Font* font = stream ? TTF_OpenFontRW(stream, 1, pixels) : nullptr;
        if (!font) {
            Log::error(std::string("GlyphAtlas: cannot open ") + faceFile(style) + ": " +
                       TTF_GetError());
            return nullptr;
        }
        SizedFace& added = faces.emplace_back();
        added.style = style;
        added.pixels = pixels;
        added.font = font;
        added.lineSkip = static_cast<float>(TTF_FontLineSkip(font));
        added.ascii.fill(kNotLoaded);
        return &added;
    }

    const Glyph& glyph(SizedFace& face, char32_t code) {
        std::int32_t* slot = nullptr;
        if (code < kAsciiCount) {
            slot = &face.ascii[code];
        } else {
            auto found = face.others.find(code);
            if (found != face.others.end()) return glyphs[static_cast<std::size_t>(found->second)];
            slot = &face.others.emplace(code, kNotLoaded).first->second;
        }
        if (*slot == kNotLoaded) *slot = load(face, code);
        return glyphs[static_cast<std::size_t>(*slot)];
    }

    // Rasterises `code` (or a stand-in the face has) and returns its index in `glyphs`.
    std::int32_t load(SizedFace& face, char32_t code) {
        if (!TTF_GlyphIsProvided32(face.font, code)) {
            const char32_t standIn =
                TTF_GlyphIsProvided32(face.font, kReplacement) ? kReplacement : U'?';
            if (code != standIn) {
                glyph(face, standIn);
                return standIn < kAsciiCount ? face.ascii[standIn] : face.others[standIn];
            }
        }
        Glyph added;
        int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
        if (TTF_GlyphMetrics32(face.font, code, &minX, &maxX, &minY, &maxY, &advance) == 0) {
            added.advance = static_cast<float>(advance);
            // The rendered surface puts the pen at -minX when the ink starts left of it, and
            // the baseline at the ascent unless the ink reaches higher.
            const int penInSurface = std::max(0, -minX);
            const int baselineInSurface = std::max(TTF_FontAscent(face.font), maxY);
            rasterise(face, code, added, penInSurface, baselineInSurface);
        }
        glyphs.push_back(added);
        return static_cast<std::int32_t>(glyphs.size() - 1);
    }

    void rasterise(SizedFace& face, char32_t code, Glyph& glyph, int penInSurface,
                   int baselineInSurface) {
        if (code == U' ' || code == U'\n') return;
        SurfacePtr rendered(
            TTF_RenderGlyph32_Blended(face.font, code, SDL_Color{255, 255, 255, 255}));
        if (!rendered) return;
        SurfacePtr surface(SDL_ConvertSurfaceFormat(rendered.get(), SDL_PIXELFORMAT_ARGB8888, 0));
        SDL_Rect ink;
        if (!surface || !inkBounds(surface.get(), ink)) return;
        int page = 0;
        SDL_Rect at{0, 0, ink.w, ink.h};
        if (!place(ink.w, ink.h, page, at)) return;
        const auto* pixels = static_cast<const Uint8*>(surface->pixels) +
                             static_cast<std::ptrdiff_t>(ink.y) * surface->pitch + ink.x * 4;
        if (SDL_UpdateTexture(pages[static_cast<std::size_t>(page)].texture, &at, pixels,
                              surface->pitch) != 0) {
            Log::error(std::string("GlyphAtlas: cannot upload a glyph: ") + SDL_GetError());
            return;
        }
        keepInk(pages[static_cast<std::size_t>(page)], at, pixels, surface->pitch);
        glyph.page = page;
        glyph.box = at;
        glyph.offsetX = ink.x - penInSurface;
        glyph.offsetY = ink.y - baselineInSurface + TTF_FontAscent(face.font);
    }

    // The alpha of the ARGB8888 rows at `pixels`, copied into the page's coverage at `at`.
    void keepInk(Page& page, const SDL_Rect& at, const Uint8* pixels, int pitch) const {
        if (page.coverage.empty()) return;
        for (int y = 0; y < at.h; ++y) {
            const auto* from =
                reinterpret_cast<const Uint32*>(pixels + static_cast<std::ptrdiff_t>(y) * pitch);
            std::uint8_t* to =
                page.coverage.data() + static_cast<std::ptrdiff_t>(at.y + y) * kPageSize + at.x;
            for (int x = 0; x < at.w; ++x)
                to[x] = static_cast<std::uint8_t>(from[x] >> 24);
        }
    }

    CoverageView coverageOf(const Glyph& glyph) const {
        const Page& page = pages[static_cast<std::size_t>(glyph.page)];
        if (page.coverage.empty()) return {};
        return {page.coverage.data() + static_cast<std::ptrdiff_t>(glyph.box.y) * kPageSize +
                    glyph.box.x,
                kPageSize, glyph.box.w, glyph.box.h};
    }

    // Finds room for a w x h glyph: the snuggest shelf it fits, else a new shelf, else a new
    // page. False, with one warning, once every page is full.
    bool place(int w, int h, int& pageIndex, SDL_Rect& at) {
        const int paddedW = w + kPadding, paddedH = h + kPadding;
        for (std::size_t p = 0; p < pages.size(); ++p) {
            if (placeOnPage(pages[p], paddedW, paddedH, at)) {
                pageIndex = static_cast<int>(p);
                at.w = w;
                at.h = h;
                return true;
            }
        }
        if (static_cast<int>(pages.size()) < kMaxPages && addPage() &&
            placeOnPage(pages.back(), paddedW, paddedH, at)) {
            pageIndex = static_cast<int>(pages.size() - 1);
            at.w = w;
            at.h = h;
            return true;
        }
        if (!fullReported) {
            Log::warning("GlyphAtlas: the text atlas is full; new glyphs are not drawn");
            fullReported = true;
        }
        return false;
    }

    // The snuggest shelf the glyph fits; a new shelf when that one would waste more than half.
    static bool placeOnPage(Page& page, int w, int h, SDL_Rect& at) {
        Shelf* best = nullptr;
        for (Shelf& shelf : page.shelves) {
            if (h > shelf.height || shelf.x + w > kPageSize) continue;
            if (!best || shelf.height < best->height) best = &shelf;
        }
        const bool wasteful = best && best->height > h + h / 2;
        if ((!best || wasteful) && page.nextShelfY + h <= kPageSize && w <= kPageSize) {
            best = &page.shelves.emplace_back(Shelf{page.nextShelfY, h, 0});
            page.nextShelfY += h;
        }
        if (!best) return false;
        at = {best->x, best->y, w, h};
        best->x += w;
        return true;
    }

    bool addPage() {
        SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                                 SDL_TEXTUREACCESS_STATIC, kPageSize, kPageSize);
        if (!texture) {
            Log::error(std::string("GlyphAtlas: cannot make an atlas texture: ") + SDL_GetError());
            return false;
        }
        // A texture starts undefined on some renderers; the gaps between glyphs must be clear.
        const std::vector<Uint32> clear(static_cast<std::size_t>(kPageSize) * kPageSize, 0);
        SDL_UpdateTexture(texture, nullptr, clear.data(), kPageSize * 4);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
        pages.push_back(Page{texture, 0, {}, {}});
        pages.back().shelves.reserve(64);
        if (keepCoverage) pages.back().coverage.assign(clear.size(), 0);
        return true;
    }

    void addQuad(const Glyph& glyph, float x, float y, float scale, SDL_Color color) {
        std::vector<SDL_Vertex>& out = vertices[static_cast<std::size_t>(glyph.page)];
        const float inv = 1.0f / static_cast<float>(kPageSize);
        const float u0 = static_cast<float>(glyph.box.x) * inv;
        const float v0 = static_cast<float>(glyph.box.y) * inv;
        const float u1 = static_cast<float>(glyph.box.x + glyph.box.w) * inv;
        const float v1 = static_cast<float>(glyph.box.y + glyph.box.h) * inv;
        const float x1 = x + static_cast<float>(glyph.box.w) * scale;
        const float y1 = y + static_cast<float>(glyph.box.h) * scale;
        out.push_back({{x, y}, color, {u0, v0}});
        out.push_back({{x1, y}, color, {u1, v0}});
        out.push_back({{x1, y1}, color, {u1, v1}});
        out.push_back({{x, y1}, color, {u0, v1}});
    }

    // Indices for `quads` quads, two triangles each, grown only when a longer text comes.
    void ensureIndices(std::size_t quads) {
        for (std::size_t q = indices.size() / 6; q < quads; ++q) {
            const int base = static_cast<int>(q * 4);
            for (int corner : {0, 1, 2, 2, 3, 0})
                indices.push_back(base + corner);
        }
    }

    void flush() {
        for (std::size_t p = 0; p < pages.size(); ++p) {
            std::vector<SDL_Vertex>& quads = vertices[p];
            if (quads.empty()) continue;
            ensureIndices(quads.size() / 4);
            SDL_RenderGeometry(renderer, pages[p].texture, quads.data(),
                               static_cast<int>(quads.size()), indices.data(),
                               static_cast<int>(quads.size() / 4 * 6));
            quads.clear();
        }
    }
};

GlyphAtlas::GlyphAtlas(SDL_Renderer* renderer, const std::filesystem::path& fontFolder,
                       bool keepCoverage)
    : state_(std::make_unique<State>()) {
    state_->renderer = renderer;
    state_->keepCoverage = keepCoverage;
    if (TTF_Init() != 0) {
        Log::error(std::string("GlyphAtlas: SDL_ttf does not start: ") + TTF_GetError());
        return;
    }
    state_->ttfStarted = true;
    const std::filesystem::path folder = fontFolder.empty() ? defaultFontFolder() : fontFolder;
    for (FontStyle style : {FontStyle::Regular, FontStyle::Bold}) {
        const std::filesystem::path path = folder / faceFile(style);
        std::vector<std::uint8_t> bytes = readFile(path);
        if (bytes.empty()) {
            Log::error("GlyphAtlas: font file " + path.string() +
                       " is missing; its text is not drawn");
        }
        state_->faceBytes[static_cast<std::size_t>(style)] = std::move(bytes);
    }
    state_->faces.reserve(64);
    state_->glyphs.reserve(512);
    for (auto& list : state_->vertices)
        list.reserve(256);
    state_->ensureIndices(64);
}

GlyphAtlas::~GlyphAtlas() = default;

std::filesystem::path GlyphAtlas::defaultFontFolder() {
    return "/usr/share/fonts/truetype/dejavu";
}

bool GlyphAtlas::hasFace(FontStyle style) const {
    return !state_->bytesOf(style).empty();
}

Vec2 GlyphAtlas::measure(std::string_view utf8, float fontSize, float wrapWidth) const {
    return measure(utf8, fontSize, wrapWidth, FontStyle::Regular);
}

Vec2 GlyphAtlas::measure(std::string_view utf8, float fontSize, float wrapWidth,
                         FontStyle style) const {
    SizedFace* face = state_->face(style, fontSize);
    if (!face) return state_->approx.measure(utf8, fontSize, wrapWidth);
    const float scale = fontSize / static_cast<float>(face->pixels);
    auto advance = [&](char32_t code) { return state_->glyph(*face, code).advance * scale; };
    return measureLines(utf8, wrapWidth, face->lineSkip * scale, advance);
}

// Lays `utf8` out as the command says and hands every glyph with ink to `emit`, with the
// top left corner of its ink on screen and the scale from its bucket to the wanted size.
template <typename Emit>
void GlyphAtlas::layOut(const DrawCommand& command, std::string_view utf8, FontStyle style,
                        Emit&& emit) {
    if (utf8.empty() || !drawable(command)) return;
    SizedFace* face = state_->face(style, command.fontSize);
    if (!face) return;
    const float scale = command.fontSize / static_cast<float>(face->pixels);
    const float lineHeight = face->lineSkip * scale;
    const float wrapWidth = command.wrap ? command.rect.w : 0.0f;
    auto advance = [&](char32_t code) { return state_->glyph(*face, code).advance * scale; };

    int lines = 0;
    forEachTextLine(utf8, wrapWidth, advance, [&](const TextLine&) { ++lines; });
    const float height = static_cast<float>(lines) * lineHeight;
    float top = command.rect.y;
    if (command.alignV == TextAlignV::Middle) top += (command.rect.h - height) * 0.5f;
    if (command.alignV == TextAlignV::Bottom) top += command.rect.h - height;

    forEachTextLine(utf8, wrapWidth, advance, [&](const TextLine& line) {
        float pen = command.rect.x;
        if (command.alignH == TextAlignH::Center) pen += (command.rect.w - line.width) * 0.5f;
        if (command.alignH == TextAlignH::Right) pen += command.rect.w - line.width;
        // Whole pixels keep unscaled glyphs as sharp as they were rasterised.
        pen = std::round(pen);
        const float lineTop = std::round(top);
        for (std::size_t at = line.begin; at < line.end;) {
            const Glyph& glyph = state_->glyph(*face, decodeUtf8(utf8, at));
            if (glyph.page >= 0) {
                emit(glyph, std::round(pen + static_cast<float>(glyph.offsetX) * scale),
                     lineTop + static_cast<float>(glyph.offsetY) * scale, scale);
            }
            pen += glyph.advance * scale;
        }
        top += lineHeight;
    });
}

void GlyphAtlas::draw(const DrawCommand& command, std::string_view utf8, FontStyle style) {
    const SDL_Color color{channel(command.color.r), channel(command.color.g),
                          channel(command.color.b), channel(command.color.a)};
    layOut(command, utf8, style, [&](const Glyph& glyph, float x, float y, float scale) {
        state_->addQuad(glyph, x, y, scale, color);
    });
    state_->flush();
}

void GlyphAtlas::layOutGlyphs(const DrawCommand& command, std::string_view utf8, FontStyle style,
                              std::vector<GlyphQuad>& out) {
    layOut(command, utf8, style, [&](const Glyph& glyph, float x, float y, float scale) {
        const CoverageView coverage = state_->coverageOf(glyph);
        if (coverage.pixels) out.push_back({coverage, x, y, scale});
    });
}

void GlyphAtlas::warm(std::string_view utf8, float fromSize, float toSize, FontStyle style) {
    if (!(fromSize > 0.0f) || !(toSize >= fromSize)) return;
    const int first = sizeBucket(fromSize), last = sizeBucket(toSize);
    int previous = 0;
    for (int pixels = first; pixels <= last; ++pixels) {
        const int bucket = sizeBucket(static_cast<float>(pixels));
        if (bucket == previous) continue;
        previous = bucket;
        SizedFace* face = state_->face(style, static_cast<float>(bucket));
        if (!face) return;
        for (std::size_t at = 0; at < utf8.size();)
            state_->glyph(*face, decodeUtf8(utf8, at));
    }
}

int GlyphAtlas::pageCount() const {
    return static_cast<int>(state_->pages.size());
}

std::size_t GlyphAtlas::glyphCount() const {
    return state_->glyphs.size();
}

}  // namespace engine
