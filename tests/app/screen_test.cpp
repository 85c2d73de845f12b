// Renders the program's test scene in a real window (under Xvfb in the test run), writes each
// frame to PNG, reads the PNG back and checks its pixels.
#include "app/program.h"
#include "app/test_scene.h"
#include "engine/core/engine.h"
#include "engine/core/texture.h"
#include "engine/platform/display.h"
#include "engine/platform/draw_area.h"
#include "engine/render/camera.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/gl/screenshot.h"
#include "engine/render/gl/shader.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/model_view.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "tests/app/screen_window.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <stb_image.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace scene = modedash::test_scene;
using engine::Color;
using engine::Vec2;
using engine::Vec3;
using engine::gl::RgbaImage;

constexpr int kWidth = 540;
constexpr int kHeight = 960;

struct Pixel {
    int x = 0, y = 0; // column, row from the top
};

bool near(Color a, Color b, float tolerance) {
    return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance &&
           std::fabs(a.b - b.b) <= tolerance;
}

// One window serves every suite of this program: SDL's video does not always come back when a
// window is closed and another opened in the same process.
class ScreenTest : public testing::Test {
  public:
    static void closeWindow() {
        delete renderer_;
        renderer_ = nullptr;
        delete window_;
        window_ = nullptr;
    }

  protected:
    static void SetUpTestSuite() {
        if (window_ != nullptr) {
            return;
        }
        openScreenWindow(kWidth, kHeight, window_, renderer_);
    }

    void SetUp() override {
        ASSERT_NE(window_, nullptr);
        engine_ = std::make_unique<engine::Engine>();
        engine_->registerScene(0, "TestScene", [](engine::Engine& e) { modedash::buildTestScene(e); });
        engine_->loadScene(0);
        engine_->system<engine::UiSystem>().setScreenSize({kWidth, kHeight});
    }

    // One frame of the engine, drawn, written to PNG and read back from the file.
    RgbaImage shoot(const std::string& name) {
        engine_->frame(1.0f / 60);
        const engine::platform::PixelSize size = window_->drawableSize();
        EXPECT_EQ(size.width, kWidth);
        EXPECT_EQ(size.height, kHeight);
        renderer_->render(*engine_, size, window_->windowSize());
        const RgbaImage frame = engine::gl::readFramebuffer(size.width, size.height);
        window_->present();
        const std::string path = (screenTestOutput() / (name + ".png")).string();
        std::string error;
        EXPECT_TRUE(engine::gl::writePng(path, frame, error)) << error;
        int width = 0, height = 0, channels = 0;
        unsigned char* loaded = stbi_load(path.c_str(), &width, &height, &channels, 4);
        RgbaImage image;
        if (loaded == nullptr) {
            ADD_FAILURE() << "cannot read back " << path;
            return image;
        }
        image.width = width;
        image.height = height;
        image.pixels.assign(loaded, loaded + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
        stbi_image_free(loaded);
        return image;
    }

    // Where a world point lands in the picture.
    Pixel pixelOf(Vec3 world) const {
        engine::Camera* camera = engine::Camera::main(*engine_);
        const Vec3 viewport = camera->worldToViewportPoint(world, static_cast<float>(kWidth) / kHeight);
        return {static_cast<int>(viewport.x * kWidth), static_cast<int>((1 - viewport.y) * kHeight)};
    }
    // A point of a UI rectangle, by fractions from its bottom-left corner.
    Pixel pixelOf(const engine::UiRect& rect, float fx, float fy) const {
        const engine::Rectangle r = rect.screenRect();
        return {static_cast<int>(r.x + r.width * fx), static_cast<int>(kHeight - (r.y + r.height * fy))};
    }

    engine::SceneObject& object(std::string_view name) const {
        engine::SceneObject* found = engine_->findObject(name);
        if (found == nullptr) {
            throw std::runtime_error("no object " + std::string(name));
        }
        return *found;
    }
    template <typename T> T& component(std::string_view name) const {
        return *object(name).getComponent<T>();
    }

    static Color at(const RgbaImage& image, Pixel p) { return image.at(p.x, p.y); }

    static engine::platform::Display* window_;
    static engine::gl::GlRenderer* renderer_;
    std::unique_ptr<engine::Engine> engine_;
};

engine::platform::Display* ScreenTest::window_ = nullptr;
engine::gl::GlRenderer* ScreenTest::renderer_ = nullptr;

class ClosesTheWindow : public testing::Environment {
  public:
    void TearDown() override { ScreenTest::closeWindow(); }
};
const testing::Environment* const kClosesTheWindow = testing::AddGlobalTestEnvironment(new ClosesTheWindow);

TEST_F(ScreenTest, TheBoxStandsOnThePlaneInItsColour) {
    const RgbaImage image = shoot("box");
    // The centre of the picture is the box: red, lit.
    const Color centre = at(image, {kWidth / 2, kHeight / 2});
    EXPECT_GT(centre.r, 0.5f) << engine::toString(centre);
    EXPECT_LT(centre.g, 0.25f) << engine::toString(centre);
    EXPECT_LT(centre.b, 0.25f) << engine::toString(centre);
    // In front of it the ground plane shows green (its faces point the right way).
    const Color ground = at(image, pixelOf({0, 0, -4}));
    EXPECT_GT(ground.g, ground.r + 0.2f) << engine::toString(ground);
    EXPECT_GT(ground.g, ground.b + 0.2f) << engine::toString(ground);
    EXPECT_EQ(renderer_->stats().meshes, 5);
}

TEST_F(ScreenTest, AMeshShowsItsMaterialTextureTiledByTheTextureScale) {
    // A black-and-white checker on the ground: count the changes along a line across it.
    auto& ground = component<engine::MeshRenderer>(scene::kGround);
    ground.sharedMaterial()->setColor(Color::white());
    ground.sharedMaterial()->setMainTexture(engine::Texture::checker(64, 2, Color::black(), Color::white()));
    const auto changes = [&](const RgbaImage& image) {
        int count = 0;
        bool previous = false;
        for (int i = 0; i <= 300; ++i) {
            const Color c = at(image, pixelOf({-1.5f + 3.0f * static_cast<float>(i) / 300, 0, -4}));
            const bool bright = c.r > 0.5f;
            count += i > 0 && bright != previous ? 1 : 0;
            previous = bright;
        }
        return count;
    };
    const int once = changes(shoot("ground-checker"));
    ground.sharedMaterial()->setTextureScale(engine::kMainTextureProperty, {40, 40});
    const int tiled = changes(shoot("ground-checker-tiled"));
    // The 30-unit plane has two cells across at scale 1; at scale 40 a cell is 0.375 units.
    EXPECT_LE(once, 1);
    EXPECT_GE(tiled, 6);
}

TEST_F(ScreenTest, AFarFineCheckerFadesToItsAverageThroughItsMipmaps) {
    // Cells of two texels, tiled 40 times: in the distance many cells fall on one pixel, and the
    // smaller levels (made before upload) give their average. A level missing or wrong would
    // leave the texture black or flickering in black and white there.
    auto& ground = component<engine::MeshRenderer>(scene::kGround);
    ground.sharedMaterial()->setColor(Color::white());
    ground.sharedMaterial()->setMainTexture(engine::Texture::checker(64, 32, Color::black(), Color::white()));
    ground.sharedMaterial()->setTextureScale(engine::kMainTextureProperty, {40, 40});
    for (const std::string_view name :
         {scene::kBox, scene::kLeftPillar, scene::kRightPillar, scene::kOrbiter}) {
        object(name).setActive(false); // nothing in front of the far ground
    }
    const RgbaImage image = shoot("ground-fine-checker");
    int samples = 0;
    for (float x = -3; x <= 3; x += 0.5f) {
        for (float z = 9; z <= 14; z += 1) {
            const Color far = at(image, pixelOf({x, 0, z}));
            EXPECT_GT(far.r, 0.25f) << "at " << x << ", " << z << ": " << engine::toString(far);
            EXPECT_LT(far.r, 0.75f) << "at " << x << ", " << z << ": " << engine::toString(far);
            ++samples;
        }
    }
    EXPECT_EQ(samples, 13 * 6);
}

TEST_F(ScreenTest, ATextureIsUploadedWhenFirstDrawnNotWhenMade) {
    shoot("before-new-texture");
    const engine::gl::GpuMemory before = renderer_->gpuMemory();
    auto& box = component<engine::MeshRenderer>(scene::kBox);
    const engine::TextureHandle stripes = engine::Texture::checker(32, 4, Color::white(), Color::black());
    box.sharedMaterial()->setMainTexture(stripes);
    box.sceneObject().setActive(false);
    shoot("new-texture-hidden");
    EXPECT_EQ(renderer_->gpuMemory().textures, before.textures) << "a hidden renderer's texture waits";
    box.sceneObject().setActive(true);
    shoot("new-texture-shown");
    const engine::gl::GpuMemory after = renderer_->gpuMemory();
    EXPECT_EQ(after.textures, before.textures + 1);
    // 32 x 32 RGBA with its five smaller levels.
    EXPECT_EQ(after.textureBytes - before.textureBytes, (1024u + 256 + 64 + 16 + 4 + 1) * 4);
}

TEST_F(ScreenTest, TheLabelDrawsTextPixelsInsideItsRectangle) {
    const auto whitePixels = [this](const RgbaImage& image) {
        const engine::UiRect& rect = component<engine::UiRect>(scene::kLabel);
        const Pixel from = pixelOf(rect, 0, 1);
        const Pixel to = pixelOf(rect, 1, 0);
        int count = 0;
        for (int y = from.y; y < to.y; ++y) {
            for (int x = from.x; x < to.x; ++x) {
                const Color c = image.at(x, y);
                count += c.r > 0.9f && c.g > 0.9f && c.b > 0.9f ? 1 : 0;
            }
        }
        return count;
    };
    const int withText = whitePixels(shoot("label"));
    EXPECT_GT(withText, 500);
    component<engine::Label>(scene::kLabel).setText("M");
    const int oneLetter = whitePixels(shoot("label-one-letter"));
    EXPECT_GT(oneLetter, 50);
    EXPECT_LT(oneLetter, withText / 4);
    component<engine::Label>(scene::kLabel).setText("");
    EXPECT_EQ(whitePixels(shoot("label-empty")), 0);
}

TEST_F(ScreenTest, TextOfManySizesStaysTheSameAsTheTextPageFillsAndIsLaidOutAgain) {
    // More sizes than the renderer keeps and than one text page holds: sizes are dropped, the
    // page is laid out again and big ones are drawn alone; a size drawn again looks as before.
    auto& label = component<engine::Label>(scene::kLabel);
    label.setText("Mg");
    const engine::UiRect& rect = component<engine::UiRect>(scene::kLabel);
    const auto textArea = [&](const RgbaImage& image) {
        std::vector<Color> area;
        const Pixel from = pixelOf(rect, 0, 1);
        const Pixel to = pixelOf(rect, 1, 0);
        for (int y = from.y; y < to.y; ++y) {
            for (int x = from.x; x < to.x; ++x) {
                area.push_back(image.at(x, y));
            }
        }
        return area;
    };
    const auto differing = [](const std::vector<Color>& a, const std::vector<Color>& b) {
        int count = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
            count += near(a[i], b[i], 0.5f / 255) ? 0 : 1;
        }
        return count;
    };
    label.setFontSize(20);
    const std::vector<Color> first = textArea(shoot("text-sizes-first"));
    for (int size = 30; size <= 150; size += 8) {
        label.setFontSize(static_cast<float>(size));
        const std::vector<Color> shot = textArea(shoot("text-sizes-" + std::to_string(size)));
        EXPECT_GT(differing(shot, first), 50) << size << ": the text shows at its size";
    }
    label.setFontSize(20);
    EXPECT_EQ(differing(textArea(shoot("text-sizes-again")), first), 0);
}

TEST_F(ScreenTest, TheFilledImageCoversItsRectangleAsFilled) {
    const Color fill(1.0f, 0.85f, 0.0f);
    const Color frame(0.1f, 0.1f, 0.15f);
    auto& image = component<engine::Image>(scene::kFilledImage);
    const engine::UiRect& rect = component<engine::UiRect>(scene::kFilledImage);
    for (float amount : {0.5f, 0.2f, 0.85f, 1.0f}) {
        image.setFillAmount(amount);
        const RgbaImage picture = shoot("fill-" + std::to_string(static_cast<int>(amount * 100)));
        for (float fx = 0.03f; fx < 1.0f; fx += 0.05f) {
            if (std::fabs(fx - amount) < 0.02f) {
                continue; // the edge pixel itself
            }
            const Color seen = at(picture, pixelOf(rect, fx, 0.5f));
            const Color expected = fx < amount ? fill : frame;
            EXPECT_TRUE(near(seen, expected, 0.03f))
                << "amount " << amount << " at " << fx << ": " << engine::toString(seen);
        }
    }
}

TEST_F(ScreenTest, AnImageShowsItsTextureTheRightWayUpAndCutByTheFill) {
    // Red over blue, made with one sample a pixel so the halves stay exact.
    const auto split = engine::Texture::fromFunction(
        8, 8, [](float, float v) { return v > 0.5f ? Color(1, 0, 0) : Color(0, 0, 1); });
    split->wrap = engine::TextureWrap::Clamp;
    auto& image = component<engine::Image>(scene::kFilledImage);
    image.setColor(Color::white());
    image.setTexture(split);
    image.setFillAmount(1);
    const engine::UiRect& rect = component<engine::UiRect>(scene::kFilledImage);
    const RgbaImage whole = shoot("texture-whole");
    EXPECT_TRUE(near(at(whole, pixelOf(rect, 0.5f, 0.85f)), Color(1, 0, 0), 0.03f))
        << engine::toString(at(whole, pixelOf(rect, 0.5f, 0.85f)));
    EXPECT_TRUE(near(at(whole, pixelOf(rect, 0.5f, 0.15f)), Color(0, 0, 1), 0.03f))
        << engine::toString(at(whole, pixelOf(rect, 0.5f, 0.15f)));

    // A vertical fill from the bottom shows the bottom half of the texture where it has grown.
    image.setFillMethod(engine::Image::FillMethod::Vertical);
    image.setFillAmount(0.4f);
    const RgbaImage half = shoot("texture-fill");
    EXPECT_TRUE(near(at(half, pixelOf(rect, 0.5f, 0.2f)), Color(0, 0, 1), 0.03f))
        << engine::toString(at(half, pixelOf(rect, 0.5f, 0.2f)));
    EXPECT_TRUE(near(at(half, pixelOf(rect, 0.5f, 0.8f)), Color(0.1f, 0.1f, 0.15f), 0.03f))
        << engine::toString(at(half, pixelOf(rect, 0.5f, 0.8f)));
}

TEST_F(ScreenTest, AFogColourOnOneRendererChangesOnlyThatRenderer) {
    const Pixel left = pixelOf({-2.4f, 0.3f, 0.5f});
    const Pixel right = pixelOf({2.4f, 0.3f, 0.5f});
    const Pixel box = {kWidth / 2, kHeight / 2};
    shoot("fog-warm"); // from the second frame on, the orbiter casts its shadow and the fountain sprays
    const RgbaImage before = shoot("fog-before");
    const int draws = renderer_->stats().drawCalls;

    auto& leftRenderer = component<engine::MeshRenderer>(scene::kLeftPillar);
    engine::PropertyBlock block;
    leftRenderer.getPropertyBlock(block);
    block.setColor("_FogColor", Color(0, 0, 1, 1));
    leftRenderer.setPropertyBlock(block);
    const RgbaImage after = shoot("fog-left-blue");
    EXPECT_EQ(renderer_->stats().drawCalls, draws) << "the pillars still draw together";

    EXPECT_GT(at(after, left).b, at(before, left).b + 0.15f) << engine::toString(at(after, left));
    EXPECT_LT(at(after, left).r, at(before, left).r - 0.15f) << engine::toString(at(after, left));
    EXPECT_TRUE(near(at(after, right), at(before, right), 2.5f / 255)) << engine::toString(at(after, right));
    EXPECT_TRUE(near(at(after, box), at(before, box), 2.5f / 255));
    // The material was never touched, and removing the override restores the look.
    EXPECT_EQ(leftRenderer.sharedMaterial(),
              component<engine::MeshRenderer>(scene::kRightPillar).sharedMaterial());
    leftRenderer.setPropertyBlock(engine::PropertyBlock{});
    EXPECT_TRUE(near(at(shoot("fog-restored"), left), at(before, left), 2.5f / 255));

    // A change to the shared material shows on both pillars.
    leftRenderer.sharedMaterial()->setColor("_FogColor", Color(1, 0, 0, 1));
    const RgbaImage shared = shoot("fog-shared-red");
    EXPECT_GT(at(shared, left).r, at(before, left).r + 0.1f);
    EXPECT_GT(at(shared, right).r, at(before, right).r + 0.1f);
}

TEST_F(ScreenTest, MoreFogsThanOneTablePageHoldsEachShowOnItsOwnObject) {
    // 80 small cubes of one mesh and material, each fully in a fog colour of its own: more fogs
    // than a page of the fog table holds, so the cubes take two pages and two draws.
    const engine::MeshHandle cube = engine::Mesh::box();
    const auto material = engine::Material::make("Unlit");
    std::vector<std::pair<engine::MeshRenderer*, Color>> cubes;
    for (int i = 0; i < 80; ++i) {
        engine::SceneObject& object = engine_->createObject("Fogged " + std::to_string(i));
        const int column = i % 20;
        const int row = i / 20;
        const int shade = i / 4 % 5;
        object.transform().setPosition(
            {-1.9f + 0.2f * static_cast<float>(column), 0.9f + 0.2f * static_cast<float>(row), -3});
        object.transform().setLocalScale(Vec3(0.12f, 0.12f, 0.12f));
        auto& renderer = object.addComponent<engine::MeshRenderer>(cube, material);
        const Color fog(static_cast<float>(i % 4) / 3, static_cast<float>(shade) / 4,
                        static_cast<float>(row) / 3, 1);
        engine::PropertyBlock block;
        block.setColor("_FogColor", fog);
        block.setFloat("_FogRelativeWorldOrLocal", 1);
        block.setFloat("_FogMin", 5); // the cubes stand below it: wholly in the fog
        block.setFloat("_FogMax", 10 + 0.001f * static_cast<float>(i));
        renderer.setPropertyBlock(block);
        cubes.emplace_back(&renderer, fog);
    }
    shoot("fogs-warm");
    const RgbaImage image = shoot("fogs");
    for (const auto& [renderer, fog] : cubes) {
        const Color seen = at(image, pixelOf(renderer->transform().position()));
        EXPECT_TRUE(near(seen, fog, 3.0f / 255))
            << engine::toString(seen) << " for " << engine::toString(fog);
    }
    // One fog for all: one page, one draw.
    const int withTwoPages = renderer_->stats().drawCalls;
    engine::PropertyBlock shared;
    cubes.front().first->getPropertyBlock(shared);
    for (auto& [renderer, fog] : cubes) {
        renderer->setPropertyBlock(shared);
    }
    shoot("fogs-one");
    EXPECT_EQ(renderer_->stats().drawCalls, withTwoPages - 1);
}

TEST_F(ScreenTest, EmissionShowsOnAnOtherwisePlainRendererAndFogOfNoAlphaChangesNothing) {
    // A renderer without fog or emission is drawn by a plainer program than one with either: the
    // two must agree where they both could draw it, and the right one must be picked.
    const Pixel left = pixelOf({-2.4f, 0.3f, 0.5f});
    auto& leftRenderer = component<engine::MeshRenderer>(scene::kLeftPillar);
    leftRenderer.sharedMaterial()->setColor("_FogColor", Color(0, 0, 0, 0));
    engine::PropertyBlock dark;
    dark.setColor("_Color", Color(0.2f, 0.2f, 0.2f, 1));
    leftRenderer.setPropertyBlock(dark);
    const RgbaImage plain = shoot("plain");

    engine::PropertyBlock glowing = dark;
    glowing.setColor("_EmissionColor", Color(1, 1, 1, 1));
    glowing.setFloat("_EmissionPower", 0.5f);
    leftRenderer.setPropertyBlock(glowing);
    const Color lit = at(shoot("emission-white"), left);
    const Color before = at(plain, left);
    EXPECT_GT(lit.r + lit.g + lit.b, before.r + before.g + before.b + 0.3f)
        << engine::toString(before) << " -> " << engine::toString(lit);

    engine::PropertyBlock noAlpha = dark;
    noAlpha.setColor("_FogColor", Color(1, 0, 0, 0));
    noAlpha.setFloat("_FogMin", -10);
    noAlpha.setFloat("_FogMax", 10);
    leftRenderer.setPropertyBlock(noAlpha);
    EXPECT_TRUE(near(at(shoot("fog-no-alpha"), left), at(plain, left), 1.0f / 255));
}

TEST_F(ScreenTest, RenderersThatLookAlikeAreDrawnTogetherEachInItsOwnColour) {
    // Cubes of one new mesh and material, red and blue by their own property blocks.
    const engine::MeshHandle cube = engine::Mesh::box();
    const auto material = engine::Material::make("Lit");
    std::vector<engine::MeshRenderer*> cubes;
    const auto addCube = [&] {
        const int i = static_cast<int>(cubes.size());
        engine::SceneObject& object = engine_->createObject("Cube" + std::to_string(i));
        // Close together, away from the decal and the moving bodies, whose passes they would join.
        const float row = i < 3 ? 0.0f : 1.0f;
        object.transform().setPosition({-1.8f + 0.3f * static_cast<float>(i % 3), 0.3f + 0.3f * row, -3});
        object.transform().setLocalScale(Vec3(0.2f, 0.2f, 0.2f));
        auto& renderer = object.addComponent<engine::MeshRenderer>(cube, material);
        engine::PropertyBlock block;
        block.setColor(engine::kColorProperty,
                       i % 2 == 0 ? Color(0.9f, 0.1f, 0.1f) : Color(0.1f, 0.1f, 0.9f));
        renderer.setPropertyBlock(block);
        cubes.push_back(&renderer);
    };
    shoot("alike-warm"); // from the second frame on, the orbiter casts its shadow and the fountain sprays
    addCube();
    shoot("alike-one");
    const int withOne = renderer_->stats().drawCalls;
    while (cubes.size() < 6) {
        addCube();
    }
    const RgbaImage together = shoot("alike-six");
    EXPECT_EQ(renderer_->stats().drawCalls, withOne);
    for (size_t i = 0; i < cubes.size(); ++i) {
        const Color seen = at(together, pixelOf(cubes[i]->transform().position()));
        if (i % 2 == 0) {
            EXPECT_GT(seen.r, seen.b + 0.3f) << i << " " << engine::toString(seen);
        } else {
            EXPECT_GT(seen.b, seen.r + 0.3f) << i << " " << engine::toString(seen);
        }
    }

    // A fog of its own takes one cube to the draw of fogged surfaces (the others draw with the
    // plain program), and only that one takes the fog's colour.
    engine::PropertyBlock fogged;
    cubes[2]->getPropertyBlock(fogged);
    fogged.setColor("_FogColor", Color(0, 1, 0, 1));
    fogged.setFloat("_FogMax", 10);
    cubes[2]->setPropertyBlock(fogged);
    const RgbaImage apart = shoot("alike-apart");
    EXPECT_EQ(renderer_->stats().drawCalls, withOne + 1);
    const Color fog = at(apart, pixelOf(cubes[2]->transform().position()));
    EXPECT_GT(fog.g, fog.r + 0.3f) << engine::toString(fog);
    const Pixel first = pixelOf(cubes[0]->transform().position());
    EXPECT_TRUE(near(at(apart, first), at(together, first), 2.5f / 255));

    // Another fog on another cube joins that draw, each cube in its own fog.
    engine::PropertyBlock blue;
    cubes[3]->getPropertyBlock(blue);
    blue.setColor("_FogColor", Color(0, 0, 1, 1));
    blue.setFloat("_FogMax", 10);
    cubes[3]->setPropertyBlock(blue);
    const RgbaImage two = shoot("alike-two-fogs");
    EXPECT_EQ(renderer_->stats().drawCalls, withOne + 1);
    const Color green = at(two, pixelOf(cubes[2]->transform().position()));
    const Color other = at(two, pixelOf(cubes[3]->transform().position()));
    EXPECT_GT(green.g, green.b + 0.3f) << engine::toString(green);
    EXPECT_GT(other.b, other.g + 0.3f) << engine::toString(other);
}

TEST_F(ScreenTest, AMovingBodyGetsABlobShadowAndADecalTintsTheGround) {
    engine::SceneObject& ball = engine_->createObject("Ball");
    auto material = engine::Material::make("Lit");
    material->setColor(Color(0.2f, 0.2f, 0.9f));
    ball.addComponent<engine::MeshRenderer>(engine::Mesh::sphere(0.35f), material);
    ball.transform().setPosition({1.5f, 1, -3});
    const Pixel under = pixelOf({1.6f, 0, -3});
    const RgbaImage still = shoot("shadow-still");
    ball.transform().setPosition({1.6f, 1, -3});
    const RgbaImage moving = shoot("shadow-moving");
    const Color before = at(still, under);
    const Color after = at(moving, under);
    EXPECT_LT(after.g, before.g * 0.8f) << engine::toString(before) << " -> " << engine::toString(after);
    EXPECT_GE(renderer_->stats().shadows, 1);

    // The splash decal above the ground turns it blue below it; the ground elsewhere stays green.
    const Color splash = at(moving, pixelOf({2.2f, 0, -2.2f}));
    EXPECT_GT(splash.b, splash.g) << engine::toString(splash);
    const Color plain = at(moving, pixelOf({-1, 0, -4}));
    EXPECT_LT(plain.b, plain.g) << engine::toString(plain);
}

TEST_F(ScreenTest, ABodyThatMovedInWatchedFramesKeepsItsShadowInTheFirstDrawnOne) {
    // As a screenshot of a late moment runs: frames before it are simulated and watched, not drawn.
    engine::SceneObject& ball = engine_->createObject("Ball");
    ball.addComponent<engine::MeshRenderer>(engine::Mesh::sphere(0.35f), engine::Material::make("Lit"));
    ball.transform().setPosition({1.5f, 1, -3});
    const Pixel under = pixelOf({1.5f, 0, -3});
    const Color ground = at(shoot("watched-before"), under);
    ball.transform().setPosition({-2, 1, -3}); // somewhere else until the pictured frame
    engine_->frame(1.0f / 60);
    renderer_->watch(*engine_);
    ball.transform().setPosition({1.4f, 1, -3});
    engine_->frame(1.0f / 60);
    renderer_->watch(*engine_);
    ball.transform().setPosition({1.5f, 1, -3}); // back, and still in the drawn frame
    const Color shaded = at(shoot("watched-drawn"), under);
    EXPECT_LT(shaded.g, ground.g * 0.8f) << engine::toString(ground) << " -> " << engine::toString(shaded);
    EXPECT_GE(renderer_->stats().shadows, 1);
}

TEST_F(ScreenTest, ImagesOfManyPicturesAndLabelsOfManySizesShareADraw) {
    // A column of pictures, each its own texture of one colour, with a label of its own size
    // between each two: the images draw from the shared atlas and the labels from the text page.
    engine::SceneObject& canvas = object(scene::kCanvas);
    const std::array<Color, 4> colours{Color(1, 0, 0), Color(0, 1, 0), Color(0, 0, 1), Color(1, 1, 0)};
    std::vector<engine::UiRect*> pictures;
    const auto addPair = [&] {
        const int i = static_cast<int>(pictures.size());
        engine::SceneObject& holder = engine_->createObject("Picture " + std::to_string(i), &canvas);
        auto& rect = holder.addComponent<engine::UiRect>();
        rect.setAnchors({0.2f, 0.2f}, {0.2f, 0.2f});
        rect.setSize({60, 60});
        rect.setAnchoredPosition({0, 80.0f * static_cast<float>(i)});
        auto texture = engine::Texture::fromFunction(
            16, 16, [c = colours[static_cast<size_t>(i)]](float, float) { return c; });
        texture->wrap = engine::TextureWrap::Clamp;
        holder.addComponent<engine::Image>().setTexture(texture);
        engine::SceneObject& caption = engine_->createObject("Caption " + std::to_string(i), &canvas);
        auto& captionRect = caption.addComponent<engine::UiRect>();
        captionRect.setAnchors({0.45f, 0.2f}, {0.45f, 0.2f});
        captionRect.setSize({200, 60});
        captionRect.setAnchoredPosition({0, 80.0f * static_cast<float>(i)});
        auto& label = caption.addComponent<engine::Label>();
        label.setText("Size " + std::to_string(i));
        label.setFontSize(14.0f + 9.0f * static_cast<float>(i));
        pictures.push_back(&rect);
    };
    addPair();
    shoot("atlas-one-warm");
    shoot("atlas-one");
    const int withOne = renderer_->stats().drawCalls;
    while (pictures.size() < colours.size()) {
        addPair();
    }
    shoot("atlas-four-warm"); // new text sizes are baked in their first frame
    const RgbaImage shot = shoot("atlas-four");
    EXPECT_EQ(renderer_->stats().drawCalls, withOne);
    for (size_t i = 0; i < pictures.size(); ++i) {
        const Color seen = at(shot, pixelOf(*pictures[i], 0.5f, 0.5f));
        EXPECT_TRUE(near(seen, colours[i], 0.02f)) << i << " " << engine::toString(seen);
    }
}

TEST_F(ScreenTest, AModelViewShowsItsModelThroughItsFilledImage) {
    // A blue cube template shown in a square image, filled from the bottom up to half.
    engine::SceneObject& model = engine_->createTemplate("Rewards", "Cube");
    auto material = engine::Material::make("Unlit");
    material->setColor(Color(0, 0, 1));
    model.addComponent<engine::MeshRenderer>(engine::Mesh::box(), material);

    engine::SceneObject& canvas = object(scene::kCanvas);
    engine::SceneObject& holder = engine_->createObject("Reward View", &canvas);
    auto& rect = holder.addComponent<engine::UiRect>();
    rect.setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect.setSize({500, 500});
    rect.setAnchoredPosition({0, -500});
    auto& image = holder.addComponent<engine::Image>();
    image.setType(engine::Image::Type::Filled);
    image.setFillMethod(engine::Image::FillMethod::Vertical);
    image.setFillAmount(0.5f);
    auto& view = holder.addComponent<engine::ModelView>();
    view.setTarget(&model);
    view.setBackgroundColor(Color(1, 0, 1, 1));
    view.setCameraDistance(5);
    view.hardUpdate();

    const RgbaImage picture = shoot("model-view");
    EXPECT_EQ(renderer_->stats().modelViews, 1);
    const Color magenta(1, 0, 1);
    // Bottom half: the view's background at the edges, the cube in the middle.
    EXPECT_TRUE(near(at(picture, pixelOf(rect, 0.05f, 0.25f)), magenta, 0.02f));
    EXPECT_TRUE(near(at(picture, pixelOf(rect, 0.5f, 0.4f)), Color(0, 0, 1), 0.02f))
        << engine::toString(at(picture, pixelOf(rect, 0.5f, 0.4f)));
    // Top half: not filled, so the scene shows through.
    EXPECT_FALSE(near(at(picture, pixelOf(rect, 0.05f, 0.75f)), magenta, 0.2f));
    EXPECT_FALSE(near(at(picture, pixelOf(rect, 0.5f, 0.6f)), Color(0, 0, 1), 0.2f));
}

TEST_F(ScreenTest, LinesRepeatTheirTextureByItsScaleAndParticlesShow) {
    // Walk along the lane line and count the changes between its white and clear stripes.
    auto& line = component<engine::LineRenderer>("Lane");
    const auto stripeChanges = [&](const RgbaImage& image) {
        const Vec3 from = line.positions().front();
        const Vec3 to = line.positions().back();
        int changes = 0;
        bool previous = false;
        for (int i = 0; i <= 400; ++i) {
            const Color c = at(image, pixelOf(Vec3::lerp(from, to, static_cast<float>(i) / 400)));
            const bool white = c.r > 0.85f && c.g > 0.85f && c.b > 0.85f;
            changes += i > 0 && white != previous ? 1 : 0;
            previous = white;
        }
        return changes;
    };
    for (int i = 0; i < 40; ++i) {
        engine_->frame(1.0f / 60);
    }
    const RgbaImage scaled = shoot("line-scale-9");
    EXPECT_GE(stripeChanges(scaled), 12); // a dash and a gap, 9 times
    line.sharedMaterial()->setTextureScale(engine::kMainTextureProperty, {1, 1});
    const int once = stripeChanges(shoot("line-scale-1"));
    EXPECT_GE(once, 1);
    EXPECT_LE(once, 3);

    // The fountain's particles, white, rise above it.
    EXPECT_GT(renderer_->stats().particles, 10);
    const Pixel base = pixelOf({-2.2f, 0.2f, -2.2f});
    const Pixel top = pixelOf({-2.2f, 2.2f, -2.2f});
    int white = 0;
    for (int y = top.y; y <= base.y; ++y) {
        for (int x = base.x - 60; x <= base.x + 60; ++x) {
            const Color c = scaled.at(x, y);
            white += c.r > 0.85f && c.g > 0.85f && c.b > 0.85f ? 1 : 0;
        }
    }
    EXPECT_GT(white, 30);
}

// Draws the frame into an off-screen target of `scale` times the window's size, as a HiDPI
// screen's framebuffer would be.
RgbaImage renderScaled(engine::Engine& engine, engine::gl::GlRenderer& renderer, int scale) {
    const int width = kWidth * scale;
    const int height = kHeight * scale;
    const engine::gl::OffscreenTarget offscreen = engine::gl::makeOffscreenTarget(width, height);
    EXPECT_TRUE(offscreen.complete);
    renderer.render(engine, {width, height}, {kWidth, kHeight}, offscreen.framebuffer.get());
    glBindFramebuffer(GL_FRAMEBUFFER, offscreen.framebuffer.get());
    RgbaImage image = engine::gl::readFramebuffer(width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return image;
}

TEST_F(ScreenTest, OnAHiDpiFramebufferTheUiScalesAndTextStaysSharp) {
    engine_->frame(1.0f / 60);
    const RgbaImage normal = renderScaled(*engine_, *renderer_, 1);
    const RgbaImage dense = renderScaled(*engine_, *renderer_, 2);
    ASSERT_EQ(dense.width, 2 * kWidth);

    // The filled image's edge sits at the same place of the window, in twice the pixels.
    const engine::UiRect& fill = component<engine::UiRect>(scene::kFilledImage);
    for (float fx : {0.45f, 0.55f}) {
        const Pixel p = pixelOf(fill, fx, 0.5f);
        EXPECT_TRUE(near(dense.at(2 * p.x, 2 * p.y), normal.at(p.x, p.y), 0.02f)) << fx;
    }

    // Text baked for the dense framebuffer: four times the solid pixels, while the soft edge
    // around the glyphs stays about a pixel wide (an enlarged small atlas would blur it).
    const engine::UiRect& label = component<engine::UiRect>(scene::kLabel);
    const auto count = [&](const RgbaImage& image, int scale, bool solid) {
        const Pixel from = pixelOf(label, 0, 1);
        const Pixel to = pixelOf(label, 1, 0);
        int n = 0;
        for (int y = from.y * scale; y < to.y * scale; ++y) {
            for (int x = from.x * scale; x < to.x * scale; ++x) {
                const float r = image.at(x, y).r; // the sky's red is 0.53, the text's 1
                n += solid ? (r > 0.97f ? 1 : 0) : (r > 0.62f && r <= 0.97f ? 1 : 0);
            }
        }
        return n;
    };
    const float solidRatio =
        static_cast<float>(count(dense, 2, true)) / static_cast<float>(count(normal, 1, true));
    EXPECT_NEAR(solidRatio, 4.0f, 1.0f);
    const float edgeShareNormal =
        static_cast<float>(count(normal, 1, false)) / static_cast<float>(count(normal, 1, true));
    const float edgeShareDense =
        static_cast<float>(count(dense, 2, false)) / static_cast<float>(count(dense, 2, true));
    EXPECT_LT(edgeShareDense, edgeShareNormal * 0.75f) << edgeShareNormal << " vs " << edgeShareDense;
}

TEST_F(ScreenTest, AWorldSpaceCanvasDrawsItsLabelInTheScene) {
    // A name tag above the box, turned like the camera so it reads from the front.
    engine::SceneObject& tag = engine_->createObject("Name Tag");
    tag.addComponent<engine::UiRect>().setSize({2, 0.6f});
    tag.addComponent<engine::Canvas>().setRenderMode(engine::Canvas::RenderMode::WorldSpace);
    tag.transform().setPosition({0, 2.4f, 0});
    tag.transform().setRotation(object(scene::kCamera).transform().rotation());
    engine::SceneObject& text = engine_->createObject("Name", &tag);
    text.addComponent<engine::UiRect>().stretchToParent();
    auto& label = text.addComponent<engine::Label>();
    label.setText("PLAYER");
    label.setFontSize(0.4f);
    label.setColor(Color::white());
    label.setAlignment(engine::Label::HorizontalAlignment::Center, engine::Label::VerticalAlignment::Middle);

    const auto whiteAround = [&](const RgbaImage& image) {
        const Pixel a = pixelOf(tag.transform().transformPoint({-1, 0.3f, 0}));
        const Pixel b = pixelOf(tag.transform().transformPoint({1, -0.3f, 0}));
        int white = 0;
        for (int y = std::min(a.y, b.y); y <= std::max(a.y, b.y); ++y) {
            for (int x = std::min(a.x, b.x); x <= std::max(a.x, b.x); ++x) {
                const Color c = image.at(x, y);
                white += c.r > 0.9f && c.g > 0.9f && c.b > 0.9f ? 1 : 0;
            }
        }
        return white;
    };
    const int shown = whiteAround(shoot("world-label"));
    tag.setActive(false);
    // Without the tag only the scene's own white (the lane's dashes) is left.
    EXPECT_GT(shown, whiteAround(shoot("world-label-hidden")) + 150);
}

// Records the clicks its button delivers.
class ClickCounter : public engine::ComponentOf<ClickCounter> {
  public:
    std::vector<int> Clicks;
    void Clicked(int mode) { Clicks.push_back(mode); }
    static engine::MethodTable makeMethodTable() {
        return engine::MethodTable().add("Clicked", &ClickCounter::Clicked);
    }
};

TEST_F(ScreenTest, ATouchAndAKeyEachClickTheButtonOnceThroughTheWindow) {
    engine::SceneObject& canvas = object(scene::kCanvas);
    engine::SceneObject& holder = engine_->createObject("Mode Button", &canvas);
    auto& rect = holder.addComponent<engine::UiRect>();
    rect.setSize({300, 300});
    holder.addComponent<engine::Image>();
    auto& button = holder.addComponent<engine::Button>();
    auto& counter = engine_->createObject("Counter").addComponent<ClickCounter>();
    button.addClickBinding(counter, "Clicked", 3);
    engine::EventSystem* events = engine::EventSystem::current(*engine_);
    ASSERT_NE(events, nullptr);
    events->bindKey("3", button);
    engine_->frame(1.0f / 60);
    window_->pollEvents(); // drop whatever the window had queued

    // A tap at the button's centre as SDL reports it: the finger, and a synthetic mouse press
    // and release of the touch device, which must not count again.
    const Pixel centre = pixelOf(rect, 0.5f, 0.5f);
    const engine::platform::PixelSize size = window_->windowSize();
    auto push = [](SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); };
    SDL_Event finger{};
    finger.tfinger.fingerId = 7;
    finger.tfinger.x = static_cast<float>(centre.x) / static_cast<float>(size.width);
    finger.tfinger.y = static_cast<float>(centre.y) / static_cast<float>(size.height);
    SDL_Event mouse{};
    mouse.button.which = SDL_TOUCH_MOUSEID;
    mouse.button.button = SDL_BUTTON_LEFT;
    mouse.button.x = centre.x;
    mouse.button.y = centre.y;
    finger.type = SDL_FINGERDOWN;
    push(finger);
    mouse.type = SDL_MOUSEBUTTONDOWN;
    push(mouse);
    mouse.type = SDL_MOUSEBUTTONUP;
    push(mouse);
    finger.type = SDL_FINGERUP;
    push(finger);
    SDL_Event key{};
    key.key.keysym.sym = SDLK_3;
    key.type = SDL_KEYDOWN;
    push(key);
    key.type = SDL_KEYUP;
    push(key);

    for (const engine::platform::InputEvent& event : window_->pollEvents()) {
        modedash::deliverInput(*engine_, event, engine::platform::DrawArea::whole(size));
    }
    engine_->frame(1.0f / 60);
    EXPECT_EQ(counter.Clicks, (std::vector<int>{3, 3}));
}

class AreaClicks : public engine::ComponentOf<AreaClicks> {
  public:
    int count = 0;
    void Clicked() { ++count; }
    static engine::MethodTable makeMethodTable() {
        return engine::MethodTable().add("Clicked", &AreaClicks::Clicked);
    }
};

// Full screen on a landscape screen of 1280 × 1024: the portrait picture in the middle with black
// bars beside it, the UI laid out for the picture alone, and presses that land where the buttons
// are drawn. The screen is an off-screen target of that size (Xvfb has no window manager to make
// a window fill the screen).
class LandscapeScreenTest : public ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        screen_ = engine::gl::makeOffscreenTarget(kScreen.width, kScreen.height);
        ASSERT_TRUE(screen_.complete);
        area_ = engine::platform::fitShape(kScreen, {540, 960});
        engine_->system<engine::UiSystem>().setScreenSize(
            {static_cast<float>(area_.size.width), static_cast<float>(area_.size.height)});
    }

    RgbaImage shootScreen() {
        engine_->frame(1.0f / 60);
        renderer_->renderInto(*engine_, kScreen, engine::platform::framebufferRect(area_, kScreen, kScreen),
                              area_.size, screen_.framebuffer.get());
        glBindFramebuffer(GL_FRAMEBUFFER, screen_.framebuffer.get());
        RgbaImage image = engine::gl::readFramebuffer(kScreen.width, kScreen.height);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return image;
    }

    // A point of a UI rectangle, by fractions from its bottom-left corner, in screen pixels.
    Vec2 screenPoint(const engine::UiRect& rect, float fx, float fy) const {
        const engine::Rectangle r = rect.screenRect();
        return {static_cast<float>(area_.x) + r.x + r.width * fx,
                static_cast<float>(area_.y + area_.size.height) - (r.y + r.height * fy)};
    }

    static constexpr engine::platform::PixelSize kScreen{1280, 1024};
    engine::gl::OffscreenTarget screen_;
    engine::platform::DrawArea area_;
};

TEST_F(LandscapeScreenTest, ThePortraitPictureHasBarsBesideItAndItsUiInside) {
    const RgbaImage image = shootScreen();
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
    auto* fill = engine_->findObject(modedash::test_scene::kFilledImage);
    ASSERT_NE(fill, nullptr);
    const engine::UiRect& rect = *fill->getComponent<engine::UiRect>();
    EXPECT_LE(rect.screenRect().width, static_cast<float>(area_.size.width));
    const Color filledColor(1.0f, 0.85f, 0.0f);
    for (const float fx : {0.1f, 0.3f, 0.45f}) {
        const Vec2 p = screenPoint(rect, fx, 0.5f);
        const Color seen = image.at(static_cast<int>(p.x), static_cast<int>(p.y));
        EXPECT_NEAR(seen.r, filledColor.r, 0.03f) << fx << ": " << engine::toString(seen);
        EXPECT_NEAR(seen.g, filledColor.g, 0.03f) << fx << ": " << engine::toString(seen);
        EXPECT_NEAR(seen.b, filledColor.b, 0.03f) << fx << ": " << engine::toString(seen);
    }
}

TEST_F(LandscapeScreenTest, APressWhereAButtonIsDrawnPressesItAndOneOnABarDoesNot) {
    engine::SceneObject* canvas = engine_->findObject(modedash::test_scene::kCanvas);
    ASSERT_NE(canvas, nullptr);
    engine::SceneObject& holder = engine_->createObject("Button", canvas);
    auto& rect = holder.addComponent<engine::UiRect>();
    rect.setAnchors({0, 0.5f}, {0, 0.5f}); // at the picture's left edge
    rect.setPivot({0, 0.5f});
    rect.setSize({200, 200});
    holder.addComponent<engine::Image>();
    auto& button = holder.addComponent<engine::Button>();
    auto& clicks = engine_->createObject("Clicks").addComponent<AreaClicks>();
    button.addClickBinding(clicks, "Clicked");
    shootScreen();

    const auto tap = [&](Vec2 at) {
        for (const engine::platform::InputKind kind :
             {engine::platform::InputKind::PointerDown, engine::platform::InputKind::PointerUp}) {
            engine::platform::InputEvent event;
            event.kind = kind;
            event.pointer = engine::platform::kMousePointer;
            event.position = at;
            modedash::deliverInput(*engine_, event, area_);
        }
        engine_->frame(1.0f / 60);
    };
    const Vec2 onButton = screenPoint(rect, 0.5f, 0.5f);
    tap({onButton.x - static_cast<float>(area_.x) + 1, onButton.y}); // where it would be without the bars
    EXPECT_EQ(clicks.count, 0);
    tap(onButton);
    EXPECT_EQ(clicks.count, 1);
}

} // namespace
