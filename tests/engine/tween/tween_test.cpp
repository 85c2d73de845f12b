#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/tween/tween.h"
#include "engine/tween/tweener.h"
#include "tests/engine/tween/listener.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace engine;
using tweentest::Listener;

namespace {

// Members are initialised in the order they are declared: the object comes from the engine and the
// listener from the object, so this order must stay.
struct TweenFixture : ::testing::Test {
    Engine engine;
    SceneObject& tweened = engine.createObject("tweened");
    Listener& listener = tweened.addComponent<Listener>();

    Tweener& tweener() { return engine.system<Tweener>(); }

    // Linear by default, so that a value in a test is simply elapsed time over total time;
    // TweenSettings on its own starts with another curve.
    static TweenSettings settings(float time, Ease ease = Ease::Linear) {
        TweenSettings s;
        s.time = time;
        s.ease = ease;
        return s;
    }
};

} // namespace

// ease stays unset, so the default curve applies. The first frame is at progress 0.1, where 1 -
// 2^-1 = 0.5, and the range of 0 to 2 doubles that to 1.
TEST_F(TweenFixture, DefaultEaseIsOutExponentialAtItsSamples) {
    TweenSettings s;
    s.time = 1;
    s.onUpdate.operation = "OnFloat";
    valueTo(tweened, 0, 2, s);
    engine.runFrames(5, 0.1f);
    ASSERT_EQ(listener.floats.size(), 5u);
    const float expected[] = {0.5f, 0.75f, 0.875f, 0.9375f, 0.96875f};
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(listener.floats[i], 2 * expected[i], 1e-4f) << "step " << i;
    }
}

// The ends 1.3, 0.7 and 2.1 have no exact float form, so computing start plus distance could miss
// them by a rounding step. The exact comparisons require the last update to deliver the given
// value itself.
TEST_F(TweenFixture, FinalUpdateDeliversExactlyTheEndValueThenCompletes) {
    TweenSettings s = settings(0.5f, Ease::OutExpo);
    s.onUpdate.operation = "OnFloat";
    s.onComplete.operation = "Done";
    valueTo(tweened, 0.0f, 1.0f, s);

    TweenSettings scale = settings(0.5f, Ease::OutExpo);
    scale.onUpdate.operation = "OnVector";
    scaleTo(tweened, {1.3f, 0.7f, 2.1f}, scale);
    // 40 frames last about 0.67 seconds and the tween ends near frame 30, so the remaining frames
    // show that nothing is sent after the end.
    engine.runFrames(40, 1.0f / 60);

    ASSERT_GE(listener.floats.size(), 29u);
    EXPECT_EQ(listener.floats.back(), 1.0f);
    // Only the last update reaches 1: a receiver that acts on exactly 1 acts once.
    EXPECT_EQ(std::count(listener.floats.begin(), listener.floats.end(), 1.0f), 1);
    ASSERT_FALSE(listener.vectors.empty());
    const Vec3 last = listener.vectors.back();
    EXPECT_EQ(last.x, 1.3f);
    EXPECT_EQ(last.y, 0.7f);
    EXPECT_EQ(last.z, 2.1f);
    EXPECT_EQ(tweened.transform().localScale().x, 1.3f);
    EXPECT_EQ(listener.count("Done"), 1);
    // Both searches run from the back, so the smaller reverse iterator is the one nearer to the
    // end of the list.
    const auto lastFloat = std::find(listener.calls.rbegin(), listener.calls.rend(), "OnFloat");
    const auto done = std::find(listener.calls.rbegin(), listener.calls.rend(), "Done");
    EXPECT_LT(done, lastFloat); // the completion follows the final update
    EXPECT_EQ(tweener().runningCount(), 0);
}

TEST_F(TweenFixture, StartWaitsForTheDelayAndCallbacksComeInOrder) {
    TweenSettings s = settings(0.3f);
    s.delay = 0.25f;
    s.onStart = {"Started", 7};
    s.onUpdate.operation = "OnFloat";
    s.onComplete.operation = "Done";
    valueTo(tweened, 0, 1, s);
    // Two frames reach 0.2, still inside the delay of 0.25. The next one reaches 0.3, and the 0.05
    // beyond the delay already counts as progress instead of being lost.
    engine.runFrames(2, 0.1f);
    EXPECT_TRUE(listener.calls.empty());
    engine.runFrames(5, 0.1f);
    ASSERT_GE(listener.calls.size(), 3u);
    EXPECT_EQ(listener.calls.front(), "Started");
    EXPECT_EQ(listener.arguments, (std::vector<int>{7}));
    EXPECT_EQ(listener.calls.back(), "Done");
    EXPECT_EQ(listener.count("Started"), 1);
    EXPECT_EQ(listener.count("OnFloat"), 4); // at 0.05, 0.15, 0.25 and the end
}

// A single frame of 5 seconds covers the delay and the whole run. The receiver still gets the
// complete sequence, with one update that carries the end value and no steps in between.
TEST_F(TweenFixture, LongFrameRunsStartFinalUpdateAndCompletionInOneStep) {
    TweenSettings s = settings(0.2f);
    s.delay = 0.1f;
    s.onStart = {"Started", 1};
    s.onUpdate.operation = "OnFloat";
    s.onComplete.operation = "Done";
    valueTo(tweened, 3, 4, s);
    engine.frame(5.0f);
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"Started", "OnFloat", "Done"}));
    EXPECT_EQ(listener.floats, (std::vector<float>{4.0f}));
}

TEST_F(TweenFixture, CallbacksGoToTheNamedTargetElseTheTweenedObject) {
    auto& other = engine.createObject("other");
    auto& otherListener = other.addComponent<Listener>();
    auto& third = engine.createObject("third");
    auto& thirdListener = third.addComponent<Listener>();

    TweenSettings s = settings(0.1f);
    s.onStart = {"Started", 2, otherListener}; // a component
    s.onUpdate = {"OnColour", {}, third};      // an object
    s.onComplete.operation = "Done";           // the tweened object
    colorTo(tweened, Color(0, 0, 0, 0.9f), Color(1, 1, 1, 1), s);
    engine.runFrames(3, 0.05f);

    EXPECT_EQ(otherListener.calls, (std::vector<std::string>{"Started"}));
    // The first frame is half-way through 0.1 seconds, so alpha is 0.9 + 0.1 * 0.5 = 0.95; the
    // second delivers the end colour, and the third sends nothing.
    ASSERT_EQ(thirdListener.colours.size(), 2u);
    EXPECT_NEAR(thirdListener.colours[0].a, 0.95f, 1e-5f);
    EXPECT_EQ(thirdListener.colours[1], Color(1, 1, 1, 1));
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"Done"}));
}

TEST_F(TweenFixture, PingPongTurnsAtTheEndAndNeverCompletes) {
    TweenSettings s = settings(1.0f);
    s.loop = TweenLoop::PingPong;
    s.onUpdate.operation = "OnVector";
    s.onComplete.operation = "Done";
    tweened.transform().setLocalScale({1, 1, 1});
    scaleTo(tweened, {2, 2, 2}, s);
    engine.runFrames(10, 0.25f);
    // One way takes four frames of 0.25: the scale reaches 2 at step 3, is back at 1 at step 7 and
    // climbs again from there.
    const float expected[] = {1.25f, 1.5f, 1.75f, 2.0f, 1.75f, 1.5f, 1.25f, 1.0f, 1.25f, 1.5f};
    ASSERT_EQ(listener.vectors.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_NEAR(listener.vectors[i].x, expected[i], 1e-5f) << "step " << i;
    }
    // Another 100 seconds, many turns in all, must neither complete the tween nor drop it.
    engine.runFrames(400, 0.25f);
    EXPECT_EQ(listener.count("Done"), 0);
    EXPECT_EQ(tweener().runningCount(), 1);
}

TEST_F(TweenFixture, RestartJumpsBackToTheStart) {
    TweenSettings s = settings(1.0f);
    s.loop = TweenLoop::Restart;
    s.onUpdate.operation = "OnFloat";
    valueTo(tweened, 0, 4, s);
    engine.runFrames(6, 0.25f);
    // The fourth update falls exactly on the end of a round and gives 0, not 4: a restarting loop
    // wraps there, whereas ping-pong delivers its end value. Quarter steps are exact in binary, so
    // the list can be compared without a tolerance.
    EXPECT_EQ(listener.floats, (std::vector<float>{1, 2, 3, 0, 1, 2}));
}

// Frames go on while the time scale is 0, and only the tween on the real clock advances. The one
// on the game clock does not even send Started, although it has no delay; once the scale is 1
// again it runs in full.
TEST_F(TweenFixture, RealTimeTweenRunsWhileGameTimeIsStopped) {
    auto& object = engine.createObject("game");
    auto& gameListener = object.addComponent<Listener>();
    TweenSettings real = settings(0.5f);
    real.clock = TweenClock::Real;
    real.onComplete.operation = "Done";
    TweenSettings game = real;
    game.clock = TweenClock::Game;
    game.onStart = {"Started", 0};

    engine.setTimeScale(0);
    moveTo(tweened, {0, 0, 10}, real);
    moveTo(object, {0, 0, 10}, game);
    engine.runFrames(60, 1.0f / 60);
    EXPECT_EQ(listener.count("Done"), 1);
    EXPECT_EQ(tweened.transform().position(), Vec3(0, 0, 10));
    EXPECT_TRUE(gameListener.calls.empty());
    EXPECT_EQ(object.transform().position(), Vec3::zero());

    engine.setTimeScale(1);
    engine.runFrames(60, 1.0f / 60);
    EXPECT_EQ(gameListener.calls, (std::vector<std::string>{"Started", "Done"}));
}

TEST_F(TweenFixture, NewTweenOfAPropertyStopsTheRunningOne) {
    TweenSettings first = settings(1.0f);
    first.onComplete.operation = "Done";
    const TweenHandle grow = scaleTo(tweened, {2, 2, 2}, first);
    const TweenHandle move = moveTo(tweened, {5, 0, 0}, first); // another property: unaffected
    engine.runFrames(2, 0.1f);

    // Starting shrink stops grow at once, before the next frame, since both drive the scale of the
    // same object. shrink has no completion of its own, so a second Done at the end could only
    // come from grow.
    const TweenHandle shrink = scaleTo(tweened, {0.5f, 0.5f, 0.5f}, settings(0.2f));
    EXPECT_FALSE(tweener().isRunning(grow));
    EXPECT_TRUE(tweener().isRunning(move));
    EXPECT_TRUE(tweener().isRunning(shrink));
    engine.runFrames(20, 0.1f);
    EXPECT_EQ(tweened.transform().localScale(), Vec3(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(tweened.transform().position(), Vec3(5, 0, 0));
    EXPECT_EQ(listener.count("Done"), 1); // the move only
}

// For value tweens the update operation takes the place of the property: the float and colour
// tweens run side by side, but a second one for OnFloat replaces the first.
TEST_F(TweenFixture, ValueTweensShareAPropertyOnlyWithTheSameUpdateOperation) {
    TweenSettings a = settings(1.0f);
    a.onUpdate.operation = "OnFloat";
    TweenSettings b = settings(1.0f);
    b.onUpdate.operation = "OnColour";
    const TweenHandle first = valueTo(tweened, 0, 1, a);
    const TweenHandle colour = colorTo(tweened, Color::black(), Color::white(), b);
    EXPECT_TRUE(tweener().isRunning(first));
    const TweenHandle second = valueTo(tweened, 5, 6, a);
    EXPECT_FALSE(tweener().isRunning(first));
    EXPECT_TRUE(tweener().isRunning(colour));
    engine.runFrames(3, 0.1f);
    ASSERT_FALSE(listener.floats.empty());
    // The second tween stays between 5 and 6, so a smaller value would mean that the first one
    // still sent updates.
    EXPECT_GE(*std::min_element(listener.floats.begin(), listener.floats.end()), 5.0f);
    EXPECT_TRUE(tweener().isRunning(second));
}

// The rest scale is read when the punch starts after its delay, not when punchScale is called. It
// is 1 at the call and 0.8 by the time the delay is over, so 0.8 is where the punch must end.
TEST_F(TweenFixture, PunchSwingsOutAndEndsAtTheScaleItStartedFrom) {
    tweened.transform().setLocalScale({1, 1, 1});
    TweenSettings s = settings(0.5f);
    s.delay = 0.2f;
    s.onUpdate.operation = "OnVector";
    punchScale(tweened, {1.3f, 1.3f, 1.3f}, s);
    engine.frame(0.1f);
    tweened.transform().setLocalScale({0.8f, 0.8f, 0.8f}); // changed during the delay
    engine.runFrames(60, 1.0f / 60);

    ASSERT_GT(listener.vectors.size(), 20u);
    float highest = 0, lowest = 10;
    for (const Vec3& v : listener.vectors) {
        highest = std::max(highest, v.x);
        lowest = std::min(lowest, v.x);
    }
    // The amount is added to the rest scale, so the peak has to lie above 1.6 and no higher than
    // 2.1.
    EXPECT_GT(highest, 0.8f + 0.8f); // swings well out
    EXPECT_LE(highest, 0.8f + 1.3f); // but never beyond the amount
    EXPECT_LT(lowest, 0.8f);         // and back through the rest scale
    EXPECT_EQ(listener.vectors.back().x, 0.8f);
    EXPECT_EQ(tweened.transform().localScale(), Vec3(0.8f, 0.8f, 0.8f));
    EXPECT_EQ(tweened.transform().localScale().y, 0.8f);
}

// The second punch begins while the first is in mid-swing. If it took that scale as its rest, the
// object would end at the wrong size, so stopping the first one has to put the scale back to 1
// immediately, before any frame runs.
TEST_F(TweenFixture, PunchCutShortByAnotherScaleTweenReturnsToRestFirst) {
    tweened.transform().setLocalScale({1, 1, 1});
    punchScale(tweened, {1.3f, 1.3f, 1.3f}, settings(0.5f));
    engine.runFrames(3, 1.0f / 60);
    ASSERT_NE(tweened.transform().localScale(), Vec3(1, 1, 1));
    punchScale(tweened, {1.3f, 1.3f, 1.3f}, settings(0.5f));
    EXPECT_EQ(tweened.transform().localScale(), Vec3(1, 1, 1));
    engine.runFrames(60, 1.0f / 60);
    EXPECT_EQ(tweened.transform().localScale(), Vec3(1, 1, 1));
}

TEST_F(TweenFixture, ShakeStaysWithinTheDecayingAmountAndEndsAtRest) {
    // A fixed seed makes the random offsets the same in each run.
    engine.random().seed(11);
    tweened.transform().setLocalScale({1, 1, 1});
    TweenSettings s = settings(0.5f);
    s.onUpdate.operation = "OnVector";
    shakeScale(tweened, {0.125f, 0.125f, 0}, s);
    engine.runFrames(40, 1.0f / 60);
    ASSERT_GE(listener.vectors.size(), 30u);
    bool moved = false;
    // Update i is (i + 1) / 30 of the way through the half second, and the allowed offset shrinks
    // with it: 0.125 at the start, 0.0625 half-way. The last update is left out because it is
    // compared exactly below. The z axis has an amount of 0 and may not move at all.
    for (size_t i = 0; i + 1 < listener.vectors.size(); ++i) {
        const float progress = static_cast<float>(i + 1) / 30;
        const Vec3 v = listener.vectors[i];
        EXPECT_LE(std::abs(v.x - 1), 0.125f * (1 - progress) + 1e-4f) << i;
        EXPECT_EQ(v.z, 1.0f);
        moved = moved || std::abs(v.x - 1) > 0.01f;
    }
    // Without this check a shake that never moved the object would pass the bounds above.
    EXPECT_TRUE(moved);
    EXPECT_EQ(listener.vectors.back(), Vec3(1, 1, 1));
    EXPECT_EQ(tweened.transform().localScale().x, 1.0f);
}

// From 350 to 10 degrees is 20 degrees through 0 and 340 the other way round, so the yaw half-way
// tells the two paths apart.
TEST_F(TweenFixture, RotationTakesTheShortWayAndEndsOnTheGivenAngles) {
    tweened.transform().setLocalEulerAngles({0, 350, 0});
    TweenSettings s = settings(1.0f);
    s.onUpdate.operation = "OnVector";
    rotateLocalTo(tweened, {0, 10, 0}, s);
    engine.runFrames(5, 0.1f);
    const float yaw = tweened.transform().localEulerAngles().y;
    // Folds the yaw so that angles just below 360 count as just below 0: 359.95 becomes -0.05,
    // which is within the tolerance.
    EXPECT_NEAR(std::fmod(yaw + 180, 360) - 180, 0, 0.1f); // through 0, not through 180
    // One frame more than ten steps of 0.1 need, because their float sum may fall just short of 1.
    engine.runFrames(6, 0.1f);
    EXPECT_EQ(listener.vectors.back().y, 10.0f);
    EXPECT_EQ(tweened.transform().localRotation(), Quat::euler(0, 10, 0));
}

// The child starts at a world yaw of 90 + 30 = 120 degrees. To face the world's zero under this
// parent it needs a local yaw of -90; a tween that brought the local rotation to zero would leave
// it at 90.
TEST_F(TweenFixture, WorldRotationOfAChildIgnoresTheParentsTurn) {
    auto& parent = engine.createObject("parent");
    auto& child = engine.createObject("child", &parent);
    parent.transform().setEulerAngles({0, 90, 0});
    child.transform().setLocalEulerAngles({0, 30, 0});
    rotateTo(child, {0, 0, 0}, settings(1.2f, Ease::OutExpo));
    engine.runFrames(80, 1.0f / 60);
    EXPECT_EQ(child.transform().rotation(), Quat::identity());
}

TEST_F(TweenFixture, LocalAxisMoveLeavesTheOtherAxesAlone) {
    auto& parent = engine.createObject("parent");
    auto& child = engine.createObject("child", &parent);
    auto& childListener = child.addComponent<Listener>();
    parent.transform().setPosition({0, 100, 0});
    child.transform().setLocalPosition({3, -400, 2});
    TweenSettings s = settings(1.0f);
    s.onUpdate.operation = "OnFloat";
    moveLocalAxisTo(child, Axis::Y, 0, s);
    engine.runFrames(5, 0.1f);
    // Changes x in the middle of the tween. The tween must write y alone, or it would put back the
    // x of 3 it started with.
    child.transform().setLocalPosition({7, child.transform().localPosition().y, 2});
    engine.runFrames(6, 0.1f);
    EXPECT_EQ(child.transform().localPosition(), Vec3(7, 0, 2));
    // Values are local, so the parent's height of 100 plays no part: five tenths of the way from
    // -400 to 0 is -200.
    EXPECT_NEAR(childListener.floats[4], -200, 1e-3f);
    EXPECT_EQ(childListener.floats.back(), 0.0f);
}

// The callbacks go to another object, which outlives the tweened one. Missing calls therefore show
// that the tweens ended, not that their receiver was gone.
TEST_F(TweenFixture, TweensEndWithTheirObjectWithoutCompleting) {
    auto& other = engine.createObject("other");
    auto& otherListener = other.addComponent<Listener>();
    auto& doomed = engine.createObject("doomed");
    TweenSettings s = settings(1.0f);
    s.onUpdate = {"OnFloat", {}, other};
    s.onComplete = {"Done", {}, other};
    valueTo(doomed, 0, 1, s);
    TweenSettings grow = settings(1.0f);
    grow.onComplete = {"Done", {}, other};
    scaleTo(doomed, {3, 3, 3}, grow);
    engine.runFrames(2, 0.1f);
    const size_t updates = otherListener.floats.size();
    engine.destroy(doomed);
    engine.runFrames(20, 0.1f);
    EXPECT_EQ(otherListener.floats.size(), updates);
    EXPECT_EQ(otherListener.count("Done"), 0);
    EXPECT_EQ(tweener().runningCount(), 0);
}

// Here the receiver goes and the tweened object stays. Updates for the lost target are dropped
// without an error, and the completion still reaches the tweened object's own listener.
TEST_F(TweenFixture, DestroyedCallbackTargetGetsNothingAndTheTweenGoesOn) {
    auto& other = engine.createObject("other");
    TweenSettings s = settings(0.3f);
    s.onUpdate = {"OnFloat", {}, other};
    s.onComplete.operation = "Done";
    valueTo(tweened, 0, 1, s);
    engine.destroy(other);
    LogCapture log;
    engine.runFrames(10, 0.1f);
    EXPECT_EQ(listener.count("Done"), 1);
    EXPECT_EQ(log.count(LogLevel::Error), 0);
}

TEST_F(TweenFixture, CallbacksMayStartAndStopTweens) {
    // A completion that starts the next tween of the same property, as a chain does.
    struct Chainer : ComponentOf<Chainer> {
        int chained = 0;
        void Next() {
            ++chained;
            if (chained < 3) {
                TweenSettings s;
                s.time = 0.1f;
                s.onComplete.operation = "Next";
                scaleTo(sceneObject(), Vec3::one() * static_cast<float>(chained + 1), s);
            }
        }
        static MethodTable makeMethodTable() { return MethodTable().add("Next", &Chainer::Next); }
    };
    auto& chainer = tweened.addComponent<Chainer>();
    TweenSettings s = settings(0.1f);
    s.onComplete.operation = "Next";
    scaleTo(tweened, {1, 1, 1}, s);
    engine.runFrames(10, 0.1f);
    EXPECT_EQ(chainer.chained, 3);
    EXPECT_EQ(tweened.transform().localScale(), Vec3(3, 3, 3));
}

// Two tweens of the object would both send Done. stop ends only the one behind the handle, stopAll
// ends what is left, and the frames afterwards run past the time at which either would have
// completed.
TEST_F(TweenFixture, StopEndsATweenWithoutItsCompletion) {
    TweenSettings s = settings(1.0f);
    s.onComplete.operation = "Done";
    const TweenHandle handle = valueTo(tweened, 0, 1, s);
    scaleTo(tweened, {2, 2, 2}, s);
    engine.frame(0.1f);
    tweener().stop(handle);
    EXPECT_FALSE(tweener().isRunning(handle));
    EXPECT_TRUE(tweener().isTweening(tweened));
    tweener().stopAll(tweened);
    EXPECT_FALSE(tweener().isTweening(tweened));
    engine.runFrames(20, 0.1f);
    EXPECT_EQ(listener.count("Done"), 0);
}

TEST_F(TweenFixture, BadTimesRunInNoTimeWithAWarning) {
    // NaN makes every ordered comparison false and an infinite time is never reached, so an
    // ordinary test of progress would not end such tweens. Each bad time instead acts like zero:
    // the next frame delivers the end value and the completion.
    for (float bad : {-1.0f, std::nanf(""), INFINITY}) {
        LogCapture log;
        TweenSettings s = settings(bad);
        s.onUpdate.operation = "OnFloat";
        s.onComplete.operation = "Done";
        valueTo(tweened, 0, 2, s);
        EXPECT_TRUE(log.contains(LogLevel::Warning, "was given the time")) << bad;
        engine.frame(0.1f);
        EXPECT_EQ(listener.floats.back(), 2.0f) << bad;
    }
    // The listener is shared by the three rounds, so this counts one completion for each bad time.
    EXPECT_EQ(listener.count("Done"), 3);
}

// A loop without length has no progress to turn on. The loop setting is therefore dropped, and the
// tween ends after one frame with its completion, which a ping-pong tween otherwise does not send.
TEST_F(TweenFixture, ZeroTimeLoopRunsOnceWithAWarning) {
    TweenSettings s = settings(0);
    s.loop = TweenLoop::PingPong;
    s.onComplete.operation = "Done";
    LogCapture log;
    scaleTo(tweened, {2, 2, 2}, s);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "looping tween"));
    engine.frame(0.1f);
    EXPECT_EQ(listener.count("Done"), 1);
    EXPECT_EQ(tweened.transform().localScale(), Vec3(2, 2, 2));
}

TEST_F(TweenFixture, SettingsReadAsDesignatedInitialisers) {
    // The form callers use; it must compile warning-free and mean what it says.
    scaleTo(tweened, {1.3f, 1.3f, 1.3f}, {.time = 0.5f, .ease = Ease::Linear, .loop = TweenLoop::PingPong});
    // Half a second brings the scale to the far end at 1.3; the same time again brings it back to
    // the 1 it started from.
    engine.runFrames(2, 0.25f);
    EXPECT_NEAR(tweened.transform().localScale().x, 1.3f, 1e-5f);
    engine.runFrames(2, 0.25f);
    EXPECT_NEAR(tweened.transform().localScale().x, 1.0f, 1e-5f);
}
