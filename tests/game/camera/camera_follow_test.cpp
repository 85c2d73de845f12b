// The chase camera: first placement, damped yaw and height, exact horizontal distance, the win
// pull-back, and real-time damping.

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/store/key_value_store.h"
#include "game/camera/camera_follow.h"
#include "game/level/game_handler.h"

#include <gtest/gtest.h>

#include <cmath>

using engine::Engine;
using engine::LogCapture;
using engine::LogLevel;
using engine::Quat;
using engine::SceneObject;
using engine::Vec3;

namespace {

// Slack in world units for positions and distances; angles are compared to within 0.01 degrees
// instead.
constexpr float kTolerance = 1e-3f;

// Euler angles are in degrees throughout, while std::sin and std::cos take radians.
float radians(float degrees) {
    return degrees * engine::kDegToRad;
}

// The expected damped yaw, worked out on its own: the signed difference brought into -180..180,
// a factor clamped to 0..1, the result read back in 0..360.
float dampedYaw(float from, float to, float rate, float dt) {
    // std::fmod keeps the sign of its first argument, so the result lies strictly between -360 and
    // 360 and a single correction by 360 is enough. From 350 to 10 the raw difference is -340,
    // which becomes +20.
    float difference = std::fmod(to - from, 360.0f);
    if (difference > 180) {
        difference -= 360;
    } else if (difference < -180) {
        difference += 360;
    }
    // The upper clamp stops a long frame from overshooting: rate 3 with a frame of 0.34 s gives
    // 1.02, which is cut to 1 and lands exactly on the target.
    const float t = std::fmin(1.0f, std::fmax(0.0f, rate * dt));
    float yaw = std::fmod(from + difference * t, 360.0f);
    // A turn to the left through zero ends up negative here. From 0 to 270 with t = 0.3 the
    // difference is -90, the sum is -27, and the result is read back as 333.
    return yaw < 0 ? yaw + 360 : yaw;
}

// Uses the same clamped factor as dampedYaw but without any wrapping. From 1 to 3 at rate 5 in a
// frame of 1/60 s the factor is 0.083 and the height becomes 1.167.
float dampedHeight(float from, float to, float rate, float dt) {
    const float t = std::fmin(1.0f, std::fmax(0.0f, rate * dt));
    return from + (to - from) * t;
}

float angleGap(float a, float b) {
    // Adding 540 (180 plus a full turn) keeps the fmod argument positive for angles in 0..360, so
    // the result is the shorter gap. For 359 and 1: 898 mod 360 is 178, minus 180 is -2, so the
    // gap is 2 degrees and not 358.
    const float gap = std::fabs(std::fmod(a - b + 540.0f, 360.0f) - 180.0f);
    return gap;
}

// Height is left out because the camera keeps its exact distance only in the x/z plane; y is
// damped separately.
float horizontalDistance(Vec3 a, Vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

// Moves the runner in the ordinary per-frame phase, before the camera's late phase.
class Mover : public engine::ComponentOf<Mover> {
  public:
    // Both values are applied once per frame without a delta time, so the speed of the runner
    // depends on the number of frames and not on their length.
    Vec3 step;
    float turn = 0;
    void onFrame() override {
        transform().translate(step);
        transform().rotate({0, turn, 0});
    }
};

// Gives each test a runner at (0, 1, 100) and a camera already aimed at it, with no frame run yet.
// A test can therefore still change the layout or the target before the first frame makes the
// placement.
class CameraFollowTest : public ::testing::Test {
  protected:
    CameraFollowTest()
        : runner(engine.createObject("Runner")), cameraObject(engine.createObject("Camera")),
          camera(cameraObject.addComponent<CameraFollow>()) {
        runner.transform().setPosition({0, 1, 100});
        camera.Target = runner.transform();
    }

    // Places the camera on a first frame, behind the runner along `yaw`, and lets the height settle.
    void placeBehind(float yaw) {
        // Runner and camera get the same yaw, so there is no angle left to damp and only the
        // height has to settle.
        runner.transform().setEulerAngles({0, yaw, 0});
        cameraObject.transform().setEulerAngles({0, yaw, 0});
        // Each frame of 0.05 s closes a quarter of the remaining height gap (5 * 0.05), so nothing
        // measurable is left after 200 frames.
        engine.runFrames(200, 0.05f);
    }
    Vec3 cameraAt() const { return cameraObject.transform().position(); }
    float cameraYaw() const { return cameraObject.transform().eulerAngles().y; }

    // Must stay declared before the references: members are initialised in declaration order, and
    // the other three are all created from the engine.
    Engine engine;
    SceneObject& runner;
    SceneObject& cameraObject;
    CameraFollow& camera;
};

// The expected position is built only from the target and the camera's facing, so the camera's own
// starting point at (-7, 12, 4) must have no influence on the result.
TEST_F(CameraFollowTest, TheFirstFramePlacesTheCameraBehindTheRunnerAlongItsOwnFacing) {
    const struct {
        Vec3 cameraEuler;
        const char* note;
    } cases[] = {
        {{0, 0, 0}, "facing forward"},
        {{0, 90, 0}, "facing right"},
        {{20, 90, 0}, "facing right and pitched down"},
        {{0, 200, 0}, "facing back and to the left"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        Engine local;
        SceneObject& target = local.createObject("Runner");
        target.transform().setPosition({3, 1, 50});
        SceneObject& eye = local.createObject("Camera");
        eye.transform().setPosition({-7, 12, 4});
        eye.transform().setEulerAngles(c.cameraEuler);
        CameraFollow& follow = eye.addComponent<CameraFollow>();
        follow.Target = target.transform();
        // Read before the frame runs, because the frame turns the camera and the placement depends
        // on the facing it had beforehand.
        const Vec3 forward = eye.transform().forward();
        // The placement uses the whole forward vector, pitch included. Pitched down by 20 degrees,
        // the camera starts 25 * sin(20) = 8.55 above the runner, at y = 9.55, and the height
        // damping begins there.
        const Vec3 placement = Vec3{3, 1, 50} - forward * 25;
        EXPECT_FALSE(follow.placed());

        const float dt = 1.0f / 60;
        local.frame(dt);
        EXPECT_TRUE(follow.placed());
        // The ordinary follow ran in the same frame, starting from the placement.
        const float yaw = dampedYaw(c.cameraEuler.y, 0, 3, dt);
        // The height aimed at is the runner's y of 1 plus the camera height of 2.5, less 0.5 at
        // zero speed, which makes 3.
        const float height = dampedHeight(placement.y, 1 + 2.5f - 0.5f, 5, dt);
        const Vec3 at = eye.transform().position();
        // The runner's yaw is 0, so a camera facing 90 has turned by 5 percent (3 / 60) to 85.5
        // degrees by the end of this frame. The distance of 25 applies in the plane whatever the
        // pitch was.
        EXPECT_NEAR(at.x, 3 - 25 * std::sin(radians(yaw)), kTolerance);
        EXPECT_NEAR(at.z, 50 - 25 * std::cos(radians(yaw)), kTolerance);
        EXPECT_NEAR(at.y, height, kTolerance);
        EXPECT_NEAR(angleGap(eye.transform().eulerAngles().y, yaw), 0, 0.01f);
    }
}

TEST_F(CameraFollowTest, ThePlacementHappensOnceEvenWhenTheRunnerJumpsAway) {
    engine.frame(1.0f / 60);
    runner.transform().setPosition({0, 1, 400});
    engine.frame(1.0f / 60);
    EXPECT_NEAR(cameraAt().z, 375, kTolerance) << "the distance stays exact";
    // A second placement would have started the height again from the runner's own (1).
    const float dt = 1.0f / 60;
    // Two damped steps towards 3 give 1.167 and then 1.319. Placing the camera again would give
    // 1.167 a second time, a difference far above the tolerance.
    EXPECT_NEAR(cameraAt().y, dampedHeight(dampedHeight(1, 3, 5, dt), 3, 5, dt), kTolerance)
        << "the height goes on climbing from where the first frame left it";
}

TEST_F(CameraFollowTest, TheYawFollowsTheShorterWayWithItsDamping) {
    const struct {
        float from;
        float to;
        float dt;
        const char* note;
    } cases[] = {
        {350, 10, 0.1f, "across zero: 20 degrees, not 340"},
        {10, 350, 0.1f, "across zero the other way"},
        {0, 90, 0.1f, "a quarter turn"},
        {0, 270, 0.1f, "three quarters turn the short way, left"},
        {90, 0, 0.3f, "a frame just under a third of a second does not snap"},
        {90, 0, 0.34f, "a frame of more than a third of a second snaps"},
        {350, 10, 1.0f, "a long frame snaps across zero"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        Engine local;
        SceneObject& target = local.createObject("Runner");
        target.transform().setPosition({0, 0, 20});
        // Camera and runner share the starting yaw, so the first frame only makes the placement
        // and the second one damps from a known angle.
        target.transform().setEulerAngles({0, c.from, 0});
        SceneObject& eye = local.createObject("Camera");
        eye.transform().setEulerAngles({0, c.from, 0});
        eye.addComponent<CameraFollow>().Target = target.transform();
        local.frame(1.0f / 60);
        // An assertion, because the measured frame below means nothing if the yaw has not started
        // from `from`.
        ASSERT_NEAR(angleGap(eye.transform().eulerAngles().y, c.from), 0, 0.01f);

        target.transform().setEulerAngles({0, c.to, 0});
        local.frame(c.dt);
        // From 350 to 10 in 0.1 s the factor is 0.3 and the yaw goes to 356. From 90 to 0, a frame
        // of 0.3 s leaves 9 degrees, while 0.34 s exceeds 1/3 and leaves none.
        const float expected = dampedYaw(c.from, c.to, 3, c.dt);
        EXPECT_NEAR(angleGap(eye.transform().eulerAngles().y, expected), 0, 0.01f)
            << "got " << eye.transform().eulerAngles().y << ", expected " << expected;
        const Vec3 at = eye.transform().position();
        EXPECT_NEAR(horizontalDistance(at, target.transform().position()), 25, kTolerance);
        // The offset follows the damped yaw and not the runner's own, so position and rotation
        // must agree within the same frame.
        EXPECT_NEAR(at.x, -25 * std::sin(radians(expected)), kTolerance);
        EXPECT_NEAR(at.z, 20 - 25 * std::cos(radians(expected)), kTolerance);
    }
}

TEST_F(CameraFollowTest, TheHeightApproachesWithItsDampingAndSnapsOnLongFrames) {
    const struct {
        float dt;
        float rise;
        const char* note;
    } cases[] = {
        {0.05f, 10, "a short frame"},
        {0.19f, 10, "just under a fifth of a second"},
        {0.2f, 10, "a fifth of a second snaps"},
        {0.5f, -6, "a long frame snaps downwards too"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        Engine local;
        SceneObject& target = local.createObject("Runner");
        target.transform().setPosition({0, 1, 20});
        SceneObject& eye = local.createObject("Camera");
        eye.addComponent<CameraFollow>().Target = target.transform();
        // Settles the height at 3 first, so that the single frame measured below starts from a
        // known value.
        local.runFrames(300, 0.05f);
        const float settled = eye.transform().position().y;
        ASSERT_NEAR(settled, 1 + 2.0f, kTolerance);

        target.transform().setPosition({0, 1 + c.rise, 20});
        local.frame(c.dt);
        // With a rise of 10 the aim is 13. A frame of 0.19 s covers 95 percent of the way from 3
        // and reaches 12.5; from 0.2 s on, 5 * dt is at least 1 and the height arrives in one
        // frame, upwards or downwards.
        EXPECT_NEAR(eye.transform().position().y, dampedHeight(settled, 1 + c.rise + 2.0f, 5, c.dt),
                    kTolerance);
    }
}

// The settled height above the runner grows linearly from 2.0 at speed 0 to 2.5 at speed 20, so
// speed 10 gives 2.25. Speeds outside 0..20 count as the nearer end, as the cases 45 and -5 show.
TEST_F(CameraFollowTest, SpeedLowersTheSettledHeightByUpToHalfAUnit) {
    const struct {
        float speed;
        float aboveRunner;
    } cases[] = {{0, 2.0f}, {10, 2.25f}, {20, 2.5f}, {45, 2.5f}, {-5, 2.0f}};
    for (const auto& c : cases) {
        Engine local;
        SceneObject& target = local.createObject("Runner");
        target.transform().setPosition({0, 4, 0});
        SceneObject& eye = local.createObject("Camera");
        CameraFollow& follow = eye.addComponent<CameraFollow>();
        follow.Target = target.transform();
        follow.speed = c.speed;
        local.runFrames(300, 0.05f);
        EXPECT_NEAR(eye.transform().position().y, 4 + c.aboveRunner, kTolerance) << "speed " << c.speed;
    }
}

// The runner's position is read after the whole frame, including its move. A camera that followed
// before that move would be about one unit off in distance, since the runner advances by 1 in z
// each frame.
TEST_F(CameraFollowTest, TheCameraSeesTheRunnersFinalPositionOfTheFrameAndKeepsItsDistance) {
    placeBehind(0);
    Mover& mover = runner.addComponent<Mover>(); // after the camera, so it runs after the camera's frame hook
    mover.step = {0, 0.02f, 1};
    mover.turn = 0.5f;
    for (int frame = 0; frame < 240; ++frame) {
        engine.frame(1.0f / 60);
        const Vec3 target = runner.transform().position();
        ASSERT_NEAR(horizontalDistance(cameraAt(), target), 25, kTolerance) << "frame " << frame;
        // Looking at the runner: the camera's forward points at it.
        const Vec3 toTarget = (target - cameraAt()).normalized();
        // The limit on the dot product allows an error of about a quarter of a degree.
        ASSERT_GT(Vec3::dot(cameraObject.transform().forward(), toTarget), 1 - 1e-5f) << "frame " << frame;
    }
    // The runner turns 0.5 degrees a frame and the camera closes 5 percent of the gap, so the lag
    // levels out at about 9.5 degrees, well above the limit.
    EXPECT_GT(angleGap(cameraYaw(), runner.transform().eulerAngles().y), 0.5f)
        << "the yaw lags behind a turning runner";
}

TEST_F(CameraFollowTest, AWinPullsBackAtOnceWhileTheHeightClimbsWithDamping) {
    engine::setPrefs(nullptr);
    placeBehind(0);
    GameHandler* handler = nullptr;
    {
        LogCapture quiet; // a bare level controller reports its missing scene parts
        handler = &engine.createObject("GameHandler").addComponent<GameHandler>();
    }
    // A handler that is present but not yet won must leave the ordinary distance and height alone.
    engine.frame(0.05f);
    EXPECT_FLOAT_EQ(camera.distance, 25);
    EXPECT_FLOAT_EQ(camera.height, 2.5f);

    // Setting the flag is enough: the camera reacts to it without the handler's win method being
    // called.
    handler->LevelCompleted = true;
    const float before = cameraAt().y;
    engine.frame(0.05f);
    EXPECT_FLOAT_EQ(camera.distance, 110);
    EXPECT_FLOAT_EQ(camera.height, 45);
    EXPECT_NEAR(horizontalDistance(cameraAt(), runner.transform().position()), 110, kTolerance);
    // The aim jumps to 45.5 at once, but a frame of 0.05 s covers only a quarter of the way: from
    // 3 the camera climbs to about 13.6, while the distance is already 110.
    EXPECT_NEAR(cameraAt().y, dampedHeight(before, 1 + 45 - 0.5f, 5, 0.05f), kTolerance);

    camera.distance = 30; // nothing sets the values back; the win sets them again each frame
    engine.runFrames(200, 0.05f);
    EXPECT_FLOAT_EQ(camera.distance, 110);
    EXPECT_NEAR(cameraAt().y, 1 + 44.5f, kTolerance);
    engine::setPrefs(nullptr);
}

// The expected values use the full frame time at each scale, 0 included, so a stopped game clock
// must still let the camera turn and climb.
TEST_F(CameraFollowTest, TheGameClocksScaleDoesNotSlowTheCamera) {
    for (float scale : {1.0f, 0.25f, 0.0f}) {
        SCOPED_TRACE(scale);
        Engine local;
        local.setTimeScale(scale);
        SceneObject& target = local.createObject("Runner");
        SceneObject& eye = local.createObject("Camera");
        eye.addComponent<CameraFollow>().Target = target.transform();
        local.frame(0.05f);
        target.transform().setPositionAndRotation({0, 6, 0}, Quat::euler(0, 90, 0));
        const float startHeight = eye.transform().position().y;
        local.frame(0.1f);
        EXPECT_NEAR(angleGap(eye.transform().eulerAngles().y, dampedYaw(0, 90, 3, 0.1f)), 0, 0.01f);
        // The aim is the runner's new y of 6 plus 2. The first frame left the camera at 0.5, and a
        // factor of 0.5 brings it halfway, to 4.25.
        EXPECT_NEAR(eye.transform().position().y, dampedHeight(startHeight, 8, 5, 0.1f), kTolerance);
    }
}

TEST_F(CameraFollowTest, AParentedCameraIsDetachedKeepingItsWorldPlacement) {
    SceneObject& rig = engine.createObject("Rig");
    rig.transform().setPositionAndRotation({0, 0, 0}, Quat::euler(0, 90, 0));
    cameraObject.setParent(&rig, false); // local identity: world facing +x
    ASSERT_NEAR(cameraObject.transform().forward().x, 1, kTolerance);
    engine.frame(1.0f / 60);
    EXPECT_EQ(cameraObject.parent(), nullptr);
    // Placed along its world facing (+x), then the yaw started from 90 towards the runner's 0.
    const float yaw = dampedYaw(90, 0, 3, 1.0f / 60);
    EXPECT_NEAR(cameraAt().x, -25 * std::sin(radians(yaw)), kTolerance);
    EXPECT_NEAR(cameraAt().z, 100 - 25 * std::cos(radians(yaw)), kTolerance);
}

TEST_F(CameraFollowTest, WithoutATargetTheCameraStaysAndSaysSoOnce) {
    camera.Target = nullptr;
    cameraObject.transform().setPosition({1, 2, 3});
    LogCapture log;
    // Ten frames and one error: the report must not repeat every frame.
    engine.runFrames(10, 1.0f / 60);
    EXPECT_EQ(log.count(LogLevel::Error), 1);
    EXPECT_TRUE(log.contains(LogLevel::Error, "no Target"));
    EXPECT_EQ(cameraAt(), (Vec3{1, 2, 3}));
    EXPECT_FALSE(camera.placed());
}

} // namespace

namespace {

// A block of course geometry (a static box collider) on `layer`.
SceneObject& block(Engine& engine, const char* name, Vec3 center, Vec3 size, int layer = 0) {
    SceneObject& object = engine.createObject(name);
    object.setLayer(layer);
    object.transform().setPosition(center);
    object.addComponent<engine::Collider>(
        engine::ColliderSettings{.shape = engine::ColliderShape::Box, .size = size});
    return object;
}

// True when a sphere of `radius` around `at` touches a collider on `layers`, so it also catches a
// camera that is outside a collider but too close to it.
bool insideAnything(Engine& engine, Vec3 at, engine::LayerMask layers, float radius) {
    return !engine::overlapSphere(engine, {.center = at, .radius = radius, .layers = layers}).empty();
}

} // namespace

// The runner runs along +z past a wall standing across its way, through it (as racers do through
// a wall for now) and on: the camera, 25 units behind, would sit inside the wall for a while.
TEST_F(CameraFollowTest, TheCameraComesInFrontOfGeometryBetweenItAndTheRunnerAndNeverSitsInsideIt) {
    // The top of the ground is at y = 0. The wall spans z 127 to 133 and reaches y = 4, above the
    // camera's settled height of 2, so the camera cannot see over it.
    block(engine, "Ground", {0, -0.5f, 100}, {20, 1, 400});
    block(engine, "Wall", {0, 2, 130}, {20, 4, 6});
    block(engine, "Runner Shape", {0, 1, 0}, {1, 2, 1}, 8).setParent(&runner, false);
    camera.obstacleLayers = engine::kAllLayers & ~engine::layerBit(8); // the runner is no obstacle
    runner.transform().setPosition({0, 0, 100});
    placeBehind(0);
    Mover& mover = runner.addComponent<Mover>();
    mover.step = {0, 0, 0.5f};
    int pulledInFrames = 0;
    for (int frame = 0; frame < 160; ++frame) {
        engine.frame(1.0f / 60);
        const Vec3 at = cameraAt();
        const Vec3 target = runner.transform().position();
        // Only 90 percent of the clearance is tested, so a camera resting exactly at its clearance
        // does not count as touching.
        ASSERT_FALSE(insideAnything(engine, at, camera.obstacleLayers, camera.clearance * 0.9f))
            << "frame " << frame << " camera at " << engine::toString(at);
        // Still looking at the runner, along the runner's heading.
        ASSERT_GT(Vec3::dot(cameraObject.transform().forward(), (target - at).normalized()), 1 - 1e-4f);
        ASSERT_NEAR(at.x, target.x, kTolerance);
        // The camera may be drawn right up to the runner but must not pass in front of it.
        ASSERT_LE(at.z, target.z);
        pulledInFrames += camera.pulledIn();
        // Whenever the runner is out of the wall, the camera sees it: nothing between the two.
        const Vec3 chest = target + Vec3{0, 1, 0};
        // The wall's z range widened by 0.5 on both sides, which is half the depth of the runner's
        // shape.
        const bool runnerInWall = target.z > 126.5f && target.z < 133.5f;
        // The distance check avoids a ray without a direction when the camera sits at the runner's
        // chest.
        if (!runnerInWall && Vec3::distance(chest, at) > 1e-3f) {
            const auto hit = engine::raycast(engine, {.origin = at,
                                                      .direction = chest - at,
                                                      .maxDistance = Vec3::distance(chest, at),
                                                      .layers = camera.obstacleLayers});
            ASSERT_FALSE(hit) << "frame " << frame << ": " << hit->collider->name() << " in the way";
        }
    }
    // From the runner passing the wall's back face until it is 25 units past, the wall is in the way.
    EXPECT_GT(pulledInFrames, 40);
    EXPECT_LT(pulledInFrames, 160);

    // Once the way is free the camera is back at its distance, at the height it would have had.
    mover.step = {};
    runner.transform().setPosition({0, 0, 220});
    engine.runFrames(200, 0.05f);
    EXPECT_FALSE(camera.pulledIn());
    EXPECT_NEAR(horizontalDistance(cameraAt(), runner.transform().position()), 25, kTolerance);
    EXPECT_NEAR(cameraAt().y, 2, 0.01f);
}

TEST_F(CameraFollowTest, GeometryOutsideTheObstacleLayersAndTriggersDoNotMoveTheCamera) {
    placeBehind(0);
    const Vec3 free = cameraAt();
    // Both blocks stand between the camera at z = 75 and the runner at z = 100, across the line of
    // sight. The racer is ignored for its layer alone; the volume stays on an obstacle layer, so
    // only its trigger flag keeps it from pulling the camera in.
    block(engine, "Racer", {0, 1.5f, 90}, {4, 4, 4}, 8);
    engine::SceneObject& volume = block(engine, "Volume", {0, 1.5f, 85}, {20, 10, 4});
    volume.getComponent<engine::Collider>()->setTrigger(true);
    camera.obstacleLayers = engine::kAllLayers & ~engine::layerBit(8);
    engine.runFrames(3, 1.0f / 60);
    EXPECT_FALSE(camera.pulledIn());
    EXPECT_NEAR(Vec3::distance(cameraAt(), free), 0, kTolerance);
}
