/*
 * Checks how one fog controller passes its parameters to the renderers of separate objects.
 * Receivers register through static functions that look up the controller in the engine, so a
 * controller has to exist first; an earlier registration is simply lost. In each frame an enabled
 * controller fills the property block of every registered receiver that is enabled, wants scene
 * fog and has the parts for it, and the result ends up on that receiver's renderer. The material
 * is shared by all the objects and must stay unwritten, or one object's fog would show on the
 * others.
 */
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/render/mesh_renderer.h"
#include "engine/services/scene_fog_controller.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using engine::Color;
using engine::SceneFogController;

// A per-object fog component as the controller sees it.
class Receiver : public engine::ComponentOf<Receiver, engine::FogReceiver> {
  public:
    // Stands for an object's choice between the scene's fog and its own; it is asked when the
    // controller writes.
    bool takes = true;
    engine::Ref<engine::MeshRenderer> renderer;
    // Optional so that a test can take the block away, after which the controller is given a null
    // pointer.
    std::optional<engine::PropertyBlock> block = engine::PropertyBlock();

    bool takesSceneFog() const override { return takes; }
    engine::Renderer* fogRenderer() override { return renderer.tryGet(); }
    // Points into the optional itself, so the pointer is good only until the block is reset or the
    // receiver is destroyed.
    engine::PropertyBlock* fogPropertyBlock() override { return block ? &*block : nullptr; }
};

class SceneFogTest : public ::testing::Test {
  protected:
    // Builds an object with a renderer and a receiver but does not register it, because the result
    // of registering depends on whether a controller exists yet. The engine owns what is returned.
    Receiver& fogged(const std::string& name, bool takes) {
        engine::SceneObject& object = engine.createObject(name);
        auto& renderer = object.addComponent<engine::MeshRenderer>(engine::Mesh::box(), material);
        auto& receiver = object.addComponent<Receiver>();
        receiver.renderer = &renderer;
        receiver.takes = takes;
        return receiver;
    }
    // Reads what the renderer was given, which is separate from the block held by the receiver.
    static const engine::PropertyBlock& blockOf(Receiver& receiver) {
        return receiver.renderer->propertyBlock();
    }

    engine::Engine engine;
    engine::MaterialHandle material = engine::Material::make("HeightFog");
};

TEST_F(SceneFogTest, ExistsOnlyWhilePresentAndEnabled) {
    EXPECT_FALSE(SceneFogController::exists(engine));
    auto& controller = engine.createObject("Fog").addComponent<SceneFogController>();
    EXPECT_TRUE(SceneFogController::exists(engine));
    controller.setEnabled(false);
    EXPECT_FALSE(SceneFogController::exists(engine));
    EXPECT_EQ(SceneFogController::find(engine), &controller); // present, though
    controller.setEnabled(true);
    // The component is still enabled here; an inactive object is enough to make the controller
    // count as missing.
    controller.sceneObject().setActive(false);
    EXPECT_FALSE(SceneFogController::exists(engine));
    controller.sceneObject().setActive(true);
    // The reference to the controller must not be used after this. The lookups below already fail
    // without a frame in between.
    engine.destroy(controller.sceneObject());
    EXPECT_FALSE(SceneFogController::exists(engine));
    EXPECT_EQ(SceneFogController::find(engine), nullptr);
}

TEST_F(SceneFogTest, ReceiversRegisterOnceAndOnlyWithAController) {
    Receiver& early = fogged("Early", true);
    SceneFogController::registerReceiver(engine, early); // no controller yet: nothing
    auto& controller = engine.createObject("Fog").addComponent<SceneFogController>();
    // A controller made later does not pick up receivers that tried to register before it.
    EXPECT_FALSE(controller.isRegistered(early));

    Receiver& rock = fogged("Rock", true);
    SceneFogController::registerReceiver(engine, rock);
    // A second registration is ignored. Were it stored twice, the count would be 2 and a single
    // unregister would leave one behind.
    SceneFogController::registerReceiver(engine, rock);
    EXPECT_EQ(controller.receiverCount(), 1);

    SceneFogController::unregisterReceiver(engine, early); // never registered: nothing
    EXPECT_EQ(controller.receiverCount(), 1);
    SceneFogController::unregisterReceiver(engine, rock);
    EXPECT_FALSE(controller.isRegistered(rock));
    EXPECT_EQ(controller.receiverCount(), 0);
}

TEST_F(SceneFogTest, WritesItsParametersOnlyIntoReceiversThatAskForThem) {
    auto& controller = engine.createObject("Fog").addComponent<SceneFogController>();
    engine::HeightFogParameters& p = controller.parameters;
    p.mainColor = {0.1f, 0.2f, 0.3f, 1};
    p.simulationSpace = 1;
    p.fogColor = {0.5f, 0.6f, 0.7f, 0.8f};
    p.minimalHeight = -2;
    p.maximalHeight = 6;
    p.falloff = 1.5f;
    p.fogEmissionColor = {1, 0.5f, 0, 1};
    p.fogEmissionPower = 2;
    p.fogEmissionFalloff = 0.25f;
    p.emissionColor = {0, 0, 1, 1};
    p.emissionPower = 3;
    p.combineWithStandardFog = true;
    p.overrideStandardFogColor = false;
    p.useFogAnimation = true;
    // The six wave values all differ, so a value written under the wrong wave name would be
    // noticed.
    p.waveSpeedX = 0.1f;
    p.waveSpeedZ = 0.2f;
    p.waveAmplitudeX = 0.3f;
    p.waveAmplitudeZ = 0.4f;
    p.waveFrequencyX = 0.5f;
    p.waveFrequencyZ = 0.6f;

    Receiver& taking = fogged("Taking", true);
    Receiver& own = fogged("Own", false);
    Receiver& disabled = fogged("Disabled", true);
    // All three are registered and start with one foreign value on the renderer; they differ only
    // in wanting the fog, refusing it, or being disabled.
    for (Receiver* r : {&taking, &own, &disabled}) {
        engine::PropertyBlock before;
        before.setFloat("_Keep", 9);
        r->renderer->setPropertyBlock(before);
        SceneFogController::registerReceiver(engine, *r);
    }
    // Disabled only after registering, so the controller has to check this when it writes and not
    // just when a receiver joins.
    disabled.setEnabled(false);
    engine.frame(0.016f);

    const engine::PropertyBlock& block = blockOf(taking);
    const std::pair<std::string_view, Color> colors[] = {{"_Color", p.mainColor},
                                                         {"_FogColor", p.fogColor},
                                                         {"_FogEmissionColor", p.fogEmissionColor},
                                                         {"_EmissionColor", p.emissionColor}};
    for (const auto& [name, value] : colors) {
        EXPECT_TRUE(block.getColor(name) == value) << name;
    }
    // Switches and the simulation space travel as floats too: true becomes 1 and false becomes 0.
    const std::pair<std::string_view, float> floats[] = {{"_FogRelativeWorldOrLocal", 1},
                                                         {"_FogMin", -2},
                                                         {"_FogMax", 6},
                                                         {"_FogFalloff", 1.5f},
                                                         {"_FogEmissionPower", 2},
                                                         {"_FogEmissionFalloff", 0.25f},
                                                         {"_EmissionPower", 3},
                                                         {"_STANDARD_FOG", 1},
                                                         {"_OVERRIDE_FOG_COLOR", 0},
                                                         {"_ANIMATION", 1},
                                                         {"_FogWaveSpeedX", 0.1f},
                                                         {"_FogWaveSpeedZ", 0.2f},
                                                         {"_FogWaveAmplitudeX", 0.3f},
                                                         {"_FogWaveAmplitudeZ", 0.4f},
                                                         {"_FogWaveFreqX", 0.5f},
                                                         {"_FogWaveFreqZ", 0.6f}};
    for (const auto& [name, value] : floats) {
        // Checked apart from the value, because a missing entry might also read as 0, the value
        // expected for _OVERRIDE_FOG_COLOR.
        EXPECT_TRUE(block.hasFloat(name)) << name;
        EXPECT_EQ(block.getFloat(name), value) << name;
    }
    EXPECT_EQ(block.getFloat("_Keep"), 9.0f); // what others wrote stays
    // 4 colours and 16 floats from the controller, plus the _Keep entry that was there before.
    EXPECT_EQ(block.size(), 21);
    // _Keep was set on the renderer only, so for the two blocks to be equal the renderer's values
    // must have been read into the receiver's block before the fog was added. Writing the
    // receiver's block alone would have wiped _Keep from the renderer.
    EXPECT_TRUE(*taking.block == block); // through the receiver's own block

    for (Receiver* untouched : {&own, &disabled}) {
        // The one entry is _Keep, so nothing was added.
        EXPECT_EQ(blockOf(*untouched).size(), 1) << untouched->name();
        EXPECT_FALSE(untouched->block->hasColor("_FogColor")) << untouched->name();
    }
    EXPECT_TRUE(material->floats().empty()); // the shared material is never written
    EXPECT_TRUE(material->colors().size() <= 1);
}

TEST_F(SceneFogTest, ADisabledControllerWritesNothingAndAReceiverWithoutPartsIsSkipped) {
    auto& controller = engine.createObject("Fog").addComponent<SceneFogController>();
    Receiver& rock = fogged("Rock", true);
    Receiver& partless = fogged("Partless", true);
    // The renderer is still there, so only the missing block makes the controller pass over this
    // receiver.
    partless.block.reset();
    SceneFogController::registerReceiver(engine, rock);
    SceneFogController::registerReceiver(engine, partless);
    // Switching the controller off keeps its list: after it is enabled again the rock gets its fog
    // without registering anew.
    controller.setEnabled(false);
    engine.frame(0.016f);
    EXPECT_EQ(blockOf(rock).size(), 0);
    controller.setEnabled(true);
    engine.frame(0.016f);
    // The same 4 colours and 16 floats, this time with nothing on the renderer beforehand.
    EXPECT_EQ(blockOf(rock).size(), 20);
    EXPECT_EQ(blockOf(partless).size(), 0);
}

TEST_F(SceneFogTest, DestroyedReceiversAreDroppedAndACopiedControllerHasNone) {
    auto& controller = engine.createObject("Fog").addComponent<SceneFogController>();
    Receiver& rock = fogged("Rock", true);
    SceneFogController::registerReceiver(engine, rock);
    SceneFogController::registerReceiver(engine, fogged("Tree", true));
    // Nobody unregisters the rock. The controller has to notice that it is gone while frames run,
    // and only the tree is left.
    engine.destroy(rock.sceneObject());
    engine.runFrames(2, 0.016f);
    EXPECT_EQ(controller.receiverCount(), 1);

    engine::SceneObject& copy = engine.clone(controller.sceneObject());
    // The tree stays with the original controller; a copy that took over the list would write to
    // the same receivers a second time.
    EXPECT_EQ(copy.getComponent<SceneFogController>()->receiverCount(), 0);
    EXPECT_EQ(SceneFogController::find(engine), &controller); // the first made is the scene's
}

} // namespace
