/*
 * Checks how an image turns its size, fill settings and texture proportions into the quad that is
 * drawn. The quad has an area in local space, measured from the pivot, and a matching range of
 * texture coordinates; the draw list then maps that area to window pixels. Other tests cover the
 * setters' rules: amounts are clamped, origins must suit the fill method, and some properties can
 * be set by operation name.
 */
#include "ui_fixture.h"

#include "engine/core/log.h"
#include "engine/core/texture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace uitest {
namespace {

using engine::Image;
using engine::Rectangle;
using engine::Vec2;
using engine::Vec3;

// Spells out a rectangle as x, y, width, height for the message of a failed comparison.
std::string show(const Rectangle& r) {
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) + ", " +
           std::to_string(r.height) + ")";
}

// One set of fill settings with the quad it must give. The texture range shrinks together with the
// area, so a partial fill crops the texture instead of squeezing it.
struct FillCase {
    const char* name;
    Image::Type type;
    Image::FillMethod method;
    Image::FillOrigin origin;
    float amount;
    Rectangle area; // local space of a centred 100 × 200 image
    Vec2 uvMin, uvMax;
};

// Local y grows upwards from the centre, so the image spans -50 to 50 across and -100 to 100 up. A
// quarter from the right starts at 50 - 25 = 25 with u from 0.75; 0.4 from the top is 80 high,
// starts at 100 - 80 = 20 and has v from 0.6. An empty fill keeps its place and width but has no
// height.
const FillCase kFills[] = {
    {"simple ignores the amount",
     Image::Type::Simple,
     Image::FillMethod::Horizontal,
     Image::FillOrigin::Left,
     0.25f,
     {-50, -100, 100, 200},
     {0, 0},
     {1, 1}},
    {"from the left",
     Image::Type::Filled,
     Image::FillMethod::Horizontal,
     Image::FillOrigin::Left,
     0.25f,
     {-50, -100, 25, 200},
     {0, 0},
     {0.25f, 1}},
    {"from the right",
     Image::Type::Filled,
     Image::FillMethod::Horizontal,
     Image::FillOrigin::Right,
     0.25f,
     {25, -100, 25, 200},
     {0.75f, 0},
     {1, 1}},
    {"from the bottom",
     Image::Type::Filled,
     Image::FillMethod::Vertical,
     Image::FillOrigin::Bottom,
     0.4f,
     {-50, -100, 100, 80},
     {0, 0},
     {1, 0.4f}},
    {"from the top",
     Image::Type::Filled,
     Image::FillMethod::Vertical,
     Image::FillOrigin::Top,
     0.4f,
     {-50, 20, 100, 80},
     {0, 0.6f},
     {1, 1}},
    {"full",
     Image::Type::Filled,
     Image::FillMethod::Vertical,
     Image::FillOrigin::Bottom,
     1,
     {-50, -100, 100, 200},
     {0, 0},
     {1, 1}},
    {"empty",
     Image::Type::Filled,
     Image::FillMethod::Vertical,
     Image::FillOrigin::Bottom,
     0,
     {-50, -100, 100, 0},
     {0, 0},
     {1, 0}},
};

class ImageFill : public UiScene {};

TEST_F(ImageFill, AFilledImageCoversOnlyItsAmountFromItsOrigin) {
    Image& image = box("fill", {100, 200});
    for (const FillCase& c : kFills) {
        SCOPED_TRACE(c.name);
        image.setType(c.type);
        // The method goes before the origin, because an origin that does not fit the current
        // method is refused. The image is reused for all rows, so the previous row's method is
        // still set here.
        image.setFillMethod(c.method);
        image.setFillOrigin(c.origin);
        image.setFillAmount(c.amount);
        const Image::Quad quad = image.drawQuad();
        EXPECT_EQ(quad.area, c.area) << show(quad.area);
        EXPECT_EQ(quad.uvMin, c.uvMin);
        EXPECT_EQ(quad.uvMax, c.uvMax);
        // The covered area follows the fill too: a quarter from the left covers 25 × 200 = 5000
        // square units.
        EXPECT_FLOAT_EQ(image.coveredArea(), c.area.area());
    }
}

TEST_F(ImageFill, TheDrawnPartLandsOnTheRightWindowPixels) {
    Image& image = box("fill", {100, 200});
    image.setType(Image::Type::Filled);
    // No origin is set in this test; with the vertical method the fill is expected to grow from
    // the bottom.
    image.setFillMethod(Image::FillMethod::Vertical);
    image.setFillAmount(0.4f);
    ui().setScreenSize({540, 960});
    const auto items = ui().drawList();
    ASSERT_EQ(items.size(), 1u);
    // The image covers (245, 430)–(295, 530) in pixels; its bottom 40 % is drawn.
    EXPECT_EQ(items[0].corners[0], Vec3(245, 430, 0));
    // Corners run bottom left, top left, top right, bottom right. The full image is 100 pixels
    // high here, so 40 % ends at 430 + 40 = 470.
    EXPECT_EQ(items[0].corners[1], Vec3(245, 470, 0));
    EXPECT_EQ(items[0].corners[2], Vec3(295, 470, 0));
    EXPECT_EQ(items[0].corners[3], Vec3(295, 430, 0));
    EXPECT_EQ(items[0].uvMax, Vec2(1, 0.4f));
}

TEST_F(ImageFill, TheAmountStaysWithinZeroAndOne) {
    Image& image = box("fill", {100, 200});
    image.setFillAmount(1.7f);
    EXPECT_EQ(image.fillAmount(), 1);
    image.setFillAmount(-0.3f);
    EXPECT_EQ(image.fillAmount(), 0);
    engine::LogCapture log;
    // NaN compares false with both limits, so clamping alone would let it through. It has to be
    // reported once and must not become the amount.
    image.setFillAmount(std::nanf(""));
    EXPECT_EQ(image.fillAmount(), 0);
    EXPECT_EQ(log.count(engine::LogLevel::Error), 1);
}

TEST_F(ImageFill, TheAmountAndColourCanBeSetByName) {
    // Tween callbacks and bindings reach UI parts by operation name.
    Image& image = box("fill", {100, 200});
    // The returned flag is checked as well as the effect, so a call that finds no matching
    // operation fails here directly.
    EXPECT_TRUE(engine::callByName(image, "SetFillAmount", 0.5f));
    EXPECT_TRUE(engine::callByName(image, "SetColor", engine::Color::red()));
    EXPECT_EQ(image.fillAmount(), 0.5f);
    EXPECT_EQ(image.color(), engine::Color::red());
    auto& label = image.sceneObject().addComponent<engine::Label>();
    EXPECT_TRUE(engine::callByName(label, "SetText", "+6"));
    EXPECT_EQ(label.text(), "+6");
}

TEST_F(ImageFill, AnOriginMustFitTheFillMethod) {
    Image& image = box("fill", {100, 200});
    image.setFillMethod(Image::FillMethod::Horizontal);
    image.setFillOrigin(Image::FillOrigin::Right);
    // Capturing starts after the valid calls, so the single error belongs to the mismatched
    // origin.
    engine::LogCapture log;
    image.setFillOrigin(Image::FillOrigin::Top);
    EXPECT_EQ(log.count(engine::LogLevel::Error), 1);
    // A refused origin leaves the earlier one in place.
    EXPECT_EQ(image.fillOrigin(), Image::FillOrigin::Right);
    // Switching the method brings the origin to one that fits.
    image.setFillMethod(Image::FillMethod::Vertical);
    EXPECT_EQ(image.fillOrigin(), Image::FillOrigin::Bottom);
}

TEST_F(ImageFill, PreserveAspectFitsTheTextureInsideByThePivot) {
    struct Case {
        const char* name;
        Vec2 textureSize, rectSize, pivot;
        Rectangle area;
    };
    // The texture is scaled by the smaller of the two side ratios, and the result is placed by the
    // pivot. For 50 × 100 in 200 × 100 the ratios are 4 and 1, so it stays 50 × 100 and starts at
    // -0.5 × 50 = -25 across; with pivot (0, 0) it starts at 0. For 20 × 40 in 100 × 200 both
    // ratios are 5 and the box is filled.
    const Case cases[] = {
        {"tall texture, wide box", {50, 100}, {200, 100}, {0.5f, 0.5f}, {-25, -50, 50, 100}},
        {"wide texture, tall box", {100, 50}, {100, 200}, {0.5f, 0.5f}, {-50, -25, 100, 50}},
        {"tall texture, corner pivot", {50, 100}, {200, 100}, {0, 0}, {0, 0, 50, 100}},
        {"same proportions", {20, 40}, {100, 200}, {0.5f, 0.5f}, {-50, -100, 100, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image& image = box(c.name, c.rectSize);
        image.rect()->setPivot(c.pivot);
        image.setTexture(engine::Texture::filled(static_cast<int>(c.textureSize.x),
                                                 static_cast<int>(c.textureSize.y), engine::Color::white()));
        image.setPreserveAspect(true);
        EXPECT_EQ(image.drawQuad().area, c.area) << show(image.drawQuad().area);
        image.setPreserveAspect(false);
        // Without the option the texture is stretched over the whole box again.
        EXPECT_EQ(image.drawQuad().area.size(), c.rectSize);
    }
}

} // namespace
} // namespace uitest
