#pragma once
// Controller files: JSON that describes an animation controller's parameters, clips, states and
// transitions, so that clip timings and event times can be retuned without rebuilding.
//
//   {
//     "parameters": [{"name": "IsRunning", "type": "float", "default": 0},
//                    {"name": "IsDancing", "type": "bool"},
//                    {"name": "StartHurdle", "type": "trigger"}],
//     "clips": [{"name": "Run", "length": 0.8, "loop": true,
//                "channels": [{"target": "LeftUpperLeg", "rotation": [[0, [30, 0, 0]], [0.4, [-30, 0, 0]]]},
//                             {"target": "", "position": [[0, [0, 0, 0]], [0.8, [0, 0, 1]]]}],
//                "events": [{"time": 0.2, "operation": "Force"},
//                           {"time": 0.6, "operation": "Step", "argument": 2}]}],
//     "states": [{"name": "Run", "clip": "Run", "speed": 1},
//                {"name": "Swim", "blend": "IsCanSwim",
//                 "motions": [{"clip": "Swim", "threshold": 0}, {"clip": "Struggle", "threshold": 1}]}],
//     "entry": "Run",
//     "transitions": [{"from": "Run", "to": "Swim", "fade": 0.2,
//                      "conditions": [{"parameter": "IsRunning", "below": 0.5}]},
//                     {"from": "any", "to": "Jump", "conditions": [{"parameter": "StartHurdle"}]},
//                     {"from": "Land", "to": "Run", "exitTime": 1}]
//   }
//
// A channel's "target" names an object under the controller's object: a name found anywhere
// below it, or a path "Hips/Spine"; "" is the controller's object itself, whose position keys are
// its root motion. Keys are [seconds, [x, y, z]]; rotations are Euler degrees. Conditions test a
// bool ("is": true or false), a float ("above" or "below" a threshold) or a trigger (no test). A
// bad file gives an error naming the file and the field; nothing of it is used.

#include "engine/anim/controller_data.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

struct ControllerLoad {
    std::shared_ptr<const ControllerData> data; // empty on failure
    std::string error;                          // "<file>: <field>: <what is wrong>"
    explicit operator bool() const { return data != nullptr; }
};

ControllerLoad parseControllerText(std::string_view text, const std::string& source);
ControllerLoad loadControllerFile(const std::filesystem::path& path);

} // namespace engine
