// Objects made from templates land under their parent where asked: a full-stretch rectangle
// covers its parent exactly, other rectangles sit at their anchored position, plain objects at
// their local position, all at the asked scale whatever the template left them at.
#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "framework/ui_factory.h"
#include "tests/engine/ui_test_support.h"

namespace {

using tonkerel::UIFactory;
using tonkerel::UITemplate;

class UIFactoryTest : public uitest::UiTest {
protected:
    // A panel that stretches over its parent less 10 on each side, left off at some odd place.
    UITemplate panel = [](engine::Scene& scene) -> engine::GameObject& {
        engine::GameObject& object = scene.createObject("Panel");
        engine::RectTransform& rect = engine::RectTransform::ensure(object);
        rect.stretchToFill(10.0f);
        rect.setAnchoredPosition({33.0f, -12.0f});
        object.transform().setLocalScale({3.0f, 3.0f, 1.0f});
        object.addComponent<engine::Text>();
        return object;
    };
    engine::GameObject& parent = place("Parent", canvasObject, {40.0f, 100.0f, 300.0f, 200.0f});
};

TEST_F(UIFactoryTest, AFullStretchRectangleCoversItsParentExactly) {
    engine::GameObject& made = UIFactory::InstantiateUnder(panel, parent);
    EXPECT_EQ(made.parent(), &parent);
    const engine::RectF inner = engine::RectTransform::of(made)->rectInCanvas();
    const engine::RectF outer = engine::RectTransform::of(parent)->rectInCanvas();
    EXPECT_FLOAT_EQ(inner.x, outer.x);
    EXPECT_FLOAT_EQ(inner.y, outer.y);
    EXPECT_FLOAT_EQ(inner.w, outer.w);
    EXPECT_FLOAT_EQ(inner.h, outer.h);
    EXPECT_NE(UIFactory::InstantiateUnder<engine::Text>(panel, parent), nullptr)
        << "the typed form";
}

TEST_F(UIFactoryTest, OtherObjectsTakeTheAskedPositionAndScale) {
    const UITemplate badge = [](engine::Scene& scene) -> engine::GameObject& {
        engine::GameObject& object = scene.createObject("Badge");
        engine::RectTransform::ensure(object).sizeDelta = {50.0f, 40.0f};
        return object;
    };
    const UITemplate plain = [](engine::Scene& scene) -> engine::GameObject& {
        return scene.createObject("Plain");
    };
    engine::GameObject& a =
        UIFactory::InstantiateUnder(badge, parent, {5.0f, 6.0f, 0.0f}, {2.0f, 2.0f, 1.0f});
    EXPECT_EQ(engine::RectTransform::of(a)->anchoredPosition(), (engine::Vec2{5.0f, 6.0f}));
    EXPECT_EQ(engine::RectTransform::of(a)->sizeDelta, (engine::Vec2{50.0f, 40.0f}))
        << "kept: no full stretch";
    EXPECT_EQ(a.transform().localScale(), (engine::Vec3{2.0f, 2.0f, 1.0f}));
    engine::GameObject& b =
        UIFactory::PlaceUnder(plain, {7.0f, 8.0f, 9.0f}, {1.0f, 1.0f, 1.0f}, &parent, false);
    EXPECT_EQ(b.parent(), &parent);
    EXPECT_EQ(b.transform().localPosition(), (engine::Vec3{7.0f, 8.0f, 9.0f}));
}

}  // namespace
