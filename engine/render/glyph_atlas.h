// Text drawn from a glyph atlas: each glyph is rasterised once per (face, pixel size bucket)
// with SDL2_ttf into a few large textures, then every text is a run of textured quads. A score
// that changes every frame therefore reuses glyphs already in the atlas and makes no texture.
// The faces are DejaVu Sans and DejaVu Sans Bold, read once into memory; a missing file gives
// one error line, after which that face's text is skipped and measure() falls back to the
// approximation, so layout still works. Depends on SDL2, SDL2_ttf, the draw list and the log.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

#include "engine/render/draw_list.h"
#include "engine/render/text_metrics.h"

struct SDL_Renderer;

namespace engine {

enum class FontStyle : std::uint8_t { Regular, Bold };

class GlyphAtlas : public TextMetrics {
public:
    static constexpr int kPageSize = 1024;
    static constexpr int kMaxPages = 4;

    // Reads the faces from `fontFolder`, or defaultFontFolder() when it is empty.
    GlyphAtlas(SDL_Renderer* renderer, const std::filesystem::path& fontFolder = {});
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

    // Atlas textures made so far, and glyphs rasterised into them: both stay put once the
    // glyphs a screen uses are warm.
    int pageCount() const;
    std::size_t glyphCount() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace engine
