/*
 * Checks that a shake moves the camera for a while and leaves no trace in its resting pose. After
 * a frame the camera holds the shaken pose, but components running their frame step in the next
 * one must see it at rest again. The shake must also work with a component that places the camera
 * in the late phase, and must stop cleanly when disabled or cloned. The tests step the engine by a
 * fixed time and read the transform and the shake's offsets between frames.
 */
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/services/camera_shake.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kDt = 1.0f / 60;

// Places its object at a pose that moves every frame, in the late phase, as a chase camera does.
class Mover : public engine::ComponentOf<Mover> {
  public:
    void onLateFrame() override {
        ++frames;
        transform().setPosition({frames * 0.5f, 2, -10});
        transform().setRotation(engine::Quat::euler(5, frames * 1.0f, 0));
    }
    float frames = 0;
};

class CameraShakeTest : public ::testing::Test {
  protected:
    CameraShakeTest() {
        camera.transform().setLocalPosition(rest);
        camera.transform().setLocalRotation(restRotation);
    }

    // Compares exactly, with no tolerance. Adding an offset and subtracting it again could leave a
    // rounding error, which would build up into drift over many shakes.
    void expectExactlyAtRest() const {
        const engine::Vec3 p = camera.transform().localPosition();
        const engine::Quat q = camera.transform().localRotation();
        EXPECT_EQ(p.x, rest.x);
        EXPECT_EQ(p.y, rest.y);
        EXPECT_EQ(p.z, rest.z);
        EXPECT_EQ(q.w, restRotation.w);
        EXPECT_EQ(q.x, restRotation.x);
        EXPECT_EQ(q.y, restRotation.y);
        EXPECT_EQ(q.z, restRotation.z);
    }

    // Must be declared before the camera, which is created from it. The member shares the
    // namespace's name, but a name before :: is looked up only among namespaces and types, so
    // engine::Vec3 still works in this class.
    engine::Engine engine;
    engine::SceneObject& camera = engine.createObject("Camera");
    const engine::Vec3 rest{1.25f, 2.5f, -7.75f};
    const engine::Quat restRotation = engine::Quat::euler(12, 33, 0);
};

TEST_F(CameraShakeTest, TheCameraMovesDuringAShakeAndEndsExactlyAtRest) {
    auto& shake = camera.addComponent<engine::CameraShake>();
    shake.shakeOnce(5, 5, 0.1f, 1);
    float largestMove = 0;
    float largestTurn = 0;
    for (int i = 0; i < 30; ++i) {
        engine.frame(kDt);
        // Read between frames, when the transform still holds the shaken pose.
        largestMove = std::max(largestMove, engine::Vec3::distance(camera.transform().localPosition(), rest));
        largestTurn =
            std::max(largestTurn, engine::Quat::angle(camera.transform().localRotation(), restRotation));
    }
    EXPECT_GT(largestMove, 0.05f);
    EXPECT_GT(largestTurn, 0.5f); // degrees
    engine.runFrames(50, kDt);    // 80 frames: past 1.1 s
    EXPECT_EQ(shake.activeShakeCount(), 0);
    expectExactlyAtRest();
}

TEST_F(CameraShakeTest, StrengthRisesOverTheFadeInAndFallsOverTheFadeOut) {
    auto& shake = camera.addComponent<engine::CameraShake>();
    // Magnitude 4 rises over 0.2 s and falls over 0.4 s. At 0.1 s half the rise is done, giving 4
    // * 0.5 = 2. At 0.4 s half the fall is done, giving 2 again, and at 0.6 s nothing is left and
    // the shake is dropped.
    shake.shakeOnce(4, 5, 0.2f, 0.4f);
    struct Step {
        int frames; // run this many more
        float strength;
    };
    // Ages 0.1, 0.2, 0.4 and 0.6 s.
    const Step steps[] = {{6, 2.0f}, {6, 4.0f}, {12, 2.0f}, {12, 0.0f}};
    for (const Step& step : steps) {
        engine.runFrames(step.frames, kDt);
        EXPECT_NEAR(shake.currentStrength(), step.strength, 1e-3) << engine.time().frameCount;
    }
    EXPECT_EQ(shake.activeShakeCount(), 0);
}

TEST_F(CameraShakeTest, TheOffsetsFollowSmoothNoiseNotJumps) {
    auto& shake = camera.addComponent<engine::CameraShake>();
    shake.shakeOnce(5, 5, 0, 2);
    engine.frame(kDt);
    // The first frame only gives a starting point, so the onset of a shake without fade-in does
    // not count as a step.
    engine::Vec3 previous = shake.positionOffset();
    float largestOffset = 0;
    float largestStep = 0;
    for (int i = 0; i < 60; ++i) {
        engine.frame(kDt);
        largestOffset = std::max(largestOffset, shake.positionOffset().length());
        largestStep = std::max(largestStep, (shake.positionOffset() - previous).length());
        previous = shake.positionOffset();
    }
    // Full strength moves up to 5 * 0.15 per axis; one frame of roughness 5 moves a small part of that.
    EXPECT_GT(largestOffset, 0.1f);
    // If each frame drew an unrelated offset, single steps could be as long as the largest offset
    // or longer.
    EXPECT_LT(largestStep, largestOffset * 0.35f);
}

TEST_F(CameraShakeTest, ConcurrentShakesAddUp) {
    // The engine's random source seeds each shake, so runs with one shake muted by magnitude 0
    // reproduce each part of the combined run.
    const auto offsets = [](float first, float second) {
        engine::Engine e;
        e.random().seed(99);
        auto& s = e.createObject("Camera").addComponent<engine::CameraShake>();
        // Both shakes are started in every run, even the one with magnitude 0, so each run has the
        // same shakes in the same order and differs only in their strength.
        s.shakeOnce(first, 4, 0.05f, 0.5f);
        s.shakeOnce(second, 9, 0.2f, 0.3f);
        std::vector<std::pair<engine::Vec3, engine::Vec3>> trace;
        for (int i = 0; i < 30; ++i) {
            e.frame(kDt);
            trace.emplace_back(s.positionOffset(), s.rotationOffset());
        }
        return trace;
    };
    const auto a = offsets(3, 0);
    const auto b = offsets(0, 2);
    const auto both = offsets(3, 2);
    for (size_t i = 0; i < both.size(); ++i) {
        // Compares frame by frame. The tolerance only covers the rounding of the sums, and is
        // wider for rotations, whose numbers are larger.
        EXPECT_LT((both[i].first - (a[i].first + b[i].first)).length(), 1e-5f) << i;
        EXPECT_LT((both[i].second - (a[i].second + b[i].second)).length(), 1e-4f) << i;
    }
    EXPECT_GT((a[10].first - both[10].first).length(), 1e-3f); // the second shake did add something
}

TEST_F(CameraShakeTest, ACameraPlacedInTheLatePhaseIsShakenAndThenLeftWhereItWasPut) {
    auto& mover = camera.addComponent<Mover>();
    auto& shake = camera.addComponent<engine::CameraShake>();
    shake.shakeOnce(5, 5, 0.1f, 0.5f);
    for (int i = 0; i < 20; ++i) {
        engine.frame(kDt);
        // The same formula as the mover's, using its count after this frame, so it is the pose
        // before the shake's offset is added.
        const engine::Vec3 placed{mover.frames * 0.5f, 2, -10};
        // The mover placed the camera from rest, not from last frame's shaken position.
        EXPECT_LT(engine::Vec3::distance(camera.transform().position(), placed + shake.positionOffset()),
                  1e-4f);
    }
    // 50 frames in all, about 0.83 s, which is past the shake's 0.6 s. From here the pose must
    // equal the mover's last one exactly.
    engine.runFrames(30, kDt);
    const engine::Vec3 p = camera.transform().position();
    EXPECT_EQ(p.x, mover.frames * 0.5f);
    EXPECT_EQ(p.y, 2.0f);
    EXPECT_EQ(p.z, -10.0f);
    EXPECT_TRUE(camera.transform().rotation() == engine::Quat::euler(5, mover.frames, 0));
}

TEST_F(CameraShakeTest, EverythingInTheFrameSeesTheCameraAtRest) {
    struct Reader : engine::ComponentOf<Reader> {
        std::vector<engine::Vec3> seen;
        void onFrame() override { seen.push_back(transform().localPosition()); }
    };
    auto& shake = camera.addComponent<engine::CameraShake>();
    auto& reader = camera.addComponent<Reader>();
    // Without a fade-in the shake is at full strength from the start, so an offset left over from
    // the frame before would show in what the reader sees.
    shake.shakeOnce(5, 5, 0, 1);
    engine.runFrames(20, kDt);
    for (const engine::Vec3& seen : reader.seen) {
        EXPECT_TRUE(seen == rest) << engine::toString(seen);
    }
}

TEST_F(CameraShakeTest, DisablingMidShakeReturnsTheCameraToRest) {
    auto& shake = camera.addComponent<engine::CameraShake>();
    shake.shakeOnce(5, 5, 0, 1);
    engine.runFrames(10, kDt);
    // Makes sure the shake has moved the camera, since otherwise the check at the end would pass
    // without anything being put back.
    ASSERT_FALSE(camera.transform().localPosition() == rest);
    shake.setEnabled(false);
    // No frame runs in between, so disabling must itself restore the pose.
    expectExactlyAtRest();
}

TEST_F(CameraShakeTest, ACloneOfAShakingCameraStartsStill) {
    auto& shake = camera.addComponent<engine::CameraShake>();
    shake.positionInfluence = {1, 2, 3};
    shake.shakeOnce(5, 5, 0, 1);
    engine.runFrames(5, kDt);
    engine::SceneObject& copy = engine.clone(camera);
    auto* copied = copy.getComponent<engine::CameraShake>();
    ASSERT_NE(copied, nullptr);
    // Settings such as the influence are copied, but running shakes are not.
    EXPECT_EQ(copied->activeShakeCount(), 0);
    EXPECT_TRUE(copied->positionInfluence == engine::Vec3(1, 2, 3));
}

// A shake is a picture only: starting one leaves the engine's random source, which the
// simulation draws its decisions from, where it was.
TEST_F(CameraShakeTest, AShakeDrawsNothingFromTheEnginesRandomSource) {
    // A second engine with the same seed that never shakes. If starting or running a shake drew
    // even one number, the two sequences would be out of step in the draws below.
    engine::Engine still;
    still.random().seed(7);
    engine.random().seed(7);
    auto& shake = camera.addComponent<engine::CameraShake>();
    shake.shakeOnce(5, 5, 0.1f, 1);
    shake.shakeOnce(2, 10, 0, 0.5f);
    engine.frame(kDt);
    // Confirms that shakes really are running, so the equal draws mean something.
    EXPECT_GT(shake.activeShakeCount(), 0);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(engine.random().range(0, 1 << 30), still.random().range(0, 1 << 30));
    }
}

TEST(GradientNoise, IsRepeatableContinuousAndBounded) {
    float previous = engine::gradientNoise(5, 0);
    for (int i = 1; i <= 4000; ++i) {
        // Covers x up to 20 in steps of 0.005, crossing many whole numbers, where noise built from
        // cells would show a seam. A change below 0.05 per step keeps the slope under 10.
        const float x = static_cast<float>(i) * 0.005f;
        const float value = engine::gradientNoise(5, x);
        EXPECT_EQ(value, engine::gradientNoise(5, x));
        EXPECT_LE(std::fabs(value), 1.01f);
        EXPECT_LT(std::fabs(value - previous), 0.05f) << x;
        previous = value;
    }
    // The first argument picks the curve, so two values of it differ at the same x.
    EXPECT_NE(engine::gradientNoise(5, 0.5f), engine::gradientNoise(6, 0.5f));
}

} // namespace
