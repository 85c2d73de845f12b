// The runners' motion as a still shows it: the left side of the body is the runner's left, and
// every mode's cycle moves the limbs, so that no moment of a race shows a runner standing still.

#include "content/characters/runner_model.h"
#include "content/characters/runner_skeleton.h"
#include "engine/anim/animation_controller.h"
#include "engine/core/engine.h"
#include "section_drives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace engine;
using content::Bone;
using content::RunnerModel;

const std::string kAnimationDir = MODEDASH_ANIMATION_DIR;
constexpr float kFrame = 1.0f / 60;

// Walks the object tree from the model's root with an explicit stack and returns the first object
// whose name matches. A missing bone throws instead of giving back null, so the test fails with
// the bone's name in the message.
SceneObject& boneOf(const RunnerModel& model, Bone bone) {
    std::vector<SceneObject*> stack{model.object.tryGet()};
    while (!stack.empty()) {
        SceneObject* at = stack.back();
        stack.pop_back();
        if (at->name() == content::boneName(bone)) {
            return *at;
        }
        stack.insert(stack.end(), at->children().begin(), at->children().end());
    }
    throw std::runtime_error(std::string("no bone ") + content::boneName(bone));
}

RunnerModel build(Engine& engine, Mode mode) {
    auto built = content::buildRunnerModel(engine, mode, content::RunnerMaterials::make(Color::hex(0x1E9BFF)),
                                           nullptr, kAnimationDir);
    EXPECT_TRUE(built) << built.error;
    return *built.value;
}

TEST(RunnerMotion, TheLeftLimbsAreOnTheRunnersLeftAndSwingOutwards) {
    Engine engine;
    const RunnerModel model = build(engine, Mode::Normal); // facing +z: its left is -x
    engine.runFor(0.5, kFrame);                            // idle, arms a little away from the body
    // Multiplying by side folds both halves of the body into one check: a left shoulder at x -0.2
    // gives -0.2 * -1 = 0.2 and passes, while the same bone at +0.2 gives -0.2 and fails.
    for (auto [upper, lower, side] : {std::tuple{Bone::LeftUpperArm, Bone::LeftLowerArm, -1.0f},
                                      std::tuple{Bone::RightUpperArm, Bone::RightLowerArm, 1.0f},
                                      std::tuple{Bone::LeftUpperLeg, Bone::LeftLowerLeg, -1.0f},
                                      std::tuple{Bone::RightUpperLeg, Bone::RightLowerLeg, 1.0f}}) {
        const float shoulder = boneOf(model, upper).transform().position().x;
        EXPECT_GT(shoulder * side, 0.05f) << content::boneName(upper);
        // The legs are held to their side alone; the outward lean from upper to lower bone is
        // asked of the arms.
        if (upper == Bone::LeftUpperArm || upper == Bone::RightUpperArm) {
            const float elbow = boneOf(model, lower).transform().position().x;
            EXPECT_GT((elbow - shoulder) * side, 0.01f) << content::boneName(upper) << " hangs outwards";
        }
    }
}

// Each mode's own cycle, reached as the racer and the sections reach it.
struct CycleCase {
    Mode mode;
    // The state the controller must report once start has run; it also ends the test's name, so it
    // has to stay letters and digits.
    const char* state;
    std::function<void(AnimationController&)> start;
};

// GoogleTest finds this by argument-dependent lookup. Without it a failing case would be printed
// as the raw bytes of the struct.
void PrintTo(const CycleCase& c, std::ostream* os) {
    *os << c.state;
}

class MotionCycle : public ::testing::TestWithParam<CycleCase> {};

TEST_P(MotionCycle, MovesTheLimbsAtEveryMoment) {
    Engine engine;
    const RunnerModel model = build(engine, GetParam().mode);
    // Each case is running for 0.3 seconds before its own drive is applied, so the section's cycle
    // is entered from the run and not from idle.
    section_drives::run(*model.controller);
    engine.runFor(0.3, kFrame);
    GetParam().start(*model.controller);
    engine.runFor(0.3, kFrame);
    // Ends the test if another state is playing, since the samples below would then measure the
    // wrong clip.
    ASSERT_EQ(model.controller->currentStateName(), GetParam().state);

    const Bone limbs[] = {Bone::LeftUpperArm, Bone::RightUpperArm, Bone::LeftLowerArm, Bone::RightLowerArm,
                          Bone::LeftUpperLeg, Bone::RightUpperLeg, Bone::LeftLowerLeg, Bone::RightLowerLeg};
    // Over any quarter second some limb turns visibly: stills a moment apart differ.
    std::vector<std::vector<Quat>> samples;
    // Five poses an eighth of a second apart, which puts poses i and i + 2 a quarter second apart.
    for (int i = 0; i < 5; ++i) {
        std::vector<Quat> pose;
        for (Bone limb : limbs) {
            // Rotation relative to the parent bone, so a turn of the whole body does not count as
            // a moving limb.
            pose.push_back(boneOf(model, limb).transform().localRotation());
        }
        samples.push_back(pose);
        engine.runFor(0.25 / 2, kFrame);
    }
    // Compares pose 0 with 2, then 2 with 4. The limb that turned furthest decides, so the others
    // may rest in that window.
    for (size_t i = 0; i + 2 < samples.size(); i += 2) {
        float widest = 0;
        for (size_t limb = 0; limb < std::size(limbs); ++limb) {
            widest = std::max(widest, Quat::angle(samples[i][limb], samples[i + 2][limb]));
        }
        EXPECT_GT(widest, 10.0f) << "between samples " << i << " and " << i + 2;
    }
}

// Normal and HurdleJump pass an empty start because the run drive given to every case already
// leads to "Run".
INSTANTIATE_TEST_SUITE_P(Modes, MotionCycle,
                         ::testing::Values(CycleCase{Mode::Normal, "Run", [](AnimationController&) {}},
                                           CycleCase{Mode::Skateboard, "Skate", section_drives::skate},
                                           CycleCase{Mode::Skateboard, "RampRide",
                                                     [](AnimationController& c) {
                                                         section_drives::skate(c);
                                                         section_drives::rideRamp(c);
                                                     }},
                                           CycleCase{Mode::Swimming, "Swim", section_drives::swim},
                                           CycleCase{Mode::WallClimbing, "Climb", section_drives::climb},
                                           CycleCase{Mode::Crawling, "Crawl", section_drives::crawl},
                                           CycleCase{Mode::HurdleJump, "Run", [](AnimationController&) {}}),
                         [](const auto& info) {
                             // Names within a suite must be unique: the state tells the two
                             // Skateboard cases apart, and the model name's first six characters
                             // the two "Run" cases.
                             return std::string(content::runnerModelName(info.param.mode)).substr(0, 6) +
                                    info.param.state;
                         });

} // namespace
