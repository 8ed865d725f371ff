#include "app/play_palette.h"

#include "engine/ui/ui_builder.h"
#include "gameplay/game_constants.h"

namespace tonkerel {

namespace {

using engine::rgb;

PlayPalette::Pair flat(engine::Color color) {
    return {color, color};
}

PlayPalette makeNormal() {
    PlayPalette p;
    // Night blue at the start, warming up with every star.
    p.backgrounds = {{{rgb(58, 72, 140), rgb(24, 28, 66)},
                      {rgb(36, 104, 132), rgb(14, 44, 64)},
                      {rgb(104, 56, 150), rgb(42, 20, 72)},
                      {rgb(168, 72, 96), rgb(70, 24, 44)}}};
    p.shortTile = {rgb(22, 24, 34), rgb(4, 5, 10)};
    p.longTile = {rgb(24, 26, 40), rgb(4, 5, 10)};
    p.stripe = {rgb(60, 70, 96, 0.8f), rgb(40, 46, 64, 0.8f)};
    engine::Color deep = GameConstants::kColorBase * 0.55f;
    deep.a = 0.9f;
    p.holdBar = {GameConstants::kColorBase, deep};
    p.bonusTile = {rgb(255, 214, 102), rgb(214, 138, 38)};
    p.coin = rgb(255, 246, 200);
    return p;
}

PlayPalette makeHighContrast() {
    PlayPalette p;
    // The same sky at every star level: the tiles, not the sky, carry the play.
    p.backgrounds.fill(flat(rgb(8, 8, 14)));
    p.shortTile = flat(rgb(250, 250, 250));
    p.longTile = flat(rgb(0, 114, 178));
    p.stripe = flat(rgb(86, 180, 233, 0.9f));
    p.holdBar = flat(rgb(240, 228, 66));
    p.bonusTile = flat(rgb(230, 159, 0));
    p.coin = rgb(255, 255, 255);
    return p;
}

}  // namespace

const PlayPalette& PlayPalette::normal() {
    static const PlayPalette palette = makeNormal();
    return palette;
}

const PlayPalette& PlayPalette::highContrast() {
    static const PlayPalette palette = makeHighContrast();
    return palette;
}

}  // namespace tonkerel
