/*
 * Checks how a slider turns a value into something visible, and how a pointer position becomes a
 * value. The value is held inside the range, scaled to 0..1 and then shown by moving the anchors
 * of a fill rectangle and a handle or, when the fill carries an image of the Filled type, by
 * setting that image's amount. Results of the setters are read straight after the call, while
 * pointer input goes through the event system and gets a frame before the slider is read.
 */
#include "ui_fixture.h"

#include "engine/core/log.h"
#include "engine/ui/slider.h"

#include <gtest/gtest.h>

#include <cmath>

namespace uitest {
namespace {

using engine::Image;
using engine::Slider;
using engine::Vec2;

class SliderTest : public UiScene {
  protected:
    // A 400 × 40 bar in the middle of the canvas with a fill rectangle inside it.
    Slider& bar(engine::UiRect** fillOut = nullptr) {
        engine::Image& background = box("Bar", {400, 40});
        auto& slider = background.sceneObject().addComponent<Slider>();
        // The size equals the bar's, so with the anchors at its corners the size delta is zero.
        // The extent of the fill then follows from the anchors alone: a quarter between them is
        // exactly 100 of the 400 units.
        auto& fill = rect("Fill", {0, 0}, {1, 1}, {0.5f, 0.5f}, {400, 40}, {0, 0}, &background.sceneObject());
        fill.sceneObject().addComponent<Image>();
        slider.setFillRect(&fill);
        if (fillOut != nullptr) {
            *fillOut = &fill;
        }
        return slider;
    }
};

TEST_F(SliderTest, TheValueNeverLeavesTheRange) {
    struct Case {
        const char* name;
        float min, max;
        bool whole;
        float set, expected;
    };
    const Case cases[] = {
        {"inside", 0, 100, false, 40, 40},
        {"above", 0, 100, false, 140, 100},
        {"below", 0, 100, false, -5, 0},
        {"offset range", 10, 20, false, 25, 20},
        {"reversed limits", 100, 0, false, 150, 100},
        {"whole numbers round", 0, 10, true, 3.6f, 4},
        {"whole numbers stay inside", 0, 10, true, 10.4f, 10},
    };
    // One slider runs through all the cases, so each starts from the settings the last one left.
    // The mode and the range go in before the value, which is rounded and clamped against them.
    Slider& slider = bar();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        slider.setWholeNumbers(c.whole);
        // Limits given the wrong way round still span the same range: (100, 0) acts as 0..100, so
        // 150 ends at 100.
        slider.setRange(c.min, c.max);
        slider.setValue(c.set);
        EXPECT_FLOAT_EQ(slider.value(), c.expected);
        EXPECT_GE(slider.normalizedValue(), 0);
        EXPECT_LE(slider.normalizedValue(), 1);
    }
}

TEST_F(SliderTest, NarrowingTheRangeClampsTheValueAndNotANumberIsRefused) {
    Slider& slider = bar();
    slider.setRange(0, 100);
    slider.setValue(80);
    slider.setMaxValue(50);
    EXPECT_EQ(slider.value(), 50);
    // A new minimum pulls the value up just as the maximum pulled it down: 50 lies below 60..90
    // and becomes 60.
    slider.setRange(60, 90);
    EXPECT_EQ(slider.value(), 60);
    engine::LogCapture log;
    // NaN compares false with both limits, so comparisons alone cannot be relied on to clamp it.
    // Each setter has to refuse it with one logged error and keep the 60.
    slider.setValue(std::nanf(""));
    slider.setNormalizedValue(std::nanf(""));
    EXPECT_EQ(log.count(engine::LogLevel::Error), 2);
    EXPECT_EQ(slider.value(), 60);
}

TEST_F(SliderTest, TheFillRectangleStretchesToTheValueInEveryDirection) {
    struct Case {
        Slider::Direction direction;
        Vec2 anchorMin, anchorMax;
    };
    const Case cases[] = {
        {Slider::Direction::LeftToRight, {0, 0}, {0.25f, 1}},
        {Slider::Direction::RightToLeft, {0.75f, 0}, {1, 1}},
        {Slider::Direction::BottomToTop, {0, 0}, {1, 0.25f}},
        {Slider::Direction::TopToBottom, {0, 0.75f}, {1, 1}},
    };
    engine::UiRect* fill = nullptr;
    Slider& slider = bar(&fill);
    auto& handle = rect("Handle", {0, 0}, {0, 0}, {0.5f, 0.5f}, {20, 20}, {0, 0}, &slider.sceneObject());
    slider.setHandleRect(&handle);
    slider.setRange(0, 8);
    // 2 of 8 is 0.25, which a float holds exactly. Reversed directions measure from the far side,
    // which puts the moving edge at 1 - 0.25 = 0.75.
    slider.setValue(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.direction));
        // A change of direction has to rewrite both axes: from RightToLeft to BottomToTop, x must
        // go back from 0.75..1 to 0..1 while y shrinks to 0..0.25.
        slider.setDirection(c.direction);
        EXPECT_EQ(fill->anchorMin(), c.anchorMin);
        EXPECT_EQ(fill->anchorMax(), c.anchorMax);
        // The handle sits at the moving edge of the fill.
        const bool vertical =
            c.direction == Slider::Direction::BottomToTop || c.direction == Slider::Direction::TopToBottom;
        const bool reversed =
            c.direction == Slider::Direction::RightToLeft || c.direction == Slider::Direction::TopToBottom;
        const float edge = reversed ? 0.75f : 0.25f;
        // Along the slider both handle anchors share the edge, so the handle is not stretched
        // there; across it they run from 0 to 1.
        EXPECT_EQ(handle.anchorMin(), vertical ? Vec2(0, edge) : Vec2(edge, 0));
        EXPECT_EQ(handle.anchorMax(), vertical ? Vec2(1, edge) : Vec2(edge, 1));
    }
    // Left to right at 3/4: the fill covers the left 300 of the 400 units (bar starts at 340).
    slider.setDirection(Slider::Direction::LeftToRight);
    slider.setValue(6);
    EXPECT_EQ(fill->canvasRect(), (engine::Rectangle{340, 940, 300, 40}));
    // 20 is clamped to 8, so the fill ends with the bar.
    slider.setValue(20);
    EXPECT_EQ(fill->canvasRect(), (engine::Rectangle{340, 940, 400, 40}));
}

TEST_F(SliderTest, AFilledImageAsFillGetsTheNormalisedValueAsItsAmount) {
    // The progress display of an unlockable item: a vertical fill from the bottom, 0 to 100.
    auto& item = rect("NewItem", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {128, 128}, {0, 0});
    auto& slider = item.sceneObject().addComponent<Slider>();
    auto& fillRect =
        rect("FillImage", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 10}, {0, 0}, &item.sceneObject());
    fillRect.stretchToParent();
    auto& fill = fillRect.sceneObject().addComponent<Image>();
    // The type decides how the value is shown: with Filled the slider sets the amount and leaves
    // the anchors alone.
    fill.setType(Image::Type::Filled);
    fill.setFillMethod(Image::FillMethod::Vertical);
    slider.setInteractable(false);
    slider.setTransition(engine::Selectable::Transition::None);
    slider.setNavigation(engine::Selectable::NavigationMode::None);
    slider.setFillRect(&fillRect);
    slider.setDirection(Slider::Direction::BottomToTop);
    slider.setRange(0, 100);
    slider.setValue(0);
    EXPECT_EQ(fill.fillAmount(), 0);

    slider.setValue(40);
    EXPECT_FLOAT_EQ(fill.fillAmount(), 0.4f);
    // The area is measured from the centre pivot: the quad starts at -64 on both axes and is 0.4 ×
    // 128 = 51.2 high.
    EXPECT_EQ(fill.drawQuad().area, (engine::Rectangle{-64, -64, 128, 51.2f}));
    slider.setValue(110); // more than the maximum: full, and the value is the maximum
    EXPECT_EQ(slider.value(), slider.maxValue());
    EXPECT_EQ(fill.fillAmount(), 1);
    // The stored value is 100, not the 110 that was asked for, so the new maximum gives 100 / 200
    // = 0.5.
    slider.setMaxValue(200);
    EXPECT_FLOAT_EQ(fill.fillAmount(), 0.5f);
    // The rectangle itself stays stretched; only the amount moves.
    EXPECT_EQ(fillRect.anchorMax(), Vec2(1, 1));
}

TEST_F(SliderTest, APressableSliderFollowsThePointerAndAnUnpressableOneDoesNot) {
    engine::UiRect* fill = nullptr;
    Slider& slider = bar(&fill);
    slider.setRange(0, 100);
    slider.addValueChangedBinding(*target, "UpdateSlider");
    // The bar spans x 340..740 at y 940..980 on the canvas.
    events->pointerDown(windowPixel({440, 960}), kReference);
    // Press and move share one frame, yet each makes its own call: (440 - 340) / 400 gives 25 and
    // (640 - 340) / 400 gives 75.
    events->pointerMove(windowPixel({640, 960}), kReference);
    engine.frame(1.0f / 60);
    EXPECT_FLOAT_EQ(slider.value(), 75);
    EXPECT_EQ(target->calls,
              (std::vector<std::string>{"UpdateSlider(25.000000)", "UpdateSlider(75.000000)"}));
    // Dragging beyond the end stops at the maximum.
    events->pointerMove(windowPixel({1000, 960}), kReference);
    events->pointerUp(windowPixel({1000, 960}), kReference);
    engine.frame(1.0f / 60);
    EXPECT_EQ(slider.value(), 100);

    slider.setInteractable(false);
    // Earlier calls are dropped so that an empty list proves the tap did nothing; an interactable
    // slider would have gone to 25.
    target->calls.clear();
    tap({440, 960});
    EXPECT_EQ(slider.value(), 100);
    EXPECT_TRUE(target->calls.empty());
}

} // namespace
} // namespace uitest
