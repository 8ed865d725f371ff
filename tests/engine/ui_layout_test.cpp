// Rectangle layout (anchors, pivots, stretching, nesting and scale), the canvas scaler, and what
// a canvas draws: screen rectangles with y flipped, in tree order, cut by masks.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/render/draw_list.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/text.h"
#include "tests/engine/ui_test_support.h"

namespace {

using engine::DrawCommand;
using engine::DrawKind;
using engine::RectF;
using engine::Vec2;

void expectRect(const RectF& actual, const RectF& expected, const char* what = "") {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(actual.w, expected.w, 1e-3f) << what;
    EXPECT_NEAR(actual.h, expected.h, 1e-3f) << what;
}

RectF screenRectOf(const RectF& canvasRect) {
    return {canvasRect.x * uitest::kScale, 1920.0f - (canvasRect.y + canvasRect.h) * uitest::kScale,
            canvasRect.w * uitest::kScale, canvasRect.h * uitest::kScale};
}

class UiLayoutTest : public uitest::UiTest {
protected:
    // A 400 x 300 parent with its bottom left at (100, 200).
    engine::GameObject& parent = place("Parent", canvasObject, {100, 200, 400, 300});

    std::vector<DrawCommand> drawn() {
        list.clear();
        canvas->draw(list);
        return list.commands();
    }
    engine::DrawList list;
};

struct LayoutCase {
    const char* name;
    Vec2 anchorMin;
    Vec2 anchorMax;
    Vec2 pivot;
    Vec2 anchoredPosition;
    Vec2 sizeDelta;
    RectF expected;
};

TEST_F(UiLayoutTest, AnchorsPivotsAndSizeDeltaPlaceTheRectangle) {
    const LayoutCase cases[] = {
        {"centred point",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {100, 50},
         {250, 325, 100, 50}},
        {"bottom left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {30, 40}, {110, 220, 30, 40}},
        {"top right corner, pulled in",
         {1, 1},
         {1, 1},
         {1, 1},
         {-10, -10},
         {50, 60},
         {440, 430, 50, 60}},
        {"stretched with a 20 inset",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-40, -40},
         {120, 220, 360, 260}},
        {"band across the top", {0, 1}, {1, 1}, {0.5f, 1}, {0, -5}, {0, 80}, {100, 415, 400, 80}},
        {"half-width band, pivot at its corner",
         {0.25f, 0.5f},
         {0.75f, 0.5f},
         {0, 0},
         {5, 0},
         {10, 20},
         {205, 350, 210, 20}},
        {"pivot at the right on a bottom anchor",
         {0.5f, 0},
         {0.5f, 0},
         {1, 0},
         {0, 10},
         {80, 20},
         {220, 210, 80, 20}},
    };
    engine::GameObject& child = scene.createObject("Child", &parent);
    engine::RectTransform& box = engine::RectTransform::ensure(child);
    for (const LayoutCase& c : cases) {
        box.setAnchors(c.anchorMin, c.anchorMax);
        box.pivot = c.pivot;
        box.setAnchoredPosition(c.anchoredPosition);
        box.sizeDelta = c.sizeDelta;
        expectRect(box.rectInCanvas(), c.expected, c.name);
    }
}

TEST_F(UiLayoutTest, ScaleShrinksAboutThePivotAndCarriesToChildren) {
    engine::GameObject& middle = scene.createObject("Middle", &parent);
    engine::RectTransform& middleBox = engine::RectTransform::ensure(middle);
    middleBox.stretchToFill();
    middleBox.setLocalScale({0.5f, 0.5f, 1.0f});
    engine::GameObject& inner = place("Inner", middle, {40, 20, 100, 60});

    expectRect(middleBox.rectInCanvas(), {200, 275, 200, 150}, "scaled about its centre");
    expectRect(engine::RectTransform::of(inner)->rectInCanvas(), {220, 285, 50, 30},
               "offset and size halved by the parent's scale");
    EXPECT_FLOAT_EQ(engine::RectTransform::of(inner)->layout().scale.x, 0.5f);
}

TEST_F(UiLayoutTest, SetSizeWorksUnderStretchingAnchors) {
    engine::GameObject& child = scene.createObject("Child", &parent);
    engine::RectTransform& box = engine::RectTransform::ensure(child);
    box.stretchToFill();
    box.setSize({300, 100});
    EXPECT_EQ(box.sizeDelta, (Vec2{-100, -200}));
    EXPECT_EQ(box.size(), (Vec2{300, 100}));
    expectRect(box.rectInCanvas(), {150, 300, 300, 100});

    box.stretchAcrossTop(40);
    expectRect(box.rectInCanvas(), {100, 460, 400, 40});
}

struct ScalerCase {
    Vec2 screen;
    float match;
    float scale;
    Vec2 canvasSize;
};

TEST_F(UiLayoutTest, CanvasScalerMatchesWidthHeightOrALogBlend) {
    const ScalerCase cases[] = {
        {{540, 960}, 0.0f, 0.84375f, {640, 1137.7778f}},
        {{1080, 1920}, 0.0f, 1.6875f, {640, 1137.7778f}},
        {{1920, 1080}, 0.0f, 3.0f, {640, 360}},
        {{1920, 1080}, 1.0f, 0.94921875f, {2022.7160f, 1137.7778f}},
        // The geometric mean: a straight average of 3 and 0.949 would give 1.97.
        {{1920, 1080}, 0.5f, 1.6875f, {1137.7778f, 640}},
    };
    auto* scaler = canvasObject.getComponent<engine::CanvasScaler>();
    for (const ScalerCase& c : cases) {
        input().screenSize = c.screen;
        scaler->matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f) << c.screen.x << "x" << c.screen.y;
        EXPECT_NEAR(canvas->size().x, c.canvasSize.x, 1e-2f);
        EXPECT_NEAR(canvas->size().y, c.canvasSize.y, 1e-2f);
        canvas->refreshLayout();
        expectRect(engine::RectTransform::of(canvasObject)->rectInCanvas(),
                   {0, 0, c.canvasSize.x, c.canvasSize.y}, "the root rectangle covers the screen");
    }
}

TEST_F(UiLayoutTest, ABadScreenSizeScalesByOneWithOneWarning) {
    engine::LogCapture log;
    input().screenSize = {0.0f, 960.0f};
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.0f);
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.0f);
    EXPECT_EQ(log.count("Canvas scaler"), 1u);
}

TEST_F(UiLayoutTest, DrawFlipsToScreenPixelsAndWalksParentsBeforeChildren) {
    engine::UiImage* back = parent.addComponent<engine::UiImage>();
    back->color = {1, 0, 0, 1};
    back->cornerRadius = 4.0f;
    engine::UiImage* first = image("First", parent, {10, 20, 50, 40});
    first->gradient = true;
    first->color = {1, 1, 1, 1};
    first->gradientBottom = {0, 0, 0, 1};
    first->outlineThickness = 2.0f;
    engine::GameObject& labelObject = place("Label", parent, {0, 0, 400, 100});
    auto* label = labelObject.addComponent<engine::Text>();
    label->setText("Play");
    label->fontSize = 20.0f;
    label->align = engine::TextAlign::Left;
    label->verticalAlign = engine::TextAlignV::Top;
    image("Hidden", parent, {0, 0, 5, 5})->gameObject().setActive(false);
    image("Disabled", parent, {0, 0, 5, 5})->setEnabled(false);
    scene.createObject("Plain", &parent).addComponent<engine::UiImage>();

    const std::vector<DrawCommand> commands = drawn();
    ASSERT_EQ(commands.size(), 4u) << "inactive, disabled and rectangle-less ones are skipped";
    EXPECT_EQ(commands[0].kind, DrawKind::Rect);
    expectRect(commands[0].rect, screenRectOf({100, 200, 400, 300}), "parent");
    EXPECT_NEAR(commands[0].radius, 4.0f * uitest::kScale, 1e-3f);
    EXPECT_EQ(commands[1].kind, DrawKind::Gradient);
    expectRect(commands[1].rect, {185.625f, 1481.25f, 84.375f, 67.5f}, "first child, y down");
    EXPECT_EQ(commands[1].color, (engine::Color{1, 1, 1, 1})) << "top colour on top";
    EXPECT_EQ(commands[2].kind, DrawKind::Outline);
    EXPECT_NEAR(commands[2].thickness, 2.0f * uitest::kScale, 1e-3f);
    EXPECT_EQ(commands[3].kind, DrawKind::Text);
    EXPECT_EQ(list.textOf(commands[3]), "Play");
    EXPECT_NEAR(commands[3].fontSize, 20.0f * uitest::kScale, 1e-3f);
    EXPECT_EQ(commands[3].alignH, engine::TextAlignH::Left);
    EXPECT_EQ(commands[3].alignV, engine::TextAlignV::Top);
    for (const DrawCommand& c : commands) {
        EXPECT_EQ(c.layer, engine::Canvas::kDefaultDrawLayer);
    }
}

TEST_F(UiLayoutTest, CanvasesStackByLayerThenSortOrder) {
    engine::GameObject& popupObject = scene.createObject("Popup");
    popupObject.addComponent<engine::CanvasScaler>();
    auto* popup = popupObject.addComponent<engine::Canvas>();
    popup->sortOrder = -1;
    canvas->sortOrder = 3;
    std::vector<engine::Canvas*> order;
    engine::Canvas::collectInOrder(scene, order);
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0], popup) << "made later but sorted lower";
    EXPECT_EQ(order[1], canvas);

    image("Mark", popupObject, {0, 0, 10, 10});
    image("Other", parent, {0, 0, 10, 10});
    engine::Canvas::drawAll(scene, list);
    ASSERT_EQ(list.commands().size(), 2u);
    EXPECT_EQ(list.commands()[0].order, -1);
    EXPECT_EQ(list.commands()[1].order, 3);
}

TEST_F(UiLayoutTest, AMaskCutsDrawingAndHitsToItsRectangle) {
    parent.addComponent<engine::RectMask>();
    engine::UiImage* spilling = image("Spilling", parent, {300, 250, 200, 100});
    image("Outside", parent, {500, 0, 50, 50});
    engine::UiImage* fade = image("Fade", parent, {0, 250, 100, 100});
    fade->gradient = true;
    fade->color = {1, 0, 0, 1};
    fade->gradientBottom = {0, 0, 1, 1};
    auto* inside = place("In", parent, {0, 0, 100, 100}).addComponent<engine::Text>();
    inside->setText("in");
    auto* mostlyOut = place("Out", parent, {0, 280, 100, 100}).addComponent<engine::Text>();
    mostlyOut->setText("out");

    const std::vector<DrawCommand> commands = drawn();
    ASSERT_EQ(commands.size(), 3u) << "the outside image and the text whose middle is out go";
    expectRect(commands[0].rect, screenRectOf({400, 450, 100, 50}), "cut to the mask");
    EXPECT_EQ(commands[1].kind, DrawKind::Gradient);
    expectRect(commands[1].rect, screenRectOf({100, 450, 100, 50}), "the lower half shows");
    EXPECT_NEAR(commands[1].color.r, 0.5f, 1e-4f) << "starts where the cut is, mid-fade";
    EXPECT_NEAR(commands[1].color2.b, 1.0f, 1e-4f);
    EXPECT_EQ(list.textOf(commands[2]), "in");

    EXPECT_EQ(canvas->raycast({450, 470}), spilling);
    EXPECT_EQ(canvas->raycast({450, 530}), nullptr) << "the part past the mask is not hit";
}

TEST_F(UiLayoutTest, FillsShowPartOfTheImageFromTheChosenSide) {
    struct FillCase {
        engine::ImageFill method;
        bool fromEnd;
        RectF shown;  // canvas units
    };
    const FillCase cases[] = {
        {engine::ImageFill::Horizontal, false, {100, 200, 100, 300}},
        {engine::ImageFill::Horizontal, true, {400, 200, 100, 300}},
        {engine::ImageFill::Vertical, false, {100, 200, 400, 75}},
        {engine::ImageFill::Vertical, true, {100, 425, 400, 75}},
    };
    engine::UiImage* bar = parent.addComponent<engine::UiImage>();
    bar->fillAmount = 0.25f;
    for (const FillCase& c : cases) {
        bar->fillMethod = c.method;
        bar->fillFromEnd = c.fromEnd;
        const std::vector<DrawCommand> commands = drawn();
        ASSERT_EQ(commands.size(), 1u);
        expectRect(commands[0].rect, screenRectOf(c.shown));
    }
    bar->fillAmount = 0.0f;
    EXPECT_TRUE(drawn().empty()) << "an empty fill draws nothing";
}

TEST_F(UiLayoutTest, ImagesMapTheirTextureAndKeepItsShape) {
    auto* raw = parent.addComponent<engine::RawImage>();
    raw->texture = 7;
    raw->textureSize = {256, 128};
    raw->uvRect = {0.5f, 0.0f, 0.5f, 0.5f};
    expectRect(raw->sourcePixels(), {128, 64, 128, 64}, "UV bottom right is the lower pixel rows");

    auto* sprite = image("Sprite", parent, {0, 0, 400, 100});
    sprite->sprite = 9;
    sprite->spriteSize = {64, 64};
    sprite->preserveAspect = true;
    const std::vector<DrawCommand> commands = drawn();
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].texture, 7u);
    expectRect(commands[0].source, {128, 64, 128, 64});
    EXPECT_EQ(commands[1].kind, DrawKind::Image);
    expectRect(commands[1].rect, screenRectOf({250, 200, 100, 100}), "a square in the middle");
}

}  // namespace
