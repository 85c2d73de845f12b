// The runner models built in code: every mode's skeleton with its ragdoll bodies and joints, the
// racer's colour and the mode's own look, the skateboard's board prop, bad controller files, and
// the section clips driving the built models.

#include "content/characters/runner_model.h"
#include "engine/anim/animation_controller.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/character_joint.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "rig_events.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

using namespace engine;
using content::Bone;
using content::RunnerModel;
using rig_events::RigEvents;

namespace {

// Both the builder calls and the test that makes a damaged copy of the files read from this
// directory.
const std::string kAnimationDir = MODEDASH_ANIMATION_DIR;
constexpr float kFrame = 1.0f / 60;
// Two colours that must differ, since the colour test tells the racers apart by exact equality.
const Color kBlue = Color::hex(0x1E9BFF);
const Color kPink = Color::hex(0xFF4F7B);

// Every parameter the racer and the rig set on all models, with its type.
const std::pair<const char*, AnimationParameterType> kParameters[] = {
    {"IsOnStair", AnimationParameterType::Bool},      {"IsSketing", AnimationParameterType::Bool},
    {"IsSwimming", AnimationParameterType::Bool},     {"IsNotSwimming", AnimationParameterType::Bool},
    {"StartClimbing", AnimationParameterType::Bool},  {"IsCrawling", AnimationParameterType::Bool},
    {"Mirror", AnimationParameterType::Bool},         {"IsDancing", AnimationParameterType::Bool},
    {"IsCrying", AnimationParameterType::Bool},       {"StartSkating", AnimationParameterType::Trigger},
    {"StopSkating", AnimationParameterType::Trigger}, {"StartSwimming", AnimationParameterType::Trigger},
    {"IsClimbing", AnimationParameterType::Trigger},  {"StartCrawling", AnimationParameterType::Trigger},
    {"StartHurdle", AnimationParameterType::Trigger}, {"IsCanSwim", AnimationParameterType::Float},
    {"IsRunning", AnimationParameterType::Float}};

// A racer as the level scene makes one: an upright body with a capsule, the models below it.
SceneObject& makeRacer(Engine& engine, const char* name = "Racer") {
    // The rotation locks keep the body upright whatever pushes it. The capsule's centre is at half
    // its height of 1.8, which puts the racer's origin at the feet.
    SceneObject& racer = engine.createObject(name);
    racer.addComponent<RigidBody>(RigidBodySettings{
        .mass = 70, .lockRotationX = true, .lockRotationY = true, .lockRotationZ = true, .canSleep = false});
    racer.addComponent<Collider>(ColliderSettings{
        .shape = ColliderShape::Capsule, .center = {0, 0.9f, 0}, .radius = 0.4f, .height = 1.8f});
    return racer;
}

// A failed build is recorded with its error and gives an empty list. The function returns a value,
// so it cannot use ASSERT; callers check for six models before they index the list.
std::vector<RunnerModel> buildAll(Engine& engine, SceneObject& racer, Color color) {
    auto built = content::buildRunnerModels(engine, racer, color, kAnimationDir);
    EXPECT_TRUE(built) << built.error;
    return built ? *built.value : std::vector<RunnerModel>{};
}

// Collects every object of that name, the root included, instead of stopping at the first, so that
// a caller can notice duplicates as well as gaps.
std::vector<SceneObject*> named(SceneObject& root, const std::string& name) {
    std::vector<SceneObject*> found;
    std::vector<SceneObject*> stack{&root};
    while (!stack.empty()) {
        SceneObject* at = stack.back();
        stack.pop_back();
        if (at->name() == name) {
            found.push_back(at);
        }
        stack.insert(stack.end(), at->children().begin(), at->children().end());
    }
    return found;
}

// A bone must exist exactly once below its model. Anything else throws, which gtest reports as a
// failure of the running test; a function that returns a reference has no other way to stop it.
SceneObject& boneOf(const RunnerModel& model, Bone bone) {
    auto found = named(*model.object, content::boneName(bone));
    if (found.size() != 1) {
        throw std::runtime_error(std::string("bone ") + content::boneName(bone));
    }
    return *found.front();
}

} // namespace

// The first half checks how the models are put together before any frame has run. The second half
// runs them for a second and checks that animation moves the bones while the ragdoll parts stay
// passive.
TEST(RunnerModels, EveryModeHasItsBonesBodiesAndJointsUnderTheRacer) {
    Engine engine;
    LogCapture log;
    SceneObject& racer = makeRacer(engine);
    const std::vector<RunnerModel> models = buildAll(engine, racer, kBlue);
    ASSERT_EQ(models.size(), 6u);

    for (int m = 0; m < content::kRunnerModelCount; ++m) {
        // The list is in the order of the Mode values, so a mode can serve as the index of its
        // model. Later tests rely on this.
        const RunnerModel& model = models[static_cast<size_t>(m)];
        SCOPED_TRACE(content::runnerModelName(static_cast<Mode>(m)));
        EXPECT_EQ(model.mode, static_cast<Mode>(m));
        ASSERT_TRUE(model.object);
        EXPECT_EQ(model.object->parent(), &racer);
        EXPECT_EQ(model.object->name(), content::runnerModelName(model.mode));
        EXPECT_EQ(model.object->getComponent<RigidBody>(), nullptr) << "the model's own object is no bone";

        ASSERT_TRUE(model.controller);
        EXPECT_EQ(&model.controller->sceneObject(), model.object.tryGet());
        const ControllerData* data = model.controller->controller();
        ASSERT_NE(data, nullptr);
        for (const auto& [name, type] : kParameters) {
            const int index = data->findParameter(name);
            ASSERT_GE(index, 0) << name;
            EXPECT_EQ(data->parameters[static_cast<size_t>(index)].type, type) << name;
        }

        for (size_t b = 0; b < content::kBoneCount; ++b) {
            const content::BoneSpec& boneSpec = content::runnerBones()[b];
            SCOPED_TRACE(boneSpec.name);
            SceneObject& bone = boneOf(model, static_cast<Bone>(b));
            const bool isHips = static_cast<Bone>(b) == Bone::Hips;
            // The hips hang directly on the model object, and every other bone on the parent its
            // spec names. The same object must also carry the body that the bone's joint connects
            // to.
            SceneObject* expectedParent = isHips ? model.object.tryGet() : &boneOf(model, boneSpec.parent);
            EXPECT_EQ(bone.parent(), expectedParent);

            auto* renderer = bone.getComponent<MeshRenderer>();
            ASSERT_NE(renderer, nullptr);
            EXPECT_NE(renderer->mesh(), nullptr);
            EXPECT_TRUE(renderer->isVisible());

            auto* body = bone.getComponent<RigidBody>();
            ASSERT_NE(body, nullptr);
            // While the model is animated, each body is kinematic and its collider is disabled and
            // out of the physics world. The fall test below switches both over.
            EXPECT_TRUE(body->isKinematic());
            auto* collider = bone.getComponent<Collider>();
            ASSERT_NE(collider, nullptr);
            EXPECT_FALSE(collider->enabled());
            EXPECT_FALSE(collider->inWorld());
            const ColliderShape shape = collider->settings().shape;
            EXPECT_TRUE(shape == ColliderShape::Capsule || shape == ColliderShape::Box);
            EXPECT_EQ(collider->attachedRigidBody(), body);

            auto* joint = bone.getComponent<CharacterJoint>();
            if (isHips) {
                EXPECT_EQ(joint, nullptr) << "the hips are the ragdoll's root";
            } else {
                ASSERT_NE(joint, nullptr);
                // Each joint ties a bone to the body of its parent bone, so the joints form one
                // tree with the hips as its root.
                EXPECT_EQ(joint->settings().connectedBody.tryGet(),
                          expectedParent->getComponent<RigidBody>());
            }
        }
        // Every bone was just found to have a body, so a total equal to the bone count leaves none
        // for the clothing pieces or the props.
        EXPECT_EQ(model.object->getComponentsInChildren<RigidBody>(true).size(), content::kBoneCount)
            << "pieces and props have no bodies";
        // These handles must point at the same transforms that a search by bone name finds.
        EXPECT_EQ(model.hips.tryGet(), &boneOf(model, Bone::Hips).transform());
        EXPECT_EQ(model.leftUpperLeg.tryGet(), &boneOf(model, Bone::LeftUpperLeg).transform());
        EXPECT_EQ(model.rightUpperLeg.tryGet(), &boneOf(model, Bone::RightUpperLeg).transform());
    }

    // Running: the animation moves the bones; the ragdoll stays out of the way.
    for (const RunnerModel& model : models) {
        model.controller->setFloat("IsRunning", 1);
    }
    float widestStride = 0;
    for (int frame = 0; frame < 60; ++frame) {
        engine.frame(kFrame);
        // The leg passes close to its rest pose during a stride, so a single frame could show
        // almost no angle. The widest angle over all 60 frames shows the swing.
        widestStride = std::max(
            widestStride,
            Quat::angle(Quat::identity(), boneOf(models[0], Bone::LeftUpperLeg).transform().localRotation()));
    }
    EXPECT_GT(widestStride, 20.0f);
    for (const RunnerModel& model : models) {
        EXPECT_EQ(model.controller->currentStateName(), "Run");
        for (RigidBody* body : model.object->getComponentsInChildren<RigidBody>()) {
            EXPECT_TRUE(body->isKinematic());
            // Playing the clips must not bring a collider into the world, where it could push
            // against the racer's own capsule.
            EXPECT_FALSE(body->sceneObject().getComponent<Collider>()->inWorld())
                << body->sceneObject().name();
        }
    }
    EXPECT_EQ(log.count(LogLevel::Warning), 0);
    EXPECT_EQ(log.count(LogLevel::Error), 0);
}

// Each model is built alone on a floor, switched from animation to physics and watched for three
// seconds. The gap at the joints and the lowest bone are followed in every frame, the resting
// place only at the end.
TEST(RunnerModels, EachModelFallsAsOneRagdollAndComesToRestOnTheFloor) {
    for (int m = 0; m < content::kRunnerModelCount; ++m) {
        SCOPED_TRACE(content::runnerModelName(static_cast<Mode>(m)));
        Engine engine;
        SceneObject& floor = engine.createObject("Floor");
        // The floor is 1 high and centred at -0.5, so its top lies at y = 0 and the heights
        // checked below are heights above the floor.
        floor.transform().setPosition({0, -0.5f, 0});
        floor.addComponent<Collider>(ColliderSettings{.size = {50, 1, 200}});
        // With no racer given, the model stands on its own, and no capsule takes part in the fall.
        auto built = content::buildRunnerModel(engine, static_cast<Mode>(m),
                                               content::RunnerMaterials::make(kBlue), nullptr, kAnimationDir);
        ASSERT_TRUE(built) << built.error;
        const RunnerModel& model = *built.value;
        engine.frame(kFrame); // the joints are made with the bodies in their rest pose

        // What a fall does: animation off, bodies physics-driven with their colliders on, a push.
        model.controller->setEnabled(false);
        // The controller is already off here, otherwise it would go on posing the bones against
        // the physics. The push comes after the body stops being kinematic, and it is the same for
        // every bone, so the model is thrown as a whole.
        for (RigidBody* body : model.object->getComponentsInChildren<RigidBody>()) {
            body->setKinematic(false);
            body->sceneObject().getComponent<Collider>()->setEnabled(true);
            body->addVelocityChange({0, 0, 4});
        }
        float worstGap = 0;
        // Starts well above any bone, so the first frame replaces it with a real height.
        float lowest = 10;
        for (int frame = 0; frame < 180; ++frame) {
            engine.frame(kFrame);
            for (const content::BoneSpec& boneSpec : content::runnerBones()) {
                SceneObject& bone = *named(*model.object, boneSpec.name).front();
                lowest = std::min(lowest, bone.transform().position().y);
                if (auto* joint = bone.getComponent<CharacterJoint>()) {
                    // The joint's anchor is given in the bone's own space and the connected anchor
                    // in the parent's. Turned into world positions, the two points coincide while
                    // the joint holds, so their distance shows how far it has been pulled apart.
                    const Vec3 own = bone.transform().transformPoint(joint->settings().anchor);
                    const Vec3 other =
                        joint->settings().connectedBody->transform().transformPoint(joint->connectedAnchor());
                    worstGap = std::max(worstGap, Vec3::distance(own, other));
                }
            }
        }
        // One joint for each bone except the hips.
        EXPECT_EQ(engine.system<PhysicsWorld>().jointCount(), static_cast<int>(content::kBoneCount) - 1);
        EXPECT_LT(worstGap, 0.1f) << "every bone stays at its parent's joint";
        EXPECT_GT(lowest, -0.05f) << "no bone sinks through the floor";
        // The hips must have come down and moved along +z, the direction of the push.
        const Vec3 hips = model.hips->position();
        EXPECT_LT(hips.y, 0.6f) << "the body lies on the floor";
        EXPECT_GT(hips.z, 0.3f) << "thrown forward";
    }
}

// Both racers live in one engine, so a colour shared by mistake between their materials would show
// up on the wrong racer.
TEST(RunnerModels, RacerColourDressesEveryModelAndEveryModeLooksItsOwn) {
    Engine engine;
    SceneObject& blueRacer = makeRacer(engine, "Blue");
    SceneObject& pinkRacer = makeRacer(engine, "Pink");
    const auto blue = buildAll(engine, blueRacer, kBlue);
    const auto pink = buildAll(engine, pinkRacer, kPink);
    ASSERT_EQ(blue.size(), 6u);
    ASSERT_EQ(pink.size(), 6u);

    // Lists the colour of every renderer below the model, hidden ones included, in the order the
    // search finds them.
    auto colours = [](const RunnerModel& model) {
        std::vector<Color> found;
        for (MeshRenderer* renderer : model.object->getComponentsInChildren<MeshRenderer>(true)) {
            found.push_back(renderer->sharedMaterial()->color());
        }
        return found;
    };
    auto wears = [](const std::vector<Color>& colours, Color colour) {
        return std::count(colours.begin(), colours.end(), colour);
    };
    std::vector<std::set<std::string>> headgear;
    for (size_t m = 0; m < blue.size(); ++m) {
        SCOPED_TRACE(content::runnerModelName(blue[m].mode));
        EXPECT_GT(wears(colours(blue[m]), kBlue), 0);
        EXPECT_EQ(wears(colours(blue[m]), kPink), 0);
        EXPECT_GT(wears(colours(pink[m]), kPink), 0);
        EXPECT_EQ(wears(colours(pink[m]), kBlue), 0);

        // The head's direct children are taken as its headgear. A set keeps only the names, so
        // their order and repeats do not matter.
        std::set<std::string> pieces;
        for (SceneObject* piece : boneOf(blue[m], Bone::Head).children()) {
            pieces.insert(piece->name());
        }
        EXPECT_FALSE(pieces.empty()) << "every mode has something on its head";
        headgear.push_back(pieces);
    }
    // The inner loop starts at a + 1, so each pair is compared once and no mode with itself; six
    // modes give 15 pairs. The colour lists are compared in order, so a different number of pieces
    // also sets two modes apart.
    for (size_t a = 0; a < headgear.size(); ++a) {
        for (size_t b = a + 1; b < headgear.size(); ++b) {
            EXPECT_NE(headgear[a], headgear[b]) << content::runnerModelName(blue[a].mode) << " and "
                                                << content::runnerModelName(blue[b].mode) << " look alike";
            EXPECT_NE(colours(blue[a]), colours(blue[b])) << content::runnerModelName(blue[a].mode) << " and "
                                                          << content::runnerModelName(blue[b].mode);
        }
    }
}

// The board is a prop of its own, which must hide and show without affecting the skater's body or
// the Skate state.
TEST(RunnerModels, SkateboardCarriesABoardThatShowsAndHidesOnItsOwn) {
    Engine engine;
    LogCapture log;
    SceneObject& racer = makeRacer(engine);
    const auto models = buildAll(engine, racer, kBlue);
    ASSERT_EQ(models.size(), 6u);
    for (const RunnerModel& model : models) {
        EXPECT_EQ(model.props.size(), model.mode == Mode::Skateboard ? 1u : 0u) << model.object->name();
    }
    const RunnerModel& skater = models[static_cast<size_t>(Mode::Skateboard)];
    ASSERT_EQ(skater.props.size(), 1u);
    SceneObject& board = *skater.props.front();
    EXPECT_EQ(board.name(), "Skateboard");
    EXPECT_EQ(board.parent(), skater.object.tryGet()) << "the board does not ride on a bone";
    EXPECT_TRUE(board.getComponentsInChildren<RigidBody>(true).empty());
    // The parts are collected once, inactive ones included, so the same pointers can be counted
    // while the board is hidden and after it returns.
    const auto boardParts = board.getComponentsInChildren<MeshRenderer>(true);
    ASSERT_FALSE(boardParts.empty());

    auto visibleParts = [&] {
        int visible = 0;
        for (MeshRenderer* part : boardParts) {
            visible += part->isVisible() ? 1 : 0;
        }
        return visible;
    };
    // Sets what a skating runner has and gives the controller half a second to reach Skate.
    auto skating = [&] {
        skater.controller->setFloat("IsRunning", 1);
        skater.controller->setBool("IsSketing", true);
        engine.runFor(0.5, kFrame);
    };
    // Taken while the board is still active, so this number includes the board's parts. The call
    // leaves out inactive objects, which is why the later count is expected to be smaller by
    // exactly those parts.
    const int bodyParts = static_cast<int>(skater.object->getComponentsInChildren<MeshRenderer>().size());

    // The board is hidden before the skating starts, so the check also shows that playing Skate
    // does not turn it back on.
    board.setActive(false);
    skating();
    EXPECT_EQ(visibleParts(), 0);
    EXPECT_EQ(static_cast<int>(skater.object->getComponentsInChildren<MeshRenderer>().size()),
              bodyParts - static_cast<int>(boardParts.size()))
        << "the rest of the skater stays shown";
    EXPECT_TRUE(boneOf(skater, Bone::Hips).activeInHierarchy());
    EXPECT_EQ(skater.controller->currentStateName(), "Skate");

    board.setActive(true);
    // The controller keeps its parameters, so the skater goes on skating while the board is shown
    // again.
    engine.runFor(0.2, kFrame);
    EXPECT_EQ(visibleParts(), static_cast<int>(boardParts.size()));
    EXPECT_EQ(log.count(LogLevel::Warning), 0);
    EXPECT_EQ(log.count(LogLevel::Error), 0);
}

// A build must either succeed completely or leave nothing behind and name the file at fault. This
// is tried with a missing directory, with one damaged file among good ones, and with a mode that
// has no model.
TEST(RunnerModels, UnreadableControllerFilesBuildNothingAndNameTheFile) {
    namespace fs = std::filesystem;
    // The process id in the name keeps test processes that run at the same time out of each
    // other's directory.
    const fs::path broken =
        fs::temp_directory_path() / ("runner_models_broken_" + std::to_string(::getpid()));
    fs::create_directories(broken);
    for (const auto& entry : fs::directory_iterator(kAnimationDir)) {
        fs::copy_file(entry.path(), broken / entry.path().filename(), fs::copy_options::overwrite_existing);
    }
    // Replaces one good copy with JSON that breaks off inside an array. The temporary stream
    // closes at the end of this statement, so the text is on disk before a builder reads it.
    std::ofstream(broken / "runner_swimming.json") << "{\"parameters\": [";

    struct Case {
        std::string directory;
        const char* named;
    };
    // With no directory at all, the first file asked for is the one to be named. In the damaged
    // copy the other files are good, so the error has to name the swimming file.
    const Case cases[] = {
        {(fs::temp_directory_path() / "runner_models_nowhere").string(), "runner_normal.json"},
        {broken.string(), "runner_swimming.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.directory);
        Engine engine;
        LogCapture log;
        SceneObject& racer = makeRacer(engine);
        auto all = content::buildRunnerModels(engine, racer, kBlue, c.directory);
        EXPECT_FALSE(all);
        EXPECT_NE(all.error.find(c.named), std::string::npos) << all.error;
        // Models finished before the bad file was reached must be gone from the racer too.
        EXPECT_EQ(racer.childCount(), 0) << "no half-built racer";

        // The swimming file cannot be read in either directory, so building this one model fails
        // in both cases.
        auto one = content::buildRunnerModel(engine, Mode::Swimming, content::RunnerMaterials::make(kBlue),
                                             &racer, c.directory);
        EXPECT_FALSE(one);
        EXPECT_NE(one.error.find("runner_swimming.json"), std::string::npos) << one.error;
        EXPECT_EQ(racer.childCount(), 0);
        // The racer is the only root left, so no part of a failed model was left loose in the
        // scene.
        EXPECT_EQ(engine.roots().size(), 1u);
        engine.runFrames(3, kFrame); // and nothing breaks afterwards
    }

    Engine engine;
    // The directory is good here, so the failure comes from the mode itself. It must still give an
    // error text and add no object to the empty engine.
    auto declared = content::buildRunnerModel(engine, Mode::HighJump, content::RunnerMaterials::make(kBlue),
                                              nullptr, kAnimationDir);
    EXPECT_FALSE(declared);
    EXPECT_FALSE(declared.error.empty());
    EXPECT_TRUE(engine.roots().empty());
    EXPECT_EQ(content::runnerControllerFile(Mode::SackRace), nullptr);
    // The checks in this test are all EXPECTs, which do not return early, so the directory is
    // removed even after a failed one.
    fs::remove_all(broken);
}

// Plays each mode's section on the fully built models, with bodies, props and racer in place,
// where the controller tests use a bare skeleton.
TEST(RunnerModels, SectionClipsOfTheBuiltModelsFireTheirEventsInOrder) {
    using Set = std::function<void(AnimationController&)>;
    // The settings are applied once and then held for the given seconds. What a step sets stays in
    // force until a later step changes it.
    struct Step {
        Set set;
        double seconds;
    };
    struct Case {
        Mode mode;
        std::vector<Step> steps;
        std::vector<std::string> expected;
    };
    const Set run = [](AnimationController& c) { c.setFloat("IsRunning", 1); };
    // Normal and Crawling expect an empty list, so for them any event at all is a failure.
    const std::vector<Case> cases = {
        {Mode::Normal, {{run, 1.0}, {[](AnimationController& c) { c.setBool("IsDancing", true); }, 1.0}}, {}},
        {Mode::Skateboard,
         {{[](AnimationController& c) {
               c.setFloat("IsRunning", 1);
               c.setBool("IsSketing", true);
           },
           0.5},
          {[](AnimationController& c) {
               // The ramp ride jumps 1.8 s after StartSkating, so 2.5 s are enough for the one
               // SkateJump.
               c.setBool("IsOnStair", true);
               c.setTrigger("StartSkating");
           },
           2.5},
          {[](AnimationController& c) {
               c.setTrigger("StopSkating");
               c.setBool("IsOnStair", false);
           },
           1.0}},
         {"SkateJump", "StopSkate"}},
        {Mode::Swimming,
         {{run, 0.3},
          {[](AnimationController& c) {
               // IsCanSwim at 0 selects swimming rather than struggling. The splashes come at 0.25
               // and 0.75 s, and the next would be due at 1.25 s, after the 1.1 s of this step.
               c.setFloat("IsCanSwim", 0);
               c.setBool("IsSwimming", true);
               c.setTrigger("StartSwimming");
           },
           1.1}, // swimming: a splash at 0.25 and 0.75 of each second
          {[](AnimationController& c) { c.setBool("IsSwimming", false); }, 0.5}},
         {"SplashParticle", "SplashParticle"}},
        {Mode::WallClimbing,
         {{run, 0.3},
          {[](AnimationController& c) {
               // The trigger starts the climb and the flag holds it, until the next step clears
               // the flag.
               c.setTrigger("IsClimbing");
               c.setBool("StartClimbing", true);
           },
           0.8},
          {[](AnimationController& c) {
               // Root motion has to be on before the climb-over begins, or the model would miss
               // part of the lift that is checked below.
               c.setApplyRootMotion(true);
               c.setBool("StartClimbing", false);
           },
           1.5}},
         {"Force", "StopForce", "Force", "StopForce", "SetClimb"}},
        {Mode::Crawling,
         {{run, 0.3},
          {[](AnimationController& c) {
               c.setBool("IsCrawling", true);
               c.setTrigger("StartCrawling");
           },
           1.0},
          {[](AnimationController& c) { c.setBool("IsCrawling", false); }, 0.5}},
         {}},
        {Mode::HurdleJump,
         {{run, 0.3},
          {[](AnimationController& c) {
               // The mirrored jump is used here, and it must send the same single event.
               c.setBool("Mirror", true);
               c.setTrigger("StartHurdle");
           },
           1.2}},
         {"Hurdle"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(content::runnerModelName(c.mode));
        Engine engine;
        LogCapture log;
        SceneObject& racer = makeRacer(engine);
        const auto models = buildAll(engine, racer, kBlue);
        ASSERT_EQ(models.size(), 6u);
        // The model of this mode is the one shown, as the racer shows only its current mode's.
        for (const RunnerModel& model : models) {
            model.object->setActive(model.mode == c.mode);
        }
        const RunnerModel& shown = models[static_cast<size_t>(c.mode)];
        // The recorder is added before the first frame runs, so no event can come too early for
        // it.
        auto& events = shown.object->addComponent<RigEvents>();
        const Vec3 start = shown.object->transform().localPosition(); // under a racer that falls freely
        for (const Step& step : c.steps) {
            // The settings go in before time passes, so the first frame of a step already works
            // with them.
            step.set(*shown.controller);
            engine.runFor(step.seconds, kFrame);
        }
        EXPECT_EQ(events.names, c.expected);
        if (c.mode == Mode::WallClimbing) {
            // The racer has no floor in this scene and keeps falling. The position relative to the
            // racer leaves that fall out, so only the clip's own movement is measured.
            const Vec3 moved = shown.object->transform().localPosition() - start;
            EXPECT_GT(moved.y, 1.0f) << "the climb-over lifts the model by root motion";
            EXPECT_GT(moved.z, 0.5f) << "and carries it forward";
        }
        EXPECT_EQ(log.count(LogLevel::Error), 0);
    }
}
