/*
 * Checks how cameras, lights and decal projectors turn their transforms and settings into results:
 * which camera or light is chosen, where a world point lands in a view and what a decal covers.
 * The tests create components on scene objects and query them directly, without running a frame.
 * Viewport and decal coordinates run from 0 to 1 with 0.5 in the middle. The expected values can
 * be worked out by hand from the sizes, angles and distances set in each test.
 */
#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/decal_projector.h"
#include "engine/render/light.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

struct SceneTest : ::testing::Test {
    // GoogleTest builds a new fixture for each test, so no camera or light is left over from
    // another one.
    Engine engine;
};

TEST_F(SceneTest, TheMainCameraIsTheFirstActiveEnabledCameraMarkedMain) {
    EXPECT_EQ(Camera::main(engine), nullptr);

    SceneObject& holder = engine.createObject("Holder");
    auto& hidden = engine.createObject("Hidden", &holder).addComponent<Camera>();
    auto& off = engine.createObject("Off").addComponent<Camera>();
    auto& unmarked = engine.createObject("ModelCam").addComponent<Camera>();
    auto& main = engine.createObject("Main").addComponent<Camera>();
    holder.setActive(false);
    off.setEnabled(false);
    unmarked.isMainCamera = false;
    // The three cameras created earlier each fail for one reason: an inactive parent, being
    // disabled, or not being marked. Nothing marks the remaining one, so a new camera counts as
    // marked by default.
    EXPECT_EQ(Camera::main(engine), &main);

    holder.setActive(true);
    EXPECT_EQ(Camera::main(engine), &hidden);
    engine.destroy(hidden.sceneObject());
    EXPECT_EQ(Camera::main(engine), &main);
    (void)off;
    (void)unmarked;
}

// Projects known points, then sends a ray through a viewport point and projects a point on that
// ray back. The right edge shows the sum: 10 ahead and 20 to the side with aspect 2 gives 0.5 +
// 0.5 * 20 / (10 * 2) = 1.
TEST_F(SceneTest, ViewportPointsFollowTheFieldOfViewAndRaysLeadBackToThem) {
    auto& camera = engine.createObject("Camera").addComponent<Camera>();
    camera.fieldOfView = 90; // tan(45°) = 1: the top edge is as far up as the point is ahead
    camera.transform().setPosition({1, 2, 3});
    camera.transform().setEulerAngles({0, 90, 0}); // looking along +x
    const float aspect = 2;

    struct Case {
        Vec3 world;
        Vec3 expected;
    };
    const Case cases[] = {
        {{11, 2, 3}, {0.5f, 0.5f, 10}},  // straight ahead
        {{11, 12, 3}, {0.5f, 1, 10}},    // top edge
        {{11, 2, -17}, {1, 0.5f, 10}},   // right edge: x spans twice the height; camera right is -z
        {{-9, 2, 3}, {0.5f, 0.5f, -10}}, // behind
    };
    for (const Case& c : cases) {
        const Vec3 viewport = camera.worldToViewportPoint(c.world, aspect);
        EXPECT_TRUE(viewport == c.expected) << toString(c.world) << " -> " << toString(viewport);
    }

    Vec3 origin, direction;
    camera.viewportPointToRay({0.75f, 0.25f}, aspect, origin, direction);
    EXPECT_NEAR(direction.length(), 1, 1e-5f);
    // The direction has length 1, so this is 40 world units along the ray. Any distance in front
    // must project back to the same viewport point.
    const Vec3 farPoint = origin + direction * 40;
    const Vec3 back = camera.worldToViewportPoint(farPoint, aspect);
    EXPECT_NEAR(back.x, 0.75f, 1e-4f);
    EXPECT_NEAR(back.y, 0.25f, 1e-4f);
    // The ray starts on the near plane, not at the camera's position.
    EXPECT_NEAR(camera.worldToViewportPoint(origin, aspect).z, camera.nearPlane, 1e-4f);
}

TEST_F(SceneTest, OrthographicCamerasMapByTheirSize) {
    auto& camera = engine.createObject("Camera").addComponent<Camera>();
    camera.orthographic = true;
    camera.orthographicSize = 4;
    // The size is half the view's height, so the view reaches 4 up and down and, with aspect 2, 8
    // to each side. This point is therefore the lower right corner: x = 0.5 + 8 / 16 = 1, y = 0.5
    // - 4 / 8 = 0.
    EXPECT_TRUE(camera.worldToViewportPoint({8, -4, 7}, 2) == Vec3(1, 0, 7));
    Vec3 origin, direction;
    camera.viewportPointToRay({1, 0}, 2, origin, direction);
    // Orthographic rays are parallel, so even at a corner the direction is straight ahead and the
    // offset is carried by the origin.
    EXPECT_TRUE(direction == Vec3::forward());
    EXPECT_NEAR(origin.x, 8, 1e-5f);
    EXPECT_NEAR(origin.y, -4, 1e-5f);
}

TEST_F(SceneTest, TheSunIsTheBrightestActiveLightAndShinesAlongItsForwardAxis) {
    auto& settings = engine.system<RenderSettings>();
    EXPECT_EQ(settings.sun(), nullptr);
    auto& dim = engine.createObject("Dim").addComponent<Light>();
    dim.intensity = 0.5f;
    auto& bright = engine.createObject("Bright").addComponent<Light>();
    bright.intensity = 2;
    bright.transform().setEulerAngles({90, 0, 0}); // pitched straight down
    EXPECT_EQ(settings.sun(), &bright);
    EXPECT_TRUE(bright.direction() == Vec3::down()) << toString(bright.direction());
    // The choice has to follow the change: once the brighter light is inactive, the dim one takes
    // over.
    bright.sceneObject().setActive(false);
    EXPECT_EQ(settings.sun(), &dim);
}

// The box reaches 2 to each side and, from the projector at y = 1, 3 down to y = -2. For the point
// at x = 2, u = 0.5 + 2 / 4 = 1, and the edge itself still counts as inside.
TEST_F(SceneTest, ADecalCoversABoxInFrontOfItSizedByItsOrthographicSize) {
    auto& decal = engine.createObject("Splash").addComponent<DecalProjector>();
    decal.transform().setPosition({0, 1, 0});
    decal.transform().setEulerAngles({90, 0, 0}); // projecting straight down
    decal.orthographicSize = 2;
    decal.farClip = 3;

    struct Case {
        Vec3 world;
        bool inside;
        float u, v;
    };
    const Case cases[] = {
        {{0, 0, 0}, true, 0.5f, 0.5f},  {{2, 0, 0}, true, 1, 0.5f},
        {{0, -1.5f, 2}, true, 0.5f, 1}, // local up is world +z when pitched down
        {{2.1f, 0, 0}, false, 0, 0},    // beyond the side
        {{0, -2.5f, 0}, false, 0, 0},   // beyond the far clip
        {{0, 2, 0}, false, 0, 0},       // behind the projector
    };
    for (const Case& c : cases) {
        bool inside = false;
        const Vec3 projected = decal.projectPoint(c.world, inside);
        EXPECT_EQ(inside, c.inside) << toString(c.world);
        // Outside the box just the flag is compared; the zeros in those cases are not expected
        // coordinates.
        if (c.inside) {
            EXPECT_NEAR(projected.x, c.u, 1e-5f) << toString(c.world);
            EXPECT_NEAR(projected.y, c.v, 1e-5f) << toString(c.world);
        }
    }
    // A material copy given to the projector is its own.
    auto material = Material::make("Decal");
    decal.setMaterial(material->copy());
    decal.material()->setColor(Color::red());
    EXPECT_TRUE(material->color() == Color::clear());
}

} // namespace
