// The runners' controller files: each loads, binds to the runner skeleton without gaps, declares
// every parameter the racer broadcasts, and plays its section with the events in order.

#include "engine/anim/animation_controller.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "rig_events.h"
#include "section_drives.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace engine;
using rig_events::RigEvents;

namespace {

// The tests that loop over this list make a new Engine for every file, so parameters, states and
// events of one model cannot leak into the next.
const char* const kFiles[] = {"runner_normal.json",   "runner_skateboard.json", "runner_swimming.json",
                              "runner_climbing.json", "runner_crawling.json",   "runner_hurdle.json"};

// Every parameter the racer and the rig set on all models, with its type.
const std::pair<const char*, AnimationParameterType> kBroadcast[] = {
    {"IsOnStair", AnimationParameterType::Bool},      {"IsSketing", AnimationParameterType::Bool},
    {"IsSwimming", AnimationParameterType::Bool},     {"IsNotSwimming", AnimationParameterType::Bool},
    {"StartClimbing", AnimationParameterType::Bool},  {"IsCrawling", AnimationParameterType::Bool},
    {"Mirror", AnimationParameterType::Bool},         {"IsDancing", AnimationParameterType::Bool},
    {"IsCrying", AnimationParameterType::Bool},       {"StartSkating", AnimationParameterType::Trigger},
    {"StopSkating", AnimationParameterType::Trigger}, {"StartSwimming", AnimationParameterType::Trigger},
    {"IsClimbing", AnimationParameterType::Trigger},  {"StartCrawling", AnimationParameterType::Trigger},
    {"StartHurdle", AnimationParameterType::Trigger}, {"IsCanSwim", AnimationParameterType::Float},
    {"IsRunning", AnimationParameterType::Float}};

// MODEDASH_ANIMATION_DIR has to be defined as a string by the build. It is wrapped in std::string
// first because two plain C strings cannot be joined with +.
std::string pathOf(const char* file) {
    return std::string(MODEDASH_ANIMATION_DIR) + "/" + file;
}

// Model > Hips > (Spine > Chest > (Head, arms), legs): the runner skeleton's names.
struct Runner {
    // The skeleton is complete before the controller is added and loaded, so every bone a clip
    // names can be found. The names must match the clips exactly.
    explicit Runner(Engine& engine, const char* file) : model(engine.createObject("Model")) {
        SceneObject& hips = engine.createObject("Hips", &model);
        // Only the hips are given an offset. That is enough here, because the tests look at names,
        // rotations, events and the model's own position, not at where the limbs are.
        hips.transform().setLocalPosition({0, 1, 0});
        SceneObject& spine = engine.createObject("Spine", &hips);
        SceneObject& chest = engine.createObject("Chest", &spine);
        engine.createObject("Head", &chest);
        // Each side adds an arm pair under the chest and a leg pair under the hips, eight objects
        // in all. With the four of the trunk and head they make the twelve bones.
        for (const char* side : {"Left", "Right"}) {
            SceneObject& upperArm = engine.createObject(std::string(side) + "UpperArm", &chest);
            engine.createObject(std::string(side) + "LowerArm", &upperArm);
            SceneObject& upperLeg = engine.createObject(std::string(side) + "UpperLeg", &hips);
            engine.createObject(std::string(side) + "LowerLeg", &upperLeg);
        }
        // Controller and recorder share the model object, so the clip events the controller sends
        // by name reach the recorder's method table.
        controller = &model.addComponent<AnimationController>();
        events = &model.addComponent<RigEvents>();
        // The result is stored rather than asserted, because a gtest ASSERT cannot be used in a
        // constructor. A test that depends on the file checks it itself.
        loaded = controller->loadController(pathOf(file));
    }
    // The engine made these objects and the members only refer to them, so a Runner has to be
    // declared after its Engine and go first.
    SceneObject& model;
    AnimationController* controller = nullptr;
    RigEvents* events = nullptr;
    bool loaded = false;
};

} // namespace

TEST(RunnerControllers, LoadBindAndDeclareEveryBroadcastParameter) {
    for (const char* file : kFiles) {
        Engine engine;
        // The capture starts before the runner is built, so that warnings from loading and binding
        // count as well as those from the frames.
        LogCapture log;
        Runner runner(engine, file);
        ASSERT_TRUE(runner.loaded) << file;
        const ControllerData& data = *runner.controller->controller();
        for (const auto& [name, type] : kBroadcast) {
            // A negative index means the parameter is not declared. The ASSERT stops the test
            // before that index is used on the parameter list.
            const int index = data.findParameter(name);
            ASSERT_GE(index, 0) << file << " " << name;
            EXPECT_EQ(data.parameters[static_cast<size_t>(index)].type, type) << file << " " << name;
        }
        // Half a second of frames with IsRunning at 1 gives the controller time to bind, play and
        // settle in Run.
        runner.controller->setFloat("IsRunning", 1);
        engine.runFrames(30, 1.0f / 60);
        EXPECT_EQ(log.count(LogLevel::Warning), 0) << file; // every bone bound
        EXPECT_EQ(log.count(LogLevel::Error), 0) << file;
        EXPECT_EQ(runner.controller->currentStateName(), "Run") << file;
    }
}

// Every file is tried with both finishes. The model first runs for a third of a second, so the
// finish state is reached from a run and not from the start state.
TEST(RunnerControllers, FinishStatesFollowIsDancingAndIsCrying) {
    for (const char* file : kFiles) {
        for (const char* finish : {"IsDancing", "IsCrying"}) {
            Engine engine;
            Runner runner(engine, file);
            runner.controller->setFloat("IsRunning", 1);
            engine.runFrames(20, 1.0f / 60);
            // The finish flag and the stop are both set before the next frame, so the controller
            // sees them together. The second that follows leaves room for the blend.
            runner.controller->setBool(finish, true);
            runner.controller->setFloat("IsRunning", 0);
            engine.runFrames(60, 1.0f / 60);
            EXPECT_EQ(runner.controller->currentStateName(),
                      finish == std::string("IsDancing") ? "Dance" : "Cry")
                << file;
        }
    }
}

TEST(RunnerControllers, SectionClipsFireTheirEventsInOrder) {
    // A step calls set once and then lets its seconds pass. The next step goes on from whatever
    // state the model has reached.
    struct Step {
        std::function<void(AnimationController&)> set;
        double seconds;
    };
    // The expected events cover the whole case, not one step. The lists are compared whole, so a
    // missing, extra or swapped event fails.
    struct Case {
        const char* file;
        std::vector<Step> steps;
        std::vector<std::string> expected;
        const char* endState;
    };
    using namespace section_drives;
    const auto running = section_drives::run;
    const std::vector<Case> cases = {
        {"runner_skateboard.json",
         {{[](AnimationController& c) {
               run(c);
               skate(c);
           },
           0.5},
          {rideRamp, 2.5},
          {[](AnimationController& c) {
               // This step ends the ramp but not the skating, which is why this case finishes in
               // Skate while the others finish in Run.
               c.setTrigger("StopSkating");
               c.setBool("IsOnStair", false);
           },
           1.0}},
         {"SkateJump", "StopSkate"},
         "Skate"},
        {"runner_swimming.json",
         {{running, 0.3},
          {[](AnimationController& c) {
               // The step lasts just over two rounds of 0.8 s, so splashes fall at 0.2, 0.6, 1.0
               // and 1.4 s. The next would be due at 1.8 s, after the step is over.
               c.setFloat("IsCanSwim", 1);
               swim(c);
           },
           1.61}, // struggling: splashes at 0.2 and 0.6 of each 0.8 s
          {[](AnimationController& c) { c.setBool("IsSwimming", false); }, 0.5}},
         {"SplashParticle", "SplashParticle", "SplashParticle", "SplashParticle"},
         "Run"},
        {"runner_climbing.json",
         {{running, 0.3},
          {climb, 0.8},
          {[](AnimationController& c) {
               // Clearing StartClimbing ends the climb and starts the climb-over, whose SetClimb
               // must be the last event.
               c.setApplyRootMotion(true);
               c.setBool("StartClimbing", false);
           },
           1.5}},
         {"Force", "StopForce", "Force", "StopForce", "SetClimb"},
         "Run"},
        {"runner_crawling.json",
         {{running, 0.3},
          {crawl, 1.0},
          {[](AnimationController& c) { c.setBool("IsCrawling", false); }, 0.5}},
         {},
         "Run"},
        {"runner_hurdle.json",
         {{running, 0.3}, {[](AnimationController& c) { c.setTrigger("StartHurdle"); }, 1.2}},
         {"Hurdle"},
         "Run"},
    };
    for (const Case& c : cases) {
        Engine engine;
        Runner runner(engine, c.file);
        ASSERT_TRUE(runner.loaded) << c.file;
        for (const Step& step : c.steps) {
            step.set(*runner.controller);
            engine.runFor(step.seconds, 1.0f / 60);
        }
        EXPECT_EQ(runner.events->names, c.expected) << c.file;
        EXPECT_EQ(runner.controller->currentStateName(), c.endState) << c.file;
    }
}

// The same climb is played with and without root motion. Nothing else here moves the model, as it
// has no body and no parent, so any change of position comes from the clip.
TEST(RunnerControllers, ClimbOverLiftsTheModelUpAndForwardOnlyByRootMotion) {
    for (bool rootMotion : {false, true}) {
        Engine engine;
        Runner runner(engine, "runner_climbing.json");
        section_drives::climb(*runner.controller);
        engine.runFor(0.5, 1.0f / 60);
        // Root motion is switched before the climb is released, so the whole climb-over plays
        // under one setting.
        runner.controller->setApplyRootMotion(rootMotion);
        runner.controller->setBool("StartClimbing", false);
        engine.runFor(1.5, 1.0f / 60);
        const Vec3 moved = runner.model.transform().localPosition();
        if (rootMotion) {
            EXPECT_GT(moved.y, 1.0f);
            EXPECT_GT(moved.z, 0.5f);
        } else {
            EXPECT_EQ(moved, Vec3::zero());
        }
        // The event does not depend on root motion, so it is expected last in both rounds.
        EXPECT_EQ(runner.events->names.back(), "SetClimb");
    }
}

TEST(RunnerControllers, HurdleJumpIsMirroredByMirrorAndFiresAtTakeOff) {
    for (bool mirror : {false, true}) {
        Engine engine;
        Runner runner(engine, "runner_hurdle.json");
        runner.controller->setFloat("IsRunning", 1);
        engine.runFor(0.3, 1.0f / 60);
        // Mirror is set before the trigger and within the same frame, because the jump state is
        // chosen from both. One frame later the chosen state must already be current.
        runner.controller->setBool("Mirror", mirror);
        runner.controller->setTrigger("StartHurdle");
        const double start = engine.time().gameTime;
        engine.frame(1.0f / 60);
        EXPECT_EQ(runner.controller->currentStateName(), mirror ? "HurdleJumpMirrored" : "HurdleJump");
        engine.runFor(1.0, 1.0f / 60);
        ASSERT_EQ(runner.events->names, std::vector<std::string>{"Hurdle"});
        // RigEvents notes the game time of each event, so the difference is the delay since the
        // trigger. The tolerance of 0.02 s is a little more than one frame of 0.0167 s.
        EXPECT_NEAR(runner.events->times[0] - start, 0.15, 0.02); // take-off, early in the jump
    }
}

TEST(RunnerControllers, EveryStatePosesEveryBoneSoAGetUpLeavesNoneBehind) {
    const char* const bones[] = {"Hips",         "Spine",        "Chest",         "Head",
                                 "LeftUpperArm", "LeftLowerArm", "RightUpperArm", "RightLowerArm",
                                 "LeftUpperLeg", "LeftLowerLeg", "RightUpperLeg", "RightLowerLeg"};
    // An odd tilt on all three axes that no clip is expected to hold. A bone that still has
    // exactly this rotation after a frame was not posed.
    const Quat ragdolled = Quat::euler(33, 44, 55);
    for (const char* file : kFiles) {
        Engine engine;
        Runner runner(engine, file);
        ASSERT_TRUE(runner.loaded) << file;
        for (const AnimationState& state : runner.controller->controller()->states) {
            // playState goes straight to each state, without needing the parameters that lead
            // there. The same runner serves all states of a file, so the bones are tilted again
            // for each one.
            runner.controller->playState(state.name);
            std::vector<SceneObject*> found;
            for (const char* bone : bones) {
                // A depth-first search from the model down, which ends at the first object with
                // the bone's name.
                std::vector<SceneObject*> stack{&runner.model};
                SceneObject* hit = nullptr;
                while (!stack.empty() && hit == nullptr) {
                    SceneObject* at = stack.back();
                    stack.pop_back();
                    if (at->name() == bone) {
                        hit = at;
                    }
                    for (SceneObject* child : at->children()) {
                        stack.push_back(child);
                    }
                }
                ASSERT_NE(hit, nullptr) << bone;
                hit->transform().setLocalRotation(ragdolled);
                found.push_back(hit);
            }
            // One frame has to be enough for the state to overwrite all twelve rotations.
            engine.frame(1.0f / 60);
            for (size_t i = 0; i < found.size(); ++i) {
                EXPECT_NE(found[i]->transform().localRotation(), ragdolled)
                    << file << " " << state.name << " " << bones[i];
            }
        }
    }
}

// A run cut short by a fall leaves the skateboard model in its ramp ride; the next run's start
// rides the ramp from its beginning, so it jumps once, 1.8 s after that start.
TEST(RunnerControllers, ANewSkateRunStartsTheRampRideOverAndJumpsOnce) {
    Engine engine;
    Runner runner(engine, "runner_skateboard.json");
    ASSERT_TRUE(runner.loaded);
    runner.controller->setFloat("IsRunning", 1);
    runner.controller->setTrigger("StartSkating");
    // The jump is due at 1.8 s, so after one second none has been recorded yet.
    engine.runFrames(60, 1.0f / 60); // a second into the ride
    ASSERT_EQ(runner.controller->currentStateName(), "RampRide");
    runner.controller->setTrigger("StartSkating");
    const double started = engine.time().gameTime;
    // The 2.5 s cover a full ride to the jump. Had the first ride simply gone on, the jump would
    // come about 0.8 s after the second start and fail the time check.
    engine.runFrames(150, 1.0f / 60);
    ASSERT_EQ(runner.events->names, std::vector<std::string>{"SkateJump"});
    EXPECT_NEAR(runner.events->times[0] - started, 1.8, 0.05);
}
