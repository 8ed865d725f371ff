// Ball skins: which look a ball id wears, ten patterns that differ and stay inside the ball, and
// the painter that turns a look into UI images or world sprites and repaints in place.
#include "screens/ball_skin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_graphic.h"
#include "screens/ball_skin_painter.h"
#include "tests/support/test_engine.h"

namespace {

using tonkerel::BallSkin;
using tonkerel::BallSkinPainter;
using Layer = BallSkin::Layer;

BallSkin skinNumber(int index) {
    return BallSkin::forBall(index);
}

// How far from the ball's centre a shape reaches, in diameters.
float reach(const Layer& layer) {
    const float centre = std::hypot(layer.centre.x, layer.centre.y);
    if (layer.shape != Layer::Shape::Disc)
        return centre + 0.5f * std::max(layer.size.x, layer.size.y);
    // A pill: the centres of its two round ends, plus their radius.
    const float radius = 0.5f * std::min(layer.size.x, layer.size.y);
    const float half = 0.5f * std::max(layer.size.x, layer.size.y) - radius;
    const bool wide = layer.size.x >= layer.size.y;
    float farthest = 0.0f;
    for (float side : {-1.0f, 1.0f}) {
        const float x = layer.centre.x + (wide ? side * half : 0.0f);
        const float y = layer.centre.y + (wide ? 0.0f : side * half);
        farthest = std::max(farthest, std::hypot(x, y));
    }
    return farthest + radius;
}

TEST(BallSkin, EveryIdWearsThePatternAndColourOfItsPlaceInTheTen) {
    std::array<engine::Color, BallSkin::kSkinCount> colours{};
    for (int i = 0; i < BallSkin::kSkinCount; ++i)
        colours[static_cast<std::size_t>(i)] = {0.1f * static_cast<float>(i), 0.5f, 0.5f, 1.0f};
    struct Case {
        int ballId;
        int index;
    };
    for (const Case c :
         {Case{0, 0}, Case{6, 6}, Case{12, 2}, Case{29, 9}, Case{-3, 7}, Case{-10, 0}}) {
        const BallSkin skin = BallSkin::forBall(c.ballId, colours);
        EXPECT_EQ(static_cast<int>(skin.pattern), c.index) << c.ballId;
        EXPECT_EQ(skin.color, colours[static_cast<std::size_t>(c.index)]) << c.ballId;
    }
}

TEST(BallSkin, TenDifferentPatternsOnAShinyBodyThatStayInsideTheBall) {
    std::set<std::vector<std::string>> looks;
    for (int i = 0; i < BallSkin::kSkinCount; ++i) {
        SCOPED_TRACE("skin " + std::to_string(i));
        const std::vector<Layer> layers = skinNumber(i).layers();
        ASSERT_GE(layers.size(), 5u);
        EXPECT_STREQ(layers.front().name, "Shadow");
        EXPECT_STREQ(layers[1].name, "Body");
        EXPECT_STREQ(layers.back().name, "Rim");
        EXPECT_TRUE(std::any_of(layers.begin(), layers.end(),
                                [](const Layer& l) { return std::string(l.name) == "Highlight"; }));
        std::vector<std::string> look;
        for (std::size_t k = 1; k < layers.size(); ++k) {
            EXPECT_LE(reach(layers[k]), 0.5f + 1e-4f) << layers[k].name << " sticks out";
            look.push_back(std::string(layers[k].name) + "@" + std::to_string(layers[k].centre.x) +
                           "," + std::to_string(layers[k].centre.y));
        }
        looks.insert(look);
        // The body is the ball's colour: lit at the top, deep at the bottom.
        const engine::Color c = skinNumber(i).color;
        EXPECT_GT(layers[1].top.r + layers[1].top.g + layers[1].top.b, c.r + c.g + c.b);
        EXPECT_LT(layers[1].bottom.r + layers[1].bottom.g + layers[1].bottom.b, c.r + c.g + c.b);
    }
    EXPECT_EQ(looks.size(), static_cast<std::size_t>(BallSkin::kSkinCount));
}

class BallSkinPainterTest : public ::testing::Test {
protected:
    engine::GameObject& uiTarget(engine::Vec2 size) {
        engine::GameObject& object = test.scene().createObject("Target", &canvas);
        engine::RectTransform& rect = engine::RectTransform::ensure(object);
        rect.sizeDelta = size;
        return object;
    }
    static engine::RectF rectOf(engine::GameObject& object) {
        return engine::RectTransform::of(object)->rectInCanvas();
    }
    static int childCount(const engine::GameObject& object, const char* name) {
        return static_cast<int>(std::count_if(
            object.children().begin(), object.children().end(),
            [name](const engine::GameObject* c) { return c->isAlive() && c->name() == name; }));
    }

    testsupport::TestEngine test;
    engine::GameObject& canvas = [this]() -> engine::GameObject& {
        engine::GameObject& root = test.scene().createObject("Canvas");
        engine::RectTransform::ensure(root).sizeDelta = {640.0f, 1138.0f};
        return root;
    }();
};

TEST_F(BallSkinPainterTest, TheBallFillsTheSmallerSideAndARepaintReplacesIt) {
    engine::GameObject& target = uiTarget({200.0f, 120.0f});
    BallSkinPainter::paintUi(target, skinNumber(3));
    engine::GameObject& painting = BallSkinPainter::paintUi(target, skinNumber(7));
    EXPECT_EQ(childCount(target, BallSkinPainter::kSkinObject), 1);

    const std::vector<Layer> layers = skinNumber(7).layers();
    ASSERT_EQ(painting.children().size(), layers.size());
    const engine::RectF square = rectOf(target);
    const engine::RectF body = rectOf(*painting.findChild("Body"));
    EXPECT_FLOAT_EQ(body.w, 120.0f);
    EXPECT_FLOAT_EQ(body.h, 120.0f);
    EXPECT_FLOAT_EQ(body.x + body.w * 0.5f, square.x + square.w * 0.5f);
    EXPECT_FLOAT_EQ(body.y + body.h * 0.5f, square.y + square.h * 0.5f);
    for (engine::GameObject* shape : painting.children()) {
        const auto* graphic = shape->getComponent<engine::UiGraphic>();
        ASSERT_NE(graphic, nullptr) << shape->name();
        EXPECT_FALSE(graphic->raycastTarget) << shape->name() << " would catch touches";
    }
}

TEST_F(BallSkinPainterTest, AsSpritesTheShapesSitOnTheObjectInDrawingOrder) {
    engine::GameObject& target = test.scene().createObject("WorldBall");
    BallSkinPainter::paintSprite(target, skinNumber(1), 2.0f, 5, 10);
    engine::GameObject& painting = BallSkinPainter::paintSprite(target, skinNumber(2), 2.0f, 5, 10);
    EXPECT_EQ(childCount(target, BallSkinPainter::kSkinObject), 1);

    const std::vector<Layer> layers = skinNumber(2).layers();
    ASSERT_EQ(painting.children().size(), layers.size());
    for (std::size_t k = 0; k < layers.size(); ++k) {
        engine::GameObject& shape = *painting.children()[k];
        SCOPED_TRACE(shape.name());
        const auto* sprite = shape.getComponent<engine::SpriteRenderer>();
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->layer, 5);
        EXPECT_EQ(sprite->order, 10 + static_cast<int>(k));
        EXPECT_FLOAT_EQ(sprite->size.x, layers[k].size.x * 2.0f);
        EXPECT_FLOAT_EQ(shape.transform().localPosition().y, layers[k].centre.y * 2.0f);
    }
    EXPECT_EQ(painting.findChild("Rim")->getComponent<engine::SpriteRenderer>()->shape,
              engine::SpriteShape::Outline);
}

}  // namespace
