// Object fog: the material's values read on enable and written back into the object's own
// property block each frame, a change reaching that object alone, the overrides removed on
// disable, the switches' threshold, the scene-wide take-over and a space that is no number of
// the enumeration.

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/mesh_renderer.h"
#include "engine/services/height_fog.h"
#include "engine/services/scene_fog_controller.h"
#include "game/fog/object_fog_controller.h"

#include <gtest/gtest.h>

namespace {

using engine::Color;
namespace fog = engine::fog;

// Gives each test a fresh engine and one material with known fog values, which its objects share.
// Because the material is shared, a controller that wrote to it instead of to its own renderer's
// block would show up on the neighbouring object.
class ObjectFogTest : public testing::Test {
  protected:
    // The values have to be in place before a test adds a controller, because adding one reads the
    // material at once, without waiting for a frame.
    void SetUp() override {
        material = engine::Material::make("Lit");
        material->setColor(fog::kMainColor, Color(0.9f, 0.9f, 0.9f, 1));
        material->setFloat(fog::kSimulationSpace, 1);
        material->setColor(fog::kFogColor, Color(0.8f, 0.9f, 1, 1));
        material->setFloat(fog::kMinimalHeight, -2);
        material->setFloat(fog::kMaximalHeight, 6);
        material->setFloat(fog::kFalloff, 1.5f);
        // This value and the next sit on either side of the switch threshold: 0.51 reads as on,
        // while exactly 0.5 still reads as off.
        material->setFloat(fog::kCombineWithStandardFog, 0.51f);
        material->setFloat(fog::kOverrideStandardFogColor, 0.5f);
        material->setFloat(fog::kWaveSpeedZ, 0.25f);
    }

    engine::MeshRenderer& meshObject(const char* name) {
        return engine.createObject(name).addComponent<engine::MeshRenderer>(engine::Mesh::box(), material);
    }

    // Returns a snapshot by value, so a block taken after one frame can be compared with the state
    // after later frames. A renderer without overrides gives an empty block.
    static engine::PropertyBlock blockOf(const engine::MeshRenderer& renderer) {
        engine::PropertyBlock block;
        renderer.getPropertyBlock(block);
        return block;
    }

    engine::Engine engine;
    engine::MaterialHandle material;
};

TEST_F(ObjectFogTest, WritesTheMaterialsValuesThenItsOwnIntoItsObjectAlone) {
    engine::MeshRenderer& fogged = meshObject("Hill");
    engine::MeshRenderer& neighbour = meshObject("Neighbour");
    auto& controller = fogged.sceneObject().addComponent<ObjectFogController>();
    EXPECT_EQ(controller.fogSimulationSpace, ObjectFogController::FogSpace::World);
    EXPECT_TRUE(controller.combineWithStandardFog) << "0.51 is on";
    EXPECT_FALSE(controller.overrideStandardFogColor) << "0.5 is off";
    EXPECT_EQ(controller.emissionColor, Color::clear()) << "a property the material lacks reads as unset";

    engine.frame(1.0f / 60);
    const engine::PropertyBlock first = blockOf(fogged);
    // SetUp gives the material nine fog values, yet the block gets twenty: the controller writes
    // its whole set, including properties the fixture never touched.
    EXPECT_EQ(first.size(), 20);
    EXPECT_EQ(first.getColor(fog::kFogColor), material->getColor(fog::kFogColor));
    EXPECT_FLOAT_EQ(first.getFloat(fog::kMaximalHeight), 6);
    EXPECT_FLOAT_EQ(first.getFloat(fog::kSimulationSpace), 1);
    // The block receives the state of the switch and not the number that was read: 0.51 in the
    // material becomes 1, and 0.5 becomes 0.
    EXPECT_FLOAT_EQ(first.getFloat(fog::kCombineWithStandardFog), 1);
    EXPECT_FLOAT_EQ(first.getFloat(fog::kOverrideStandardFogColor), 0);
    EXPECT_TRUE(blockOf(neighbour).empty());

    // Assigning a field touches only the component. The block follows when the next frame compares
    // and writes, hence the check on both sides of the frame.
    controller.fogColor = Color(1, 0.4f, 0.2f, 1);
    EXPECT_EQ(blockOf(fogged).getColor(fog::kFogColor), material->getColor(fog::kFogColor))
        << "not before the frame";
    engine.frame(1.0f / 60);
    EXPECT_EQ(blockOf(fogged).getColor(fog::kFogColor), Color(1, 0.4f, 0.2f, 1));
    EXPECT_TRUE(blockOf(neighbour).empty());
    EXPECT_EQ(material->getColor(fog::kFogColor), Color(0.8f, 0.9f, 1, 1))
        << "the shared material is untouched";

    // Disabling empties the block immediately, before any frame runs. The frame after it makes
    // sure that nothing writes the values back.
    controller.setEnabled(false);
    EXPECT_TRUE(blockOf(fogged).empty()) << "the object shows its material again";
    engine.frame(1.0f / 60);
    EXPECT_TRUE(blockOf(fogged).empty());
}

// The block is written again only when there is something to write: its own values changed, or
// someone else replaced the renderer's block (dropping or overwriting the fog's values).
TEST_F(ObjectFogTest, ABlockSomeoneElseReplacedGetsTheFogValuesBackAtTheNextFrame) {
    engine::MeshRenderer& fogged = meshObject("Hill");
    fogged.sceneObject().addComponent<ObjectFogController>();
    engine.frame(1.0f / 60);
    const engine::PropertyBlock written = blockOf(fogged);
    ASSERT_EQ(written.size(), 20);

    engine::PropertyBlock other;
    other.setFloat("_Glow", 2);
    other.setColor(fog::kFogColor, Color::red());
    // This replaces the whole block: nineteen fog values are gone and the fog colour is now red.
    // The next frame has to restore all twenty and keep _Glow, which makes 20 + 1 = 21 properties.
    fogged.setPropertyBlock(other);
    engine.frame(1.0f / 60);
    const engine::PropertyBlock again = blockOf(fogged);
    EXPECT_EQ(again.size(), 21) << "the other writer's property stays";
    EXPECT_FLOAT_EQ(again.getFloat("_Glow"), 2);
    EXPECT_EQ(again.getColor(fog::kFogColor), material->getColor(fog::kFogColor));

    // The controller's own fields have not changed here, so a check for changed fields alone would
    // leave the block empty; the renderer's block has to be looked at too.
    fogged.setPropertyBlock(engine::PropertyBlock());
    engine.frame(1.0f / 60);
    EXPECT_TRUE(blockOf(fogged) == written) << "an emptied block is filled again";
}

TEST_F(ObjectFogTest, TheSceneWideControllerTakesOverWhileItIsEnabled) {
    auto& scene = engine.createObject("SceneFog").addComponent<engine::SceneFogController>();
    scene.parameters.fogColor = Color(0.2f, 0.2f, 0.3f, 1);
    engine::MeshRenderer& fogged = meshObject("Hill");
    auto& controller = fogged.sceneObject().addComponent<ObjectFogController>();
    // Registration happens while the component is being added, so it can be checked before the
    // first frame.
    EXPECT_TRUE(scene.isRegistered(controller));
    controller.fogColor = Color(1, 0, 0, 1);

    engine.frame(1.0f / 60);
    EXPECT_EQ(blockOf(fogged).getColor(fog::kFogColor), Color(1, 0, 0, 1))
        << "not asked to take the scene's fog";
    // Being registered is not enough: the scene's colour is taken only with this flag set and the
    // scene controller enabled. The flag stays set from here on, so the later switches back and
    // forth come from the scene controller alone.
    controller.overridedFromGlobalController = true;
    engine.frame(1.0f / 60);
    EXPECT_EQ(blockOf(fogged).getColor(fog::kFogColor), Color(0.2f, 0.2f, 0.3f, 1));

    scene.setEnabled(false);
    engine.frame(1.0f / 60);
    EXPECT_EQ(blockOf(fogged).getColor(fog::kFogColor), Color(1, 0, 0, 1))
        << "without it, its own values again";
    scene.setEnabled(true);
    engine.frame(1.0f / 60);
    EXPECT_EQ(blockOf(fogged).getColor(fog::kFogColor), Color(0.2f, 0.2f, 0.3f, 1));

    // The scene controller is still enabled at this point. Without the removal from its register
    // it could go on writing fog into an object whose own component is off.
    controller.setEnabled(false);
    EXPECT_FALSE(scene.isRegistered(controller));
    engine.frame(1.0f / 60);
    EXPECT_TRUE(blockOf(fogged).empty()) << "a disabled component stays without overrides";
}

TEST_F(ObjectFogTest, ASpaceThatIsNoWholeNumberStopsTheReadAndTheRegistration) {
    auto& scene = engine.createObject("SceneFog").addComponent<engine::SceneFogController>();
    // 0.5 lies between two whole numbers and so names no FogSpace value. The read takes place
    // inside addComponent, which is why the log capture is set up before the controller.
    material->setFloat(fog::kSimulationSpace, 0.5f);
    engine::MeshRenderer& fogged = meshObject("Hill");
    engine::LogCapture log;
    auto& controller = fogged.sceneObject().addComponent<ObjectFogController>();
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "_FogRelativeWorldOrLocal"));
    EXPECT_FALSE(scene.isRegistered(controller));
    EXPECT_EQ(controller.mainColor, Color(0.9f, 0.9f, 0.9f, 1)) << "read before the space";
    // The material holds (0.8, 0.9, 1, 1) for this colour, so a clear value proves that the read
    // stopped at the space. The order in which the controller reads its properties is therefore
    // part of what is checked.
    EXPECT_EQ(controller.fogColor, Color::clear()) << "the fields after it keep their values";
}

} // namespace
