// Text drawn from a glyph atlas: each glyph is rasterised once per (face, pixel size bucket)
// with SDL2_ttf into a few large textures, then every text is a run of textured quads. A score
// that changes every frame therefore reuses glyphs already in the atlas and makes no texture.
// The faces are DejaVu Sans and DejaVu Sans Bold, read once into memory; a missing file gives
// one error line, after which that face's text is skipped and measure() falls back to the
// approximation, so layout still works. For the software path the atlas also keeps each page's
// coverage in memory and lays texts out as glyphs for a SoftwareRaster. Depends on SDL2, SDL2_ttf,
// the draw list, the software raster and the log.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/render/draw_list.h"
#include "engine/render/software_raster.h"
#include "engine/render/text_metrics.h"

struct SDL_Renderer;

namespace engine {

enum class FontStyle : std::uint8_t { Regular, Bold };

// One glyph of a laid-out text, for the software path: its coverage and where its ink's top
// left corner goes on screen, `scale` screen pixels per coverage pixel.
struct GlyphQuad {
    CoverageView coverage;
    float x = 0.0f;
    float y = 0.0f;
    float scale = 1.0f;
};

class GlyphAtlas : public TextMetrics {
public:
    static constexpr int kPageSize = 1024;
    static constexpr int kMaxPages = 8;

    // Reads the faces from `fontFolder`, or defaultFontFolder() when it is empty. With
    // `keepCoverage` every page's coverage is also kept in memory, for layOutGlyphs().
    GlyphAtlas(SDL_Renderer* renderer, const std::filesystem::path& fontFolder = {},
               bool keepCoverage = false);
    ~GlyphAtlas() override;
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // Where Debian's fonts-dejavu-core puts the faces.
    static std::filesystem::path defaultFontFolder();
    bool hasFace(FontStyle style) const;

    // The regular face; see TextMetrics.
    Vec2 measure(std::string_view utf8, float fontSize, float wrapWidth = 0.0f) const override;
    Vec2 measure(std::string_view utf8, float fontSize, float wrapWidth, FontStyle style) const;

    // Draws a text command of the draw list: `utf8` in command.rect, aligned and wrapped as the
    // command says, at command.fontSize pixels, tinted with command.color.
    void draw(const DrawCommand& command, std::string_view utf8,
              FontStyle style = FontStyle::Regular);
    // The same text as glyphs appended to `out`, for SoftwareRaster::glyph(); needs an atlas
    // made with `keepCoverage`. `out` only grows when a frame has more glyphs than ever.
    void layOutGlyphs(const DrawCommand& command, std::string_view utf8, FontStyle style,
                      std::vector<GlyphQuad>& out);

    // Rasterises the glyphs of `utf8` at every size a text from `fromSize` to `toSize` pixels
    // is drawn at, so a text that shows them later, or grows and shrinks between the two sizes,
    // makes no glyph then: a screen's texts are warmed while it loads.
    void warm(std::string_view utf8, float fromSize, float toSize,
              FontStyle style = FontStyle::Regular);

    // Atlas textures made so far, and glyphs rasterised into them: both stay put once the
    // glyphs a screen uses are warm.
    int pageCount() const;
    std::size_t glyphCount() const;

private:
    struct State;

    template <typename Emit>
    void layOut(const DrawCommand& command, std::string_view utf8, FontStyle style, Emit&& emit);

    std::unique_ptr<State> state_;
};

}  // namespace engine
