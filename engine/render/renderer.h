// Executes a frame's draw list on SDL2's renderer: the GPU one when there is one, the software
// one otherwise or when asked. Shapes are made in code (rectangles with rounded corners,
// outlines, circles, vertical gradients), images are textures made from decoded pictures, text
// goes through the glyph atlas. On the software renderer the list is rastered into our own
// frame buffer instead (SDL's software fills cost several times as much) and shown as one
// streaming texture. Also reads back what was drawn for screenshots, and knows what the screen
// shows, so a frame that would draw the same picture again is left out.
// Depends on SDL2, the draw list, the glyph atlas, the software raster, the image codec and
// the log.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/platform/image.h"
#include "engine/render/draw_list.h"
#include "engine/render/glyph_atlas.h"
#include "engine/render/software_raster.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Window;
struct SDL_Vertex;
struct SDL_FRect;

namespace engine {

class TextureLibrary;

struct RendererOptions {
    // The software renderer even when a GPU one exists: same pixels on every machine.
    bool forceSoftware = false;
    // Where the DejaVu faces are; empty: GlyphAtlas::defaultFontFolder().
    std::filesystem::path fontFolder;
};

class Renderer {
public:
    // Null, with a log line, when SDL gives no renderer for the window.
    static std::unique_ptr<Renderer> create(SDL_Window* window,
                                            const RendererOptions& options = {});
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Sorts the list, clears to `clear` and draws every command; false when SDL failed.
    bool draw(DrawList& list, const Color& clear);
    void present();
    // True when the screen already shows what `list` over `clear` would draw: the frame last
    // presented had the same commands, output size and textures. Sorts the list.
    bool shows(DrawList& list, const Color& clear);
    // The screen lost its picture (the window was uncovered): the next frame is drawn anew.
    void forgetShown() { shown_.valid = false; }
    // Frames presented so far, which tells the frame loop a drawn frame from a skipped one.
    std::uint64_t presentCount() const { return presents_; }
    // Whether present waits for the display's refresh, and how long the last one took.
    bool vsync() const { return vsync_; }
    // Asks for presents that wait for the display (or not); false, with a log line, where the
    // renderer cannot (the software one never waits). vsync() tells what holds now.
    bool setVsync(bool on);
    // The display's refresh a second where the window is shown; 0 when unknown.
    int displayRefreshRate() const;
    double lastPresentSeconds() const { return lastPresentSeconds_; }
    // What was drawn since the last present, as RGBA rows top to bottom.
    std::optional<Image> readPixels();
    // readPixels() as a PNG file, written through AtomicFile (its folder must exist).
    bool screenshot(const std::filesystem::path& path);

    // 0, with a log line, for an image SDL cannot take.
    TextureId createTexture(const Image& image);
    void destroyTexture(TextureId texture);
    // Live textures, the atlas pages and the library's uploaded pictures included.
    int textureCount() const;
    // The game's run-time pictures: each is uploaded the first frame that draws it and dropped
    // once the library no longer holds it. Null: none.
    void setTextureLibrary(const TextureLibrary* library) {
        library_ = library;
        forgetShown();
    }

    // The drawing area in pixels (the drawable size on a high-density screen).
    Vec2 outputSize() const;
    bool software() const { return software_; }
    GlyphAtlas& glyphs() { return *glyphs_; }
    // The face the draw list's texts use (the list has no style of its own).
    void setTextStyle(FontStyle style) { textStyle_ = style; }

private:
    struct Shade;
    // A texture and, on the software path, the pixels it was made from.
    struct TextureSlot {
        SDL_Texture* texture = nullptr;
        Image pixels;
    };

    // What a frame drew, to tell whether the next would draw the same.
    struct FrameKey {
        DrawList list;
        Color clear;
        Vec2 output;
        std::uint64_t libraryRevision = 0;
        std::uint64_t textureGeneration = 0;
        FontStyle style = FontStyle::Regular;
        bool valid = false;
    };

    Renderer(SDL_Renderer* renderer, bool software, bool vsync,
             const std::filesystem::path& fontFolder);

    std::uint64_t libraryRevisionNow() const;

    // The GPU path: SDL's renderer clears and draws each command.
    bool drawList(const DrawList& list, const Color& clear);
    void drawCommand(const DrawList& list, const DrawCommand& command);
    // Rows a command may touch on the software path; a text's glyphs, laid out once a frame.
    struct RasterExtent {
        float top = 0.0f;
        float bottom = 0.0f;
        std::uint32_t firstGlyph = 0;
        std::uint32_t glyphEnd = 0;
    };

    // The software path: the list into raster_ band by band, then raster_ onto the output.
    bool rasterList(const DrawList& list, const Color& clear);
    RasterExtent extentOf(const DrawList& list, const DrawCommand& command);
    static bool coversBand(const DrawCommand& command, int top, int bottom, int width);
    // The last command that covers the band whole, if any: nothing before it shows.
    static std::optional<std::size_t> lastCovering(const std::vector<DrawCommand>& commands,
                                                   int top, int bottom, int width);
    void rasterCommand(const DrawCommand& command, const RasterExtent& extent);
    // The streaming texture the software frame is shown through, remade when the size changes.
    bool frameTexture(int w, int h);
    void fillShape(const DrawCommand& command, const Color& top, const Color& bottom);
    void drawOutline(const DrawCommand& command);
    void drawCircle(const DrawCommand& command);
    void drawImage(const DrawCommand& command);
    // Straight-edged part of a shape: rectangles, one per band of rows of one colour.
    void fillBands(float x0, float x1, float y0, float y1, const Shade& shade);
    // Rounded part: a fan of triangles around `centre`, queued until flushGeometry().
    void addFan(Vec2 centre, float radius, float startAngle, float sweep, int segments,
                const Shade& shade);
    void flushGeometry(bool opaque);
    // Queued rows of a disc, filled in one call.
    void flushSpans(const Color& color);
    // A texture of SDL's made from `image` (its pixels kept on the software path).
    bool makeSlot(const Image& image, TextureSlot& slot);
    // Uploads the library pictures the list draws and drops the ones released since.
    void syncLibrary(const DrawList& list);
    const TextureSlot* slot(TextureId id) const;
    SDL_Texture* texture(TextureId id) const;
    // Logs, once, an image naming a texture that does not exist.
    void reportMissingTexture(TextureId id);

    SDL_Renderer* renderer_ = nullptr;
    bool software_ = false;
    bool vsync_ = false;
    // The frame drawn last and the one the screen shows (drawn, then presented).
    FrameKey drawn_;
    FrameKey shown_;
    std::uint64_t textureGeneration_ = 0;  // moves on as the renderer's own textures change
    std::uint64_t presents_ = 0;
    double lastPresentSeconds_ = 0.0;
    FontStyle textStyle_ = FontStyle::Regular;
    Vec2 output_{0.0f, 0.0f};  // the output size of the frame being drawn
    std::unique_ptr<GlyphAtlas> glyphs_;
    std::vector<TextureSlot> textures_;  // TextureId - 1; null in a freed slot
    const TextureLibrary* library_ = nullptr;
    std::uint64_t libraryRevision_ = 0;
    // By library id; a picture SDL refused keeps a null slot so it is tried once.
    std::unordered_map<TextureId, TextureSlot> libraryTextures_;
    bool missingTextureReported_ = false;
    // Per-frame scratch, cleared and reused so a warm frame does not allocate.
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<SDL_FRect> spans_;
    // The software path's frame and the streaming texture it is shown through.
    SoftwareRaster raster_;
    SDL_Texture* frame_ = nullptr;
    std::vector<RasterExtent> extents_;  // one per command of the frame
    std::vector<GlyphQuad> glyphQuads_;
};

}  // namespace engine
