// What the chase camera shows of the player's runner in a played race: where the runner stands
// in the picture and how big it is while running, swimming and climbing, and the view from
// behind and above once it has topped a wall.

#include "tests/content/scene/scene_fixture.h"

#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/services/camera_shake.h"
#include "game/camera/camera_follow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>

namespace {

constexpr float kAspect = 540.0f / 960.0f;
constexpr float kRunnerHeight = 1.8f; // the runner's body capsule
constexpr float kTagHeight = 2.6f;    // the name tag above its feet

enum class Phase { Run, Swim, Climb, AfterClimb };
constexpr int kPhases = 4;
const char* const kPhaseNames[kPhases] = {"run", "swim", "climb", "after the climb"};

// The runner's extent in the picture over the frames of one phase (viewport units, 0..1 from
// the bottom-left corner), and the worst of what the camera did meanwhile.
struct Seen {
    int frames = 0;
    float lowestFeet = 1, highestFeet = 0; // y of the feet
    float highestTag = 0;                  // y of the name tag's place
    float smallest = 1;                    // height of the runner
    float widestOff = 0;                   // |x - 0.5| of the feet
    float lowestCameraRise = 1e9f;         // camera y - runner y
    float nearestCameraBehind = 1e9f;      // runner z - camera z
    int pulledIn = 0;

    void add(engine::Vec3 feet, engine::Vec3 head, engine::Vec3 tag, engine::Vec3 camera, engine::Vec3 runner,
             bool cameraPulledIn) {
        ++frames;
        lowestFeet = std::min(lowestFeet, feet.y);
        highestFeet = std::max(highestFeet, feet.y);
        highestTag = std::max(highestTag, tag.y);
        smallest = std::min(smallest, head.y - feet.y);
        widestOff = std::max(widestOff, std::abs(feet.x - 0.5f));
        lowestCameraRise = std::min(lowestCameraRise, camera.y - runner.y);
        nearestCameraBehind = std::min(nearestCameraBehind, runner.z - camera.z);
        pulledIn += cameraPulledIn;
    }
};

// Plays a level to the player's finish, pressing the mode that each section wants as soon as
// the runner is in it in another mode (and the suggested one at a tutorial), and records what
// the camera shows in each phase. The jolt that each press gives the camera (a second of shake,
// up to 5 degrees) is left out: the ranges below are for where the chase camera's settings put
// the runner, which a shake only rocks about for a moment.
struct ViewOfARace {
    std::array<Seen, kPhases> seen;
    bool finished = false;
};

ViewOfARace watchRace(int level) {
    LevelScene scene(level);
    ViewOfARace view;
    scene.frames(2);
    scene.press("Space");
    auto* follow = scene.engine.first<CameraFollow>();
    auto* shake = scene.engine.first<engine::CameraShake>();
    shake->positionInfluence = shake->rotationInfluence = engine::Vec3{};
    PlayerController& player = scene.player();
    float sinceClimb = 1e9f;
    for (int frame = 0; frame < 60 * 90 && !player.IsLevelCompleted; ++frame) {
        if (scene.engine.time().timeScale == 0 && scene.suggestedMode() != 0) {
            scene.press(scene.keyOf(static_cast<Mode>(scene.suggestedMode())));
            continue;
        }
        const Mode wanted = player.IsClimbing   ? Mode::WallClimbing
                            : player.IsSwimming ? Mode::Swimming
                                                : player.CurrentMode;
        if (wanted != player.CurrentMode && !player.ResetCharacter) {
            scene.press(scene.keyOf(wanted));
            continue;
        }
        scene.frames(1);

        const bool climbing = player.IsClimbing && player.CurrentMode == Mode::WallClimbing;
        sinceClimb = climbing ? 0 : sinceClimb + LevelScene::kFrame;
        std::optional<Phase> phase;
        if (climbing) {
            phase = Phase::Climb;
        } else if (sinceClimb > 0.3f && sinceClimb < 1.5f) {
            phase = Phase::AfterClimb; // down from the wall's top and running on
        } else if (player.IsSwimming && player.CurrentMode == Mode::Swimming && player.ForwardSpeed >= 28) {
            phase = Phase::Swim;
        } else if (player.CurrentMode == Mode::Normal && !player.IsSwimming && !player.IsClimbing &&
                   !player.IsSkating && player.transform().position().y > -0.1f &&
                   player.transform().position().y < 0.1f && player.ForwardSpeed > 5) {
            phase = Phase::Run;
        }
        if (!phase) {
            continue;
        }
        const engine::Camera& camera = *engine::Camera::main(scene.engine);
        const engine::Vec3 runner = player.transform().position();
        auto seenAt = [&](float up) {
            return camera.worldToViewportPoint(runner + engine::Vec3{0, up, 0}, kAspect);
        };
        view.seen[static_cast<size_t>(*phase)].add(seenAt(0), seenAt(kRunnerHeight), seenAt(kTagHeight),
                                                   camera.transform().position(), runner, follow->pulledIn());
    }
    view.finished = player.IsLevelCompleted;
    return view;
}

// Level 2 has two pools and two walls, level 3 a ramp, a pool and a wall. The ranges below hold
// for the camera's settings with some room; a camera that looked at the runner's feet from 25
// units back (the runner 80 pixels tall in the middle of the picture) fails every one of them.
class CameraView : public testing::TestWithParam<int> {};

TEST_P(CameraView, TheRunnerStandsLowAndBigWhileRunningAndSwimming) {
    const ViewOfARace view = watchRace(GetParam());
    ASSERT_TRUE(view.finished);
    for (Phase phase : {Phase::Run, Phase::Swim}) {
        const Seen& s = view.seen[static_cast<size_t>(phase)];
        SCOPED_TRACE(kPhaseNames[static_cast<int>(phase)]);
        ASSERT_GT(s.frames, 30);
        // Feet in the lower third, above the row of mode buttons (the lowest sixth); big
        // enough to read the pose (150 pixels of a 960-pixel picture); in the middle.
        EXPECT_LT(s.highestFeet, 1.0f / 3);
        EXPECT_GT(s.lowestFeet, 1.0f / 6);
        EXPECT_GT(s.smallest, 150.0f / 960);
        EXPECT_LT(s.widestOff, 0.15f);
    }
}

TEST_P(CameraView, AtAWallTheCameraRisesWithTheClimberAndThenLooksOnFromBehindAndAbove) {
    const ViewOfARace view = watchRace(GetParam());
    ASSERT_TRUE(view.finished);
    const Seen& climb = view.seen[static_cast<size_t>(Phase::Climb)];
    ASSERT_GT(climb.frames, 10);
    // The whole climber stays in the picture, seen from above its feet all the way up.
    EXPECT_GT(climb.lowestFeet, 1.0f / 6);
    EXPECT_LT(climb.highestTag, 0.85f);
    EXPECT_GT(climb.lowestCameraRise, 1.5f);

    const Seen& after = view.seen[static_cast<size_t>(Phase::AfterClimb)];
    ASSERT_GT(after.frames, 30);
    // Behind and above, never a close-up: the name tag stays well inside the picture.
    EXPECT_EQ(after.pulledIn, 0);
    EXPECT_GT(after.nearestCameraBehind, 6.0f);
    EXPECT_GT(after.lowestCameraRise, 3.0f);
    EXPECT_LT(after.highestTag, 0.85f);
    EXPECT_GT(after.smallest, 120.0f / 960);
}

// Before the start, the picture's bottom edge shows the track the runners stand on, not the
// sky beyond the course's near end.
TEST_P(CameraView, TheStartScreensGroundReachesTheBottomOfThePicture) {
    LevelScene scene(GetParam());
    scene.frames(2);
    const engine::Camera& camera = *engine::Camera::main(scene.engine);
    for (float x : {0.0f, 0.5f, 1.0f}) {
        engine::Vec3 origin, direction;
        camera.viewportPointToRay({x, 0}, kAspect, origin, direction);
        const auto hit =
            engine::raycast(scene.engine, {.origin = origin, .direction = direction, .maxDistance = 60});
        ASSERT_TRUE(hit.has_value()) << "x " << x;
        EXPECT_NEAR(hit->point.y, 0, 0.05f) << "x " << x;
    }
}

INSTANTIATE_TEST_SUITE_P(LevelScene, CameraView, testing::Values(1, 2),
                         [](const testing::TestParamInfo<int>& info) {
                             return "Level" + std::to_string(info.param + 1);
                         });

} // namespace
