/*
 * Checks where UI rectangles end up, by comparing hand-worked numbers with the canvas, screen and
 * world coordinates the engine reports. The screen-space tests share the fixture's 1080 × 1920
 * canvas, add rectangles to it and then resize the window, grow a parent or move a transform
 * before reading the layout back. The scaler and world-space tests build an engine of their own,
 * since they need neither the window nor the event system.
 */
#include "ui_fixture.h"

#include "engine/core/log.h"

#include <gtest/gtest.h>

namespace uitest {
namespace {

using engine::Rectangle;
using engine::Vec2;
using engine::Vec3;

struct PlacementCase {
    const char* name;
    // Anchors are fractions of the parent and the pivot is a fraction of the rectangle itself. The
    // position runs from the anchor point to the pivot; between spread anchors, that point lies at
    // the pivot's fraction of the span.
    Vec2 anchorMin, anchorMax, pivot, size, position;
    Rectangle expected; // canvas units, at the reference resolution
};

// For "top right, inset" the anchor point is (1080, 1920) and the pivot lands at (1070, 1900);
// taking off 100 × 50 gives the corner (970, 1850). For "bottom strip" the anchor point is halfway
// along the bottom edge, at 540, so a width of 1000 starts at 40.
const PlacementCase kPlacements[] = {
    {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {0, 0}, {440, 910, 200, 100}},
    {"bottom centre, raised", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {200, 200}, {0, 40}, {440, 40, 200, 200}},
    {"top right, inset", {1, 1}, {1, 1}, {1, 1}, {100, 50}, {-10, -20}, {970, 1850, 100, 50}},
    {"bottom strip", {0, 0}, {1, 0}, {0.5f, 0}, {1000, 150}, {0, 0}, {40, 0, 1000, 150}},
    {"corner pivot at centre",
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0, 0},
     {100, 100},
     {10, 10},
     {550, 970, 100, 100}},
    {"left half", {0, 0}, {0.5f, 1}, {0.5f, 0.5f}, {540, 1920}, {0, 0}, {0, 0, 540, 1920}},
};

class UiRectPlacement : public UiScene {};

TEST_F(UiRectPlacement, AnchorsPivotAndSizePlaceTheRectangleAtReferenceAndHalfSizeWindows) {
    for (const PlacementCase& c : kPlacements) {
        SCOPED_TRACE(c.name);
        // The previous case left the window at half size.
        ui().setScreenSize(kReference);
        engine::UiRect& area = rect(c.name, c.anchorMin, c.anchorMax, c.pivot, c.size, c.position);
        EXPECT_EQ(area.canvasRect(), c.expected);
        // At the reference size one unit is one pixel. Screen rectangles count y from the bottom,
        // unlike the pointer positions that windowPixel makes.
        EXPECT_EQ(area.screenRect(), c.expected);

        // A 540 × 960 window halves every pixel measure; canvas units stay the same.
        ui().setScreenSize({540, 960});
        const Rectangle half{c.expected.x * 0.5f, c.expected.y * 0.5f, c.expected.width * 0.5f,
                             c.expected.height * 0.5f};
        EXPECT_EQ(area.screenRect(), half);
        EXPECT_EQ(area.canvasRect(), c.expected);
        // The resize shifts the rectangle in window pixels, but that must not be read back as a
        // move of the element.
        EXPECT_EQ(area.anchoredPosition(), c.position);
        EXPECT_EQ(area.size(), c.size);
        engine.destroy(area.sceneObject());
    }
}

TEST_F(UiRectPlacement, ATallerWindowKeepsElementsAtTheirAnchors) {
    engine::UiRect& topRight = rect("top right", {1, 1}, {1, 1}, {1, 1}, {100, 50}, {-10, -20});
    engine::UiRect& strip = rect("strip", {0, 0}, {1, 0}, {0.5f, 0}, {1000, 150}, {0, 0});
    // Matched on width: 540 wide is a scale of 0.5, so the canvas becomes 1080 × 2400.
    ui().setScreenSize({540, 1200});
    EXPECT_EQ(canvas->size(), Vec2(1080, 2400));
    // The top edge is now at 2400, so y is 2400 - 20 - 50 = 2330. The strip hangs on the bottom
    // edge and stays where it was.
    EXPECT_EQ(topRight.canvasRect(), (Rectangle{970, 2330, 100, 50}));
    EXPECT_EQ(topRight.screenRect(), (Rectangle{485, 1165, 50, 25}));
    EXPECT_EQ(strip.canvasRect(), (Rectangle{40, 0, 1000, 150}));
}

TEST_F(UiRectPlacement, ChildrenArePlacedInTheirParentsRectangle) {
    engine::UiRect& parent = rect("panel", {0, 0}, {0, 0}, {0, 0}, {400, 400}, {100, 100});
    engine::SceneObject* panel = &parent.sceneObject();
    engine::UiRect& corner = rect("corner", {1, 1}, {1, 1}, {0.5f, 0.5f}, {50, 50}, {0, 0}, panel);
    engine::UiRect& lowerHalf =
        rect("lower half", {0, 0}, {1, 0.5f}, {0.5f, 0.5f}, {400, 200}, {0, 0}, panel);
    // The panel's top-right corner is at (500, 500), and the child's centred pivot puts its own
    // corner 25 units before that.
    EXPECT_EQ(corner.canvasRect(), (Rectangle{475, 475, 50, 50}));
    EXPECT_EQ(lowerHalf.canvasRect(), (Rectangle{100, 100, 400, 200}));

    // Growing the parent moves the anchored child and stretches the stretched one.
    parent.setSize({600, 800});
    EXPECT_EQ(corner.canvasRect(), (Rectangle{675, 875, 50, 50}));
    EXPECT_EQ(lowerHalf.canvasRect(), (Rectangle{100, 100, 600, 400}));
    // The size delta is the size beyond the span of the anchors. It was 400 - 400 = 0 at the start
    // and stays 0, which is why the child's size follows the parent.
    EXPECT_EQ(lowerHalf.sizeDelta(), Vec2(0, 0));
}

TEST_F(UiRectPlacement, WidthAndHeightAreSetOnTheirOwn) {
    engine::UiRect& strip = rect("strip", {0, 0}, {1, 0}, {0.5f, 0}, {1000, 150}, {0, 0});
    strip.setHeight(700);
    EXPECT_EQ(strip.size(), Vec2(1000, 700));
    // The anchors span 1080 units, so this width is stored as a delta of 0. The strip grows about
    // its centred pivot, which takes its left edge from 40 to 0.
    strip.setWidth(1080);
    EXPECT_EQ(strip.size(), Vec2(1080, 700));
    EXPECT_EQ(strip.sizeDelta(), Vec2(0, 700)); // the anchors already give the full width
    EXPECT_EQ(strip.canvasRect(), (Rectangle{0, 0, 1080, 700}));
}

TEST_F(UiRectPlacement, StretchToParentCoversItAndOffsetsInsetTheEdges) {
    engine::UiRect& parent = rect("panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {300, 200}, {0, 0});
    // Starts with other anchors, an off-centre pivot and an offset, all of which stretching has to
    // overcome.
    engine::UiRect& fill =
        rect("fill", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {10, 10}, {33, 44}, &parent.sceneObject());
    fill.stretchToParent();
    EXPECT_EQ(fill.canvasRect(), parent.canvasRect());
    fill.setOffsetMin({10, 20});
    fill.setOffsetMax({-30, -40});
    // The panel covers x 390 to 690 and y 860 to 1060. The offsets move the left and bottom edges
    // to 400 and 880, and the right and top edges to 660 and 1020.
    EXPECT_EQ(fill.canvasRect(), (Rectangle{400, 880, 260, 140}));
    EXPECT_EQ(fill.offsetMin(), Vec2(10, 20));
    EXPECT_EQ(fill.offsetMax(), Vec2(-30, -40));
}

TEST_F(UiRectPlacement, AMoveOfTheTransformBecomesTheAnchoredPosition) {
    engine::UiRect& coin = rect("coin", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {100, 100}, {0, 0});
    // World space under a screen-space canvas is window pixels.
    coin.transform().setPosition({540, 300, 0});
    EXPECT_EQ(coin.anchoredPosition(), Vec2(0, 300));
    // The pivot is the middle of the bottom edge, so the left edge is 540 - 50 = 490.
    EXPECT_EQ(coin.canvasRect(), (Rectangle{490, 300, 100, 100}));

    // At half size the same world position is twice as far in canvas units.
    ui().setScreenSize({540, 960});
    coin.transform().setPosition({270, 100, 0});
    // At a scale of 0.5, pixel (270, 100) is canvas point (540, 200), and the anchor point is
    // (540, 0).
    EXPECT_EQ(coin.anchoredPosition(), Vec2(0, 200));
}

TEST_F(UiRectPlacement, ScalingAnElementKeepsItAnchoredThroughAResize) {
    engine::UiRect& badge = rect("badge", {1, 1}, {1, 1}, {1, 1}, {100, 100}, {-10, -10});
    badge.transform().setLocalScale({1.3f, 1.3f, 1.3f}); // a punch in progress
    ui().setScreenSize({540, 1200});
    // The pivot stays at (1070, 2390) whatever the scale, so neither the scaling nor the resize
    // may change the anchored position.
    EXPECT_EQ(badge.anchoredPosition(), Vec2(-10, -10));
    // Scaled about its top-right pivot: 130 × 130 ending 10 units from the top-right corner.
    EXPECT_EQ(badge.canvasRect(), (Rectangle{940, 2260, 130, 130}));
}

TEST_F(UiRectPlacement, ACloneKeepsItsAnchoredPositionUnderANewParent) {
    engine::UiRect& small = rect("small", {0, 0}, {0, 0}, {0, 0}, {200, 200}, {0, 0});
    engine::UiRect& coin = rect("coin", {1, 1}, {1, 1}, {1, 1}, {20, 20}, {-5, -5}, &small.sceneObject());
    engine::UiRect& large = rect("large", {0, 0}, {0, 0}, {0, 0}, {800, 600}, {100, 100});
    engine::SceneObject& copy = engine.clone(coin.sceneObject(), &large.sceneObject());
    auto* copied = copy.getComponent<engine::UiRect>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->anchoredPosition(), Vec2(-5, -5));
    // The new parent's top-right corner is (900, 700), so the pivot lands at (895, 695). The clone
    // keeps its offset from the anchor, not its old place on the canvas.
    EXPECT_EQ(copied->canvasRect(), (Rectangle{875, 675, 20, 20}));
}

struct ScaleCase {
    const char* name;
    engine::CanvasScaler::ScaleMode mode;
    Vec2 window;
    // 0 follows the width, 1 the height, and values between blend the two.
    float match;
    float expected;
};

TEST(CanvasScaler, ScalesTheReferenceResolutionByWidthHeightOrABlend) {
    using Mode = engine::CanvasScaler::ScaleMode;
    // The blend multiplies powers of the two ratios instead of averaging them. Ratios of 0.5 and 1
    // at halfway give the square root of 0.5, about 0.707, not 0.75; ratios of 2 and 0.5 give
    // exactly 1.
    const ScaleCase cases[] = {
        {"reference", Mode::ScaleWithScreenSize, {1080, 1920}, 0, 1},
        {"half, by width", Mode::ScaleWithScreenSize, {540, 960}, 0, 0.5f},
        {"narrow, by width", Mode::ScaleWithScreenSize, {540, 1920}, 0, 0.5f},
        {"narrow, by height", Mode::ScaleWithScreenSize, {540, 1920}, 1, 1},
        {"narrow, halfway", Mode::ScaleWithScreenSize, {540, 1920}, 0.5f, 0.70710678f},
        {"wide and short cancel out", Mode::ScaleWithScreenSize, {2160, 960}, 0.5f, 1},
        {"constant pixel size", Mode::ConstantPixelSize, {540, 960}, 0, 1},
    };
    engine::Engine engine;
    // No reference resolution is set, so the cases rely on the default of 1080 × 1920.
    auto& scaler = engine.createObject("Canvas").addComponent<engine::CanvasScaler>();
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(c.name);
        scaler.setScaleMode(c.mode);
        scaler.setMatchWidthOrHeight(c.match);
        EXPECT_NEAR(scaler.scaleFactorFor(c.window), c.expected, 1e-5f);
    }
}

TEST(CanvasScaler, RefusesBadSettingsAndKeepsTheOldOnes) {
    engine::Engine engine;
    auto& scaler = engine.createObject("Canvas").addComponent<engine::CanvasScaler>();
    engine::LogCapture log;
    scaler.setReferenceResolution({0, 1920});
    scaler.setConstantScaleFactor(-1);
    scaler.setMatchWidthOrHeight(std::nanf(""));
    EXPECT_EQ(log.count(engine::LogLevel::Error), 3);
    EXPECT_EQ(scaler.referenceResolution(), Vec2(1080, 1920));
    EXPECT_EQ(scaler.constantScaleFactor(), 1);
    EXPECT_EQ(scaler.matchWidthOrHeight(), 0);
    // A number beyond the range is clamped to its end, whereas NaN above was refused.
    scaler.setMatchWidthOrHeight(3);
    EXPECT_EQ(scaler.matchWidthOrHeight(), 1);
}

TEST(WorldSpaceCanvas, IsPlacedByItsTransformAndTurnsWithIt) {
    engine::Engine engine;
    auto& tagObject = engine.createObject("NameTag");
    auto& tagRect = tagObject.addComponent<engine::UiRect>();
    auto& tag = tagObject.addComponent<engine::Canvas>();
    tag.setRenderMode(engine::Canvas::RenderMode::WorldSpace);
    tagRect.setSize({200, 50});
    tagObject.transform().setLocalPosition({0, 2, 0});
    // One canvas unit becomes 0.01 world units, so the 200 × 50 tag measures 2 × 0.5 in the world.
    tagObject.transform().setLocalScale({0.01f, 0.01f, 0.01f});
    auto& label = engine.createObject("Text", &tagObject).addComponent<engine::UiRect>();
    label.stretchToParent();

    EXPECT_EQ(tag.size(), Vec2(200, 50));
    auto corners = label.worldCorners();
    // Corner 0 is the bottom left and corner 2 the top right. Around the centre (0, 2, 0) they lie
    // 1 to each side and 0.25 below and above.
    EXPECT_EQ(corners[0], Vec3(-1, 1.75f, 0));
    EXPECT_EQ(corners[2], Vec3(1, 2.25f, 0));
    // Canvas coordinates start at the canvas's own corner and ignore its place and scale in the
    // world.
    EXPECT_EQ(label.canvasRect(), (Rectangle{0, 0, 200, 50}));

    // Turned half round to face a camera behind it, its right edge is now on the left.
    tagObject.transform().setLocalEulerAngles({0, 180, 0});
    corners = label.worldCorners();
    // Corners keep their index as the canvas turns: a half turn about y flips the sign of x and
    // leaves the heights alone.
    EXPECT_EQ(corners[0], Vec3(1, 1.75f, 0));
    EXPECT_EQ(corners[2], Vec3(-1, 2.25f, 0));
    // The world placement is left alone by the UI.
    EXPECT_EQ(tagObject.transform().localPosition(), Vec3(0, 2, 0));
}

} // namespace
} // namespace uitest
