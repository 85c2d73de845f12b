// Full screen on a landscape screen of 1280 × 1024: the portrait picture in the middle with black
// bars beside it, the UI laid out for the picture alone, and presses that land where the buttons
// are drawn. The screen is an off-screen target of that size (Xvfb has no window manager to make
// a window fill the screen); the window only lends its GL context.
#include "app/program.h"
#include "app/test_scene.h"
#include "engine/core/engine.h"
#include "engine/render/gl/draw_area.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/gl/screenshot.h"
#include "engine/render/gl/shader.h"
#include "engine/render/gl/window.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using engine::Color;
using engine::gl::DrawArea;
using engine::gl::InputEvent;
using engine::gl::InputKind;

class Clicks : public engine::ComponentOf<Clicks> {
  public:
    int count = 0;
    void Clicked() { ++count; }
    const engine::MethodTable& methods() const override {
        static const engine::MethodTable table =
            engine::MethodTable::of<Clicks>().add("Clicked", &Clicks::Clicked);
        return table;
    }
};

class LandscapeScreenTest : public testing::Test {
  protected:
    void SetUp() override {
        engine::gl::WindowSettings settings;
        settings.vsync = false;
        std::string error;
        window_ = engine::gl::Window::open(settings, error);
        ASSERT_NE(window_, nullptr) << error;
        renderer_ = std::make_unique<engine::gl::GlRenderer>();
        ASSERT_TRUE(renderer_->ready()) << renderer_->error();
        screen_ = engine::gl::makeOffscreenTarget(kScreen.width, kScreen.height);
        ASSERT_TRUE(screen_.complete);
        area_ = engine::gl::fitShape(kScreen, {540, 960});
        engine_.registerScene(0, "TestScene", [](engine::Engine& e) { modedash::buildTestScene(e); });
        engine_.loadScene(0);
        engine_.system<engine::UiSystem>().setScreenSize(
            {static_cast<float>(area_.size.width), static_cast<float>(area_.size.height)});
    }

    engine::gl::RgbaImage shoot() {
        engine_.frame(1.0f / 60);
        renderer_->renderInto(engine_, kScreen, engine::gl::framebufferRect(area_, kScreen, kScreen),
                              area_.size, screen_.framebuffer.get());
        glBindFramebuffer(GL_FRAMEBUFFER, screen_.framebuffer.get());
        engine::gl::RgbaImage image = engine::gl::readFramebuffer(kScreen.width, kScreen.height);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return image;
    }

    // A point of a UI rectangle, by fractions from its bottom-left corner, in window pixels.
    engine::Vec2 windowPoint(const engine::UiRect& rect, float fx, float fy) const {
        const engine::Rectangle r = rect.screenRect();
        return {static_cast<float>(area_.x) + r.x + r.width * fx,
                static_cast<float>(area_.y + area_.size.height) - (r.y + r.height * fy)};
    }

    static constexpr engine::gl::PixelSize kScreen{1280, 1024};

    engine::Engine engine_;
    std::unique_ptr<engine::gl::Window> window_;
    engine::gl::OffscreenTarget screen_;
    std::unique_ptr<engine::gl::GlRenderer> renderer_;
    DrawArea area_;
};

TEST_F(LandscapeScreenTest, ThePortraitPictureHasBarsBesideItAndItsUiInside) {
    const engine::gl::RgbaImage image = shoot();
    EXPECT_EQ(area_.x, 352);
    EXPECT_EQ(area_.size.width, 576);
    EXPECT_EQ(area_.size.height, kScreen.height);

    // The bars are black from top to bottom.
    for (int y = 0; y < image.height; y += 37) {
        for (const int x : {0, area_.x / 2, area_.x - 2, area_.x + area_.size.width + 1, image.width - 1}) {
            const Color c = image.at(x, y);
            EXPECT_LT(c.r + c.g + c.b, 0.01f) << x << ", " << y << ": " << engine::toString(c);
        }
    }
    // The box stands in the middle of the picture, as in a window of its own.
    const Color centre = image.at(area_.x + area_.size.width / 2, area_.size.height / 2);
    EXPECT_GT(centre.r, 0.5f) << engine::toString(centre);
    EXPECT_LT(centre.g, 0.25f) << engine::toString(centre);

    // The half-filled image is drawn where the UI, laid out for the picture, puts it.
    auto* fill = engine_.findObject(modedash::test_scene::kFilledImage);
    ASSERT_NE(fill, nullptr);
    const engine::UiRect& rect = *fill->getComponent<engine::UiRect>();
    EXPECT_LE(rect.screenRect().width, static_cast<float>(area_.size.width));
    const Color filled(1.0f, 0.85f, 0.0f);
    for (const float fx : {0.1f, 0.3f, 0.45f}) {
        const engine::Vec2 p = windowPoint(rect, fx, 0.5f);
        const Color seen = image.at(static_cast<int>(p.x), static_cast<int>(p.y));
        EXPECT_NEAR(seen.r, filled.r, 0.03f) << fx << ": " << engine::toString(seen);
        EXPECT_NEAR(seen.g, filled.g, 0.03f) << fx << ": " << engine::toString(seen);
        EXPECT_NEAR(seen.b, filled.b, 0.03f) << fx << ": " << engine::toString(seen);
    }
}

TEST_F(LandscapeScreenTest, APressWhereAButtonIsDrawnPressesItAndOneOnABarDoesNot) {
    engine::SceneObject* canvas = engine_.findObject(modedash::test_scene::kCanvas);
    ASSERT_NE(canvas, nullptr);
    engine::SceneObject& holder = engine_.createObject("Button", canvas);
    auto& rect = holder.addComponent<engine::UiRect>();
    rect.setAnchors({0, 0.5f}, {0, 0.5f}); // at the picture's left edge
    rect.setPivot({0, 0.5f});
    rect.setSize({200, 200});
    holder.addComponent<engine::Image>();
    auto& button = holder.addComponent<engine::Button>();
    auto& clicks = engine_.createObject("Clicks").addComponent<Clicks>();
    button.addClickBinding(clicks, "Clicked");
    shoot();

    const auto tap = [&](engine::Vec2 at) {
        for (const InputKind kind : {InputKind::PointerDown, InputKind::PointerUp}) {
            InputEvent event;
            event.kind = kind;
            event.pointer = engine::gl::kMousePointer;
            event.position = at;
            modedash::deliverInput(engine_, event, area_);
        }
        engine_.frame(1.0f / 60);
    };
    const engine::Vec2 onButton = windowPoint(rect, 0.5f, 0.5f);
    tap({onButton.x - static_cast<float>(area_.x) + 1, onButton.y}); // where it would be without the bars
    EXPECT_EQ(clicks.count, 0);
    tap(onButton);
    EXPECT_EQ(clicks.count, 1);
}

} // namespace
