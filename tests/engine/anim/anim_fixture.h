/*
 * Each test gets a fresh engine with one model, its child bones, and a controller and an event
 * recorder on the model itself. SetUp parses the JSON text and hands the result to the controller.
 * A test then sets parameters or states, advances time, and reads bone transforms, the current
 * state name and the recorded events. Members are built in declaration order, so the engine has to
 * precede the objects made from it, and each parent its children.
 */
#pragma once
// A small rigged model and a controller file that exercises states, triggers, blends, fades,
// events and root motion, for the animation controller tests.

#include "engine/anim/animation_controller.h"
#include "engine/anim/controller_file.h"
#include "engine/core/engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace animtest {

// Records the clip events it receives as "Op:argument".
class EventLog : public engine::ComponentOf<EventLog> {
  public:
    std::vector<std::string> seen;
    bool disableControllerOnHit = false;

    // The hit is recorded before the controller is switched off, so the event that disables it
    // still appears in the list and only later ones can be absent.
    void Hit(int which) {
        seen.push_back("Hit:" + std::to_string(which));
        if (disableControllerOnHit) {
            // The lookup result is used directly, so the recorder must share its object with an
            // AnimationController.
            sceneObject().getComponent<engine::AnimationController>()->setEnabled(false);
        }
    }
    void Mark(const std::string& what) { seen.push_back("Mark:" + what); }

    static engine::MethodTable makeMethodTable() {
        // These names must match the "operation" texts in the controller file. A number argument
        // such as 2 arrives in Hit as "Hit:2", a text argument in Mark.
        return engine::MethodTable().add("Hit", &EventLog::Hit).add("Mark", &EventLog::Mark);
    }
};

// Some entries are out of order on purpose of coverage: Step lists its 0.75 s event before the one
// at 0.25 s, and Blend lists threshold 1 before 0. Bones are addressed in three ways: an empty
// target is the model itself, "Leg" is a bare name, and "Body/Leg" is a path.
inline constexpr const char* kRigController = R"({
  "parameters": [
    {"name": "Go", "type": "trigger"},
    {"name": "Mirror", "type": "bool"},
    {"name": "Speed", "type": "float"},
    {"name": "Flag", "type": "bool"}
  ],
  "clips": [
    {"name": "Idle", "length": 1, "loop": true,
     "channels": [{"target": "Arm", "rotation": [[0, [0, 0, 0]], [1, [0, 90, 0]]]}]},
    {"name": "Step", "length": 1, "loop": true,
     "channels": [{"target": "", "position": [[0, [0, 0, 0]], [1, [0, 0, 2]]]},
                  {"target": "Leg", "position": [[0, [0, 0, 0]], [1, [4, 0, 0]]]}],
     "events": [{"time": 0.75, "operation": "Hit", "argument": 2},
                {"time": 0.25, "operation": "Hit", "argument": 1}]},
    {"name": "Hop", "length": 0.5,
     "channels": [{"target": "Body/Leg", "position": [[0, [0, 1, 0]], [0.5, [0, 3, 0]]]}],
     "events": [{"time": 0, "operation": "Mark", "argument": "hop-start"},
                {"time": 0.4, "operation": "Mark", "argument": "hop"}]},
    {"name": "HopLeft", "length": 0.5,
     "channels": [{"target": "Leg", "position": [[0, [0, -1, 0]], [0.5, [0, -3, 0]]]}]},
    {"name": "Slow", "length": 1, "loop": true,
     "channels": [{"target": "Leg", "position": [[0, [0, 0, 0]], [1, [0, 0, 0]]]}],
     "events": [{"time": 0.5, "operation": "Mark", "argument": "slow"}]},
    {"name": "Fast", "length": 2, "loop": true,
     "channels": [{"target": "Leg", "position": [[0, [10, 0, 0]], [2, [10, 0, 0]]]}],
     "events": [{"time": 1, "operation": "Mark", "argument": "fast"}]}
  ],
  "states": [
    {"name": "Idle", "clip": "Idle"},
    {"name": "Walk", "clip": "Step"},
    {"name": "Hop", "clip": "Hop"},
    {"name": "HopMirrored", "clip": "HopLeft"},
    {"name": "Blend", "blend": "Speed",
     "motions": [{"clip": "Fast", "threshold": 1}, {"clip": "Slow", "threshold": 0}]}
  ],
  "entry": "Idle",
  "transitions": [
    {"from": "Idle", "to": "Walk", "conditions": [{"parameter": "Go"}]},
    {"from": "Walk", "to": "Hop", "conditions": [{"parameter": "Go"}, {"parameter": "Mirror", "is": false}]},
    {"from": "Walk", "to": "HopMirrored", "conditions": [{"parameter": "Go"}, {"parameter": "Mirror", "is": true}]},
    {"from": "Hop", "to": "Walk", "exitTime": 1},
    {"from": "any", "to": "Blend", "fade": 0.5, "conditions": [{"parameter": "Flag", "is": true}]},
    {"from": "Blend", "to": "Idle", "conditions": [{"parameter": "Flag", "is": false}]}
  ]
})";

// Model
//   Body
//     Leg
//   Arm        (found by name anywhere below the model)
//   Untouched  (no clip animates it)
struct RigFixture : ::testing::Test {
    engine::Engine engine;
    engine::SceneObject& model = engine.createObject("Model");
    engine::SceneObject& body = engine.createObject("Body", &model);
    engine::SceneObject& leg = engine.createObject("Leg", &body);
    engine::SceneObject& arm = engine.createObject("Arm", &model);
    engine::SceneObject& untouched = engine.createObject("Untouched", &model);
    engine::AnimationController& controller = model.addComponent<engine::AnimationController>();
    EventLog& log = model.addComponent<EventLog>();

    // The ASSERT macro returns from the enclosing function, which a constructor does not allow, so
    // loading happens here.
    void SetUp() override {
        engine::ControllerLoad loaded = engine::parseControllerText(kRigController, "rig.json");
        ASSERT_TRUE(loaded) << loaded.error;
        controller.setController(loaded.data);
    }

    // Frames of game time, split in steps of at most `step`.
    void run(double seconds, float step = 1.0f / 60) {
        // Rounding matters: 1.0f / 60 is slightly more than a sixtieth, so 0.5 s gives 29.999998,
        // which a plain cast would cut to 29 frames instead of 30.
        const int frames = static_cast<int>(std::lround(seconds / step));
        engine.runFrames(frames, step);
    }
};

} // namespace animtest
