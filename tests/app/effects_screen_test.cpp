// The level scene's effects in a real window (under Xvfb in the test run): a hill given its own
// fog colour looks different from its neighbours, a splash colours the water it lies on, and
// developer mode draws its overlay. Each frame is also written to PNG in screen-test-output/.
#include "content/course/course_scenery.h"
#include "content/level/assets_folder.h"
#include "content/scene/level_scene.h"
#include "engine/core/engine.h"
#include "engine/platform/display.h"
#include "engine/render/camera.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/gl/screenshot.h"
#include "engine/render/gl/shader.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_system.h"
#include "game/camera/camera_follow.h"
#include "game/fog/object_fog_controller.h"
#include "game/level/game_handler.h"
#include "game/obstacles/splash.h"
#include "tests/app/screen_window.h"
#include "utilities/developer_options.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using engine::Color;
using engine::Vec3;
using engine::gl::RgbaImage;

// Loads the level scene into a fresh engine for each test, changes one effect and compares pixels
// between frames drawn before and after the change. The window and renderer are opened once and
// shared by all the tests, while the engine belongs to a single test. A test calls load first,
// then holds the camera still where it needs to follow one world point, shoots the frames and
// reads colours back from them. The checks use differences and margins, not exact colours.
constexpr int kWidth = 540;
constexpr int kHeight = 960;

// Channels are signed ints so that a difference such as r - g can go below zero.
struct Rgb {
    int r = 0, g = 0, b = 0;
};

class EffectsScreenTest : public testing::Test {
  protected:
    static void SetUpTestSuite() { openScreenWindow(kWidth, kHeight, window_, renderer_); }
    // The renderer goes before the window, because whatever it frees in GL needs the window's
    // context to be alive still.
    static void TearDownTestSuite() {
        delete renderer_;
        renderer_ = nullptr;
        delete window_;
        window_ = nullptr;
    }

    // The level scene on a given 0-based level, a few frames in.
    void load(int level) {
        ASSERT_NE(window_, nullptr);
        engine::setPrefs(nullptr);
        engine_ = std::make_unique<engine::Engine>();
        content::SceneOptions options;
        options.assetsFolder = content::assetsDirectory();
        options.fixedLevel = level;
        const auto registered = content::registerLevelScene(*engine_, options);
        ASSERT_TRUE(registered) << registered.error;
        engine_->loadScene(registered.value->buildIndex);
        engine_->system<engine::UiSystem>().setScreenSize({kWidth, kHeight});
        engine_->runFrames(3, 1.0f / 60);
    }

    // One frame, drawn and written to screen-test-output/<name>.png.
    RgbaImage shoot(const std::string& name) {
        // The engine steps before the drawing, so a value set by a test has had one update by the
        // time it is seen.
        engine_->frame(1.0f / 60);
        const engine::platform::PixelSize size = window_->drawableSize();
        renderer_->render(*engine_, size, window_->windowSize());
        RgbaImage frame = engine::gl::readFramebuffer(size.width, size.height);
        window_->present();
        std::string error;
        const auto path = screenTestOutput() / (name + ".png");
        // A non-fatal check, since gtest's ASSERT macros can only return from void functions and
        // this one returns the image.
        EXPECT_TRUE(engine::gl::writePng(path.string(), frame, error)) << error;
        return frame;
    }

    // Projects the point through the camera as it stands now, not as it stood when the image was
    // shot, so the camera must not move between the shot and the reading.
    Rgb at(const RgbaImage& image, Vec3 world) const {
        engine::Camera* camera = engine::Camera::main(*engine_);
        const Vec3 viewport = camera->worldToViewportPoint(world, static_cast<float>(kWidth) / kHeight);
        const int x = std::clamp(static_cast<int>(viewport.x * kWidth), 0, kWidth - 1);
        // Viewport y grows upwards and image rows grow downwards, hence 1 - y. Viewport (0.5,
        // 0.25) gives column 270 and row 720. A point outside the picture is clamped and reads the
        // nearest edge pixel.
        const int y = std::clamp(static_cast<int>((1 - viewport.y) * kHeight), 0, kHeight - 1);
        const size_t i =
            (static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4;
        return {image.pixels[i], image.pixels[i + 1], image.pixels[i + 2]};
    }

    // Holds the camera still at a place of our choosing.
    void placeCamera(Vec3 position, Vec3 lookAt) {
        engine::Camera* camera = engine::Camera::main(*engine_);
        // Left enabled, the follow component could move the camera again in the next frame.
        camera->sceneObject().getComponent<CameraFollow>()->setEnabled(false);
        camera->transform().setPosition(position);
        // Comes after setPosition because the direction depends on where the camera stands.
        camera->transform().lookAt(lookAt);
    }

    static inline engine::platform::Display* window_ = nullptr;
    static inline engine::gl::GlRenderer* renderer_ = nullptr;
    std::unique_ptr<engine::Engine> engine_;
};

TEST_F(EffectsScreenTest, AHillWithItsOwnFogColourLooksDifferentFromItsNeighbours) {
    load(0);
    const auto hills = engine_->each<ObjectFogController>().toVector();
    ASSERT_GE(hills.size(), 4u);
    // The hills of the near row on the left, nearest the start first.
    std::vector<ObjectFogController*> left;
    for (ObjectFogController* hill : hills) {
        const Vec3 p = hill->transform().position();
        if (p.x < 0 && p.x > -90 && p.z > 10) {
            left.push_back(hill);
        }
    }
    // One hill is recoloured and the next serves as the unchanged comparison.
    ASSERT_GE(left.size(), 2u);
    std::sort(left.begin(), left.end(),
              [](auto* a, auto* b) { return a->transform().position().z < b->transform().position().z; });
    placeCamera({-20, 8, left[0]->transform().position().z - 10},
                left[0]->transform().position() + Vec3{-10, 0, 40});
    // These hills lie at negative x, so adding 0.7 of the x scale moves the point towards the
    // middle of the course: a scale of 20 shifts it by 14.
    const Vec3 foot0 =
        left[0]->transform().position() + Vec3{left[0]->transform().localScale().x * 0.7f, 3, 0};
    const Vec3 foot1 =
        left[1]->transform().position() + Vec3{left[1]->transform().localScale().x * 0.7f, 3, 0};
    const RgbaImage before = shoot("fog-before");
    left[0]->fogColor = Color(1, 0.1f, 0.1f, 1);
    shoot("fog-red"); // the block is written in this frame, drawn in the next
    const RgbaImage after = shoot("fog-red");
    const Rgb was = at(before, foot0);
    const Rgb now = at(after, foot0);
    // Comparing red minus green cancels a change in brightness alone. If it was -30 before, it
    // must now be above 10.
    EXPECT_GT(now.r - now.g, was.r - was.g + 40) << "the fogged foot of the hill turned red";
    const Rgb neighbourWas = at(before, foot1);
    const Rgb neighbourNow = at(after, foot1);
    EXPECT_NEAR(neighbourNow.r, neighbourWas.r, 3);
    EXPECT_NEAR(neighbourNow.g, neighbourWas.g, 3);
}

TEST_F(EffectsScreenTest, ASplashColoursTheWaterUnderIt) {
    load(1); // level 2 begins with water
    Splash* splash = engine_->first<Splash>();
    ASSERT_NE(splash, nullptr);
    const Vec3 water = splash->transform().position() - Vec3{0, 0.6f, 0};
    // Nine up and nine back looks down at 45 degrees, with the water point in the centre of the
    // picture.
    placeCamera(water + Vec3{0, 9, -9}, water);
    const RgbaImage before = shoot("splash-before");
    splash->MainColor = Color(1, 0.15f, 0.3f, 1);
    // A single plain white texture leaves MainColor to decide the colour of the decal.
    splash->m_Texture = {engine::Texture::filled(8, 8, Color::white())};
    splash->GetStart();
    const RgbaImage after = shoot("splash-on-water");
    const Rgb was = at(before, water);
    const Rgb now = at(after, water);
    // Also leaves room for the next check: from 149, red has to pass 209, still below 255.
    EXPECT_LT(was.r, 150) << "the water is blue";
    EXPECT_GT(now.r, was.r + 60) << "the decal lies on the water";
}

TEST_F(EffectsScreenTest, DeveloperModeDrawsItsOverlay) {
    // Set on the class, not on an object of the scene, so it can be given before the scene exists
    // and is replaced at the end of the test.
    ORLAMO::DeveloperOptions::SetPassword("screen-test-key");
    load(3);
    auto* options = engine_->first<ORLAMO::DeveloperOptions>();
    ASSERT_NE(options, nullptr);
    const RgbaImage before = shoot("developer-off");
    options->_loginPanel->setActive(true);
    options->_passwordInputField->setText("screen-test-key");
    options->OnLoginButtonClick();
    engine::SceneObject* panel = engine_->findObject("HudCanvas")->findChild("DeveloperOverlay");
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->activeSelf());
    panel->findChild("Cones")->getComponent<engine::Button>()->click();
    engine_->first<GameHandler>()->OnStart();
    // 900 frames at 60 a second are 15 seconds of game time.
    engine_->runFrames(900, 1.0f / 60); // the runners spread out over the first section
    const RgbaImage after = shoot("developer-overlay");
    // The stats card darkens the sky at the top-left of the screen.
    const size_t i = (static_cast<size_t>(kHeight * 0.3f) * kWidth + kWidth / 8) * 4;
    // Blue must fall by more than 30: from 200 to 169 or less.
    EXPECT_LT(after.pixels[i + 2] + 30, before.pixels[i + 2]);
    ORLAMO::DeveloperOptions::SetPassword({});
}

} // namespace
