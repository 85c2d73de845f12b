#include "engine/core/log.h"
#include "tests/engine/anim/anim_fixture.h"

#include <cmath>

using namespace engine;
using animtest::RigFixture;
using Events = std::vector<std::string>;

TEST_F(RigFixture, StartsInTheEntryStateAndPosesOnlyWhatItsClipsAnimate) {
    untouched.transform().setLocalPosition({5, 6, 7});
    leg.transform().setLocalPosition({0, 9, 0});
    engine.frame(0.5f);
    EXPECT_EQ(controller.currentStateName(), "Idle");
    // Halfway through the Idle clip: the arm's yaw is slerped halfway from 0 to 90.
    EXPECT_EQ(arm.transform().localRotation(), Quat::euler(0, 45, 0));
    EXPECT_EQ(untouched.transform().localPosition(), Vec3(5, 6, 7));
    EXPECT_EQ(leg.transform().localPosition(), Vec3(0, 9, 0));
}

TEST_F(RigFixture, ATriggerTakesExactlyOneTransitionAndIsUsedUp) {
    engine.frame(0.1f);
    controller.setTrigger("Go");
    engine.frame(0.1f);
    EXPECT_EQ(controller.currentStateName(), "Walk"); // not on to Hop in the same evaluation
    EXPECT_FALSE(controller.isTriggerSet("Go"));
    engine.runFrames(10, 0.1f);
    EXPECT_EQ(controller.currentStateName(), "Walk"); // nor in a later one

    // Two transitions test the same trigger; the one whose other condition holds takes it.
    controller.setBool("Mirror", true);
    controller.setTrigger("Go");
    engine.frame(0.1f);
    EXPECT_EQ(controller.currentStateName(), "HopMirrored");
    EXPECT_FALSE(controller.isTriggerSet("Go"));
}

TEST_F(RigFixture, ATriggerWaitsUntilATransitionCanTakeIt) {
    controller.setBool("Flag", false);
    controller.playState("HopMirrored"); // no transition out of it tests "Go"
    controller.setTrigger("Go");
    engine.runFrames(5, 0.1f);
    EXPECT_TRUE(controller.isTriggerSet("Go"));
    controller.playState("Idle");
    engine.frame(0.1f);
    EXPECT_EQ(controller.currentStateName(), "Walk");
    EXPECT_FALSE(controller.isTriggerSet("Go"));
}

TEST_F(RigFixture, ParameterSetInFrameWorkIsTakenAtStepEightOfTheSameFrame) {
    struct Driver : ComponentOf<Driver> {
        std::string seenLate;
        void onFrame() override {
            if (engine().time().frameCount == 3) {
                sceneObject().getComponent<AnimationController>()->setTrigger("Go");
            }
        }
        void onLateFrame() override {
            seenLate = sceneObject().getComponent<AnimationController>()->currentStateName();
        }
    };
    auto& driver = model.addComponent<Driver>();
    engine.runFrames(2, 0.1f);
    EXPECT_EQ(driver.seenLate, "Idle");
    engine.frame(0.1f);
    EXPECT_EQ(driver.seenLate, "Walk");
}

TEST_F(RigFixture, ClipEventsFireOncePerPassAlsoWhenAFrameSkipsPastThem) {
    controller.playState("Walk");
    struct Case {
        float step;
        int frames;
        Events expected;
    };
    // Walk loops a 1 s clip with Hit:1 at 0.25 s and Hit:2 at 0.75 s.
    const Case cases[] = {
        {1.0f / 60, 30, {"Hit:1"}},                               // fine steps to 0.5 s
        {0.25f, 4, {"Hit:1", "Hit:2"}},                           // frames ending exactly on the events
        {0.6f, 1, {"Hit:1"}},                                     // one frame over the first
        {2.6f, 1, {"Hit:1", "Hit:2", "Hit:1", "Hit:2", "Hit:1"}}, // one frame over two and a half loops
    };
    for (const Case& c : cases) {
        log.seen.clear();
        controller.playState("Walk");
        engine.runFrames(c.frames, c.step);
        EXPECT_EQ(log.seen, c.expected) << "step " << c.step;
    }
}

TEST_F(RigFixture, HoldClipFiresEventsOnceIncludingOneAtItsStart) {
    controller.playState("Hop");
    engine.runFrames(20, 1.0f / 60); // 0.33 s
    EXPECT_EQ(log.seen, (Events{"Mark:hop-start"}));
    engine.frame(0.1f);
    EXPECT_EQ(log.seen, (Events{"Mark:hop-start", "Mark:hop"}));
    // The exit-time transition returns to Walk after the whole clip, the last pose held till then.
    engine.frame(0.1f);
    EXPECT_EQ(leg.transform().localPosition(), Vec3(0, 3, 0));
    engine.frame(0.01f);
    EXPECT_EQ(controller.currentStateName(), "Walk");
    EXPECT_EQ(std::count(log.seen.begin(), log.seen.end(), "Mark:hop"), 1);
}

TEST_F(RigFixture, DisabledOrHiddenControllerNeitherAdvancesPosesNorFiresEvents) {
    controller.playState("Walk");
    engine.frame(0.1f);
    const Vec3 legBefore = leg.transform().localPosition();

    controller.setEnabled(false);
    engine.runFrames(10, 0.1f);
    EXPECT_TRUE(log.seen.empty());
    EXPECT_EQ(leg.transform().localPosition(), legBefore);

    controller.setEnabled(true);
    model.setActive(false);
    engine.runFrames(10, 0.1f);
    EXPECT_TRUE(log.seen.empty());

    model.setActive(true);
    engine.frame(0.1f); // on from where it stopped: 0.1 -> 0.2 s
    EXPECT_TRUE(log.seen.empty());
    EXPECT_NEAR(leg.transform().localPosition().x, 0.8f, 1e-4f);
    engine.frame(0.1f);
    EXPECT_EQ(log.seen, (Events{"Hit:1"}));
}

TEST_F(RigFixture, AHandlerThatDisablesTheControllerStopsTheRemainingEvents) {
    log.disableControllerOnHit = true;
    controller.playState("Walk");
    engine.frame(0.9f); // passes Hit:1 and Hit:2
    EXPECT_EQ(log.seen, (Events{"Hit:1"}));
}

TEST_F(RigFixture, RootMotionMovesTheObjectOnlyWhileOn) {
    model.transform().setLocalPosition({1, 0, 0});
    controller.playState("Walk");
    engine.runFrames(5, 0.1f);
    EXPECT_EQ(model.transform().localPosition(), Vec3(1, 0, 0)); // off: the travel is dropped

    controller.setApplyRootMotion(true);
    model.transform().setLocalEulerAngles({0, 90, 0}); // forward is +x now
    engine.runFrames(10, 0.1f);                        // 1 s across a loop wrap: 2 units of travel
    const Vec3 moved = model.transform().localPosition();
    EXPECT_NEAR(moved.x, 3, 1e-3f);
    EXPECT_NEAR(moved.z, 0, 1e-3f);

    controller.setApplyRootMotion(false);
    engine.runFrames(10, 0.1f);
    EXPECT_EQ(model.transform().localPosition(), moved);
}

TEST_F(RigFixture, BlendWeighsClipsByTheFloatAndOnlyTheDominantClipFiresEvents) {
    controller.setBool("Flag", true);
    engine.frame(0.01f);
    engine.runFrames(60, 1.0f / 60); // past the 0.5 s fade
    ASSERT_EQ(controller.currentStateName(), "Blend");
    ASSERT_FALSE(controller.inTransition());

    struct Case {
        float speed;
        float legX;
        const char* event;
    };
    // Slow (1 s, leg x 0, event at half) at threshold 0; Fast (2 s, leg x 10, event at half) at 1.
    const Case cases[] = {
        {-1, 0, "Mark:slow"}, {0.25f, 2.5f, "Mark:slow"}, {0.75f, 7.5f, "Mark:fast"}, {3, 10, "Mark:fast"}};
    for (const Case& c : cases) {
        controller.setFloat("Speed", c.speed);
        controller.playState("Blend");
        log.seen.clear();
        engine.frame(0.01f);
        EXPECT_NEAR(leg.transform().localPosition().x, c.legX, 1e-4f) << c.speed;
        engine.runFrames(200, 0.01f); // playback runs at the weighted length: exactly one pass in 2 s or less
        ASSERT_FALSE(log.seen.empty()) << c.speed;
        EXPECT_EQ(log.seen.front(), c.event) << c.speed;
        for (const std::string& event : log.seen) {
            EXPECT_EQ(event, c.event) << c.speed;
        }
    }
}

TEST_F(RigFixture, CrossFadeBlendsFromTheOldPoseToTheNew) {
    controller.playState("Walk");
    engine.frame(0.25f); // leg x 1
    controller.setFloat("Speed", 1);
    controller.setBool("Flag", true);
    engine.frame(0.25f); // half of the 0.5 s fade: Walk now at 0.5 s (x 2), Blend on Fast (x 10)
    EXPECT_TRUE(controller.inTransition());
    EXPECT_EQ(controller.currentStateName(), "Blend");
    EXPECT_NEAR(leg.transform().localPosition().x, 6, 1e-4f);
    // The arm is animated by neither state: untouched by the fade.
    const Quat arm0 = arm.transform().localRotation();
    engine.frame(0.25f);
    EXPECT_FALSE(controller.inTransition());
    EXPECT_NEAR(leg.transform().localPosition().x, 10, 1e-4f);
    EXPECT_EQ(arm.transform().localRotation(), arm0);
    EXPECT_TRUE(log.seen.empty() || log.seen == (Events{"Hit:1"})); // the fading Walk fires nothing new
}

TEST_F(RigFixture, UndeclaredParametersWarnOncePerNameAndReadAsZero) {
    LogCapture capture;
    controller.setBool("IsSketing", true);
    controller.setBool("IsSketing", false);
    controller.setFloat("IsCanSwim", 1);
    controller.setTrigger("Nope");
    controller.setFloat("Mirror", 1); // declared, but a bool
    controller.setFloat("Mirror", 1);
    EXPECT_EQ(capture.count(LogLevel::Warning), 4);
    EXPECT_TRUE(capture.contains(LogLevel::Warning, "\"IsSketing\""));
    EXPECT_TRUE(capture.contains(LogLevel::Warning, "\"Model\""));
    EXPECT_FALSE(controller.getBool("IsSketing"));
    EXPECT_EQ(controller.getFloat("IsCanSwim"), 0.0f);
    EXPECT_FALSE(controller.getBool("Mirror"));
    EXPECT_FALSE(controller.isTriggerSet("Nope"));

    // Warnings are per controller.
    auto& other = engine.createObject("Other");
    auto& second = other.addComponent<AnimationController>();
    second.setController(parseControllerText(animtest::kRigController, "rig.json").data);
    second.setBool("IsSketing", true);
    EXPECT_EQ(capture.count(LogLevel::Warning), 5);
}

TEST_F(RigFixture, ABlendFloatThatIsNotANumberIsRefused) {
    controller.setFloat("Speed", 0.75f);
    LogCapture capture;
    controller.setFloat("Speed", std::nanf(""));
    controller.setFloat("Speed", INFINITY);
    EXPECT_EQ(capture.count(LogLevel::Warning), 2);
    EXPECT_EQ(controller.getFloat("Speed"), 0.75f);
    controller.setBool("Flag", true); // keeps Blend
    controller.playState("Blend");
    engine.frame(0.01f);
    EXPECT_NEAR(leg.transform().localPosition().x, 7.5f, 1e-4f);
}

TEST_F(RigFixture, ACloneAnimatesItsOwnBones) {
    controller.playState("Walk");
    auto& copy = engine.clone(model);
    engine.frame(0.5f);
    SceneObject* copiedLeg = copy.findChild("Body/Leg");
    ASSERT_NE(copiedLeg, nullptr);
    EXPECT_NEAR(copiedLeg->transform().localPosition().x, 2, 1e-4f);
    EXPECT_NEAR(leg.transform().localPosition().x, 2, 1e-4f);
    copy.getComponent<AnimationController>()->setEnabled(false);
    engine.frame(0.25f);
    EXPECT_NEAR(copiedLeg->transform().localPosition().x, 2, 1e-4f);
    EXPECT_NEAR(leg.transform().localPosition().x, 3, 1e-4f);
}

TEST_F(RigFixture, RebindFindsRebuiltBonesAndMissingOnesAreSkipped) {
    controller.playState("Walk");
    engine.frame(0.25f);
    engine.destroy(leg);
    engine.frame(0.1f); // the old handle is empty: nothing written, nothing crashes
    auto& newLeg = engine.createObject("Leg", &body);
    LogCapture capture;
    controller.rebind();
    EXPECT_EQ(capture.count(LogLevel::Warning), 0);
    engine.frame(0.15f);
    EXPECT_NEAR(newLeg.transform().localPosition().x, 2, 1e-4f);

    engine.destroy(newLeg);
    engine.frame(0.01f);
    controller.rebind();
    EXPECT_TRUE(capture.contains(LogLevel::Warning, "\"Leg\""));
}

TEST_F(RigFixture, TimeScaleZeroFreezesPlayback) {
    controller.playState("Walk");
    engine.frame(0.2f);
    engine.setTimeScale(0);
    engine.runFrames(30, 0.1f);
    EXPECT_TRUE(log.seen.empty());
    EXPECT_NEAR(leg.transform().localPosition().x, 0.8f, 1e-4f);
}

// A loop phase starts only looping states without events at it: Idle (a 1 s loop turning the arm
// from 0 to 90 degrees) half a cycle in, and a state given by playState still at its start; Walk
// (a loop with events) from its beginning, so its events keep their times.
TEST_F(RigFixture, ALoopPhaseStartsOnlyEventlessLoopsPartWayIn) {
    controller.setLoopPhase(2.5); // whole cycles are dropped
    EXPECT_DOUBLE_EQ(controller.loopPhase(), 0.5);
    engine.frame(0.25f);
    EXPECT_EQ(controller.currentStateName(), "Idle");
    EXPECT_EQ(arm.transform().localRotation(), Quat::euler(0, 67.5f, 0));
    EXPECT_DOUBLE_EQ(controller.currentStateCycles(), 0.75);

    controller.setTrigger("Go");
    engine.frame(0.1f);
    ASSERT_EQ(controller.currentStateName(), "Walk");
    EXPECT_NEAR(controller.currentStateCycles(), 0.1, 1e-6);
    engine.frame(0.2f);
    EXPECT_EQ(log.seen, (Events{"Hit:1"}));

    controller.playState("Idle");
    engine.frame(0.25f);
    EXPECT_DOUBLE_EQ(controller.currentStateCycles(), 0.25);
}

// A pose that holds is written once; the next evaluation writes it again as soon as anything
// could make it differ: a bone moved by someone else, a blend weight, a bone bound anew.
TEST_F(RigFixture, AHeldPoseIsWrittenOnceAndAgainWhenABoneOrAWeightChanges) {
    controller.playState("HopMirrored"); // a 0.5 s clip that holds its last pose, leg at y -3
    engine.runFrames(40, 1.0f / 60);
    const Transform& legTransform = leg.transform();
    const unsigned long long held = legTransform.version();
    engine.runFrames(5, 1.0f / 60);
    EXPECT_EQ(legTransform.version(), held);
    EXPECT_EQ(legTransform.localPosition(), Vec3(0, -3, 0));

    leg.transform().setLocalPosition({7, 7, 7});
    engine.frame(1.0f / 60);
    EXPECT_EQ(legTransform.localPosition(), Vec3(0, -3, 0));

    engine.destroy(leg);
    engine.frame(1.0f / 60);
    auto& newLeg = engine.createObject("Leg", &body);
    newLeg.transform().setLocalPosition({0, 0, 0});
    controller.rebind();
    engine.frame(1.0f / 60);
    EXPECT_EQ(newLeg.transform().localPosition(), Vec3(0, -3, 0));

    // Frozen playback of a blend whose clips stand still: only the weights move the leg.
    controller.setBool("Flag", true);
    controller.playState("Blend");
    engine.setTimeScale(0);
    for (const float speed : {0.25f, 0.75f, 0.75f, 0.0f}) {
        controller.setFloat("Speed", speed);
        engine.frame(1.0f / 60);
        EXPECT_NEAR(newLeg.transform().localPosition().x, speed * 10, 1e-4f) << speed;
    }
}
