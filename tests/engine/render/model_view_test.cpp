/*
 * Checks how a ModelView turns staged settings and a target object into what it displays. The
 * setters only stage values: update() publishes the settings, while hardUpdate() reads the
 * target's meshes again into parts and bounds, so a test that changes the target or its renderers
 * calls it before looking at the result. makeModel() builds a two-part model measuring 1 x 3 x 1,
 * and most expected numbers follow from that box.
 */
#include "engine/core/engine.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/model_view.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

struct ModelViewTest : ::testing::Test {
    Engine engine;
    ModelView& view = engine.createObject("Fill").addComponent<ModelView>();

    // A reward model: a 2-unit-tall body and a 1-unit head above it, as a dormant template.
    SceneObject& makeModel(Vec3 rootPosition = {100, 0, 0}) {
        SceneObject& root = engine.createTemplate("Rewards", "Skateboard");
        // Placed away from the origin so that a measurement including the world placement would
        // show in the bounds.
        root.transform().setPosition(rootPosition);
        SceneObject& body = engine.createObject("Body", &root);
        body.addComponent<MeshRenderer>(Mesh::box({1, 2, 1}), Material::make());
        // Centred at height 1, the body spans y 0 to 2; the head, centred at 2.5, spans 2 to 3,
        // making 3 units in all.
        body.transform().setLocalPosition({0, 1, 0});
        SceneObject& head = engine.createObject("Head", &root);
        head.addComponent<MeshRenderer>(Mesh::box(), Material::make());
        head.transform().setLocalPosition({0, 2.5f, 0});
        return root;
    }
};

TEST_F(ModelViewTest, StagedSettingsShowOnlyAfterAnUpdate) {
    view.setTargetRotation({0, 90, 0});
    view.setTargetOffsets(0.5f, -0.25f);
    view.setScaleOverride(2);
    view.setCameraFieldOfView(45);
    view.setCameraDistance(8);
    EXPECT_EQ(view.displayed().cameraDistance, 5); // the defaults until updated
    const auto version = view.displayVersion();

    view.update();
    EXPECT_GT(view.displayVersion(), version);
    const ModelView::Settings& shown = view.displayed();
    EXPECT_TRUE(shown.targetRotation == Vec3(0, 90, 0));
    EXPECT_EQ(shown.targetOffsetX, 0.5f);
    EXPECT_EQ(shown.targetOffsetY, -0.25f);
    EXPECT_EQ(shown.scaleOverride, 2);
    EXPECT_EQ(shown.cameraFieldOfView, 45);
    EXPECT_EQ(shown.cameraDistance, 8);
}

TEST_F(ModelViewTest, AHardUpdateReadsTheTargetsMeshesAndMeasuresThemWithoutItsWorldPlacement) {
    SceneObject& model = makeModel();
    view.setTarget(&model.transform());
    EXPECT_EQ(view.displayedModel(), nullptr); // not shown before the hard update
    view.hardUpdate();
    EXPECT_EQ(view.displayedModel(), &model);
    ASSERT_EQ(view.parts().size(), 2u);
    EXPECT_TRUE(view.parts()[1].position == Vec3(0, 2.5f, 0));
    const Bounds bounds = view.modelBounds();
    EXPECT_TRUE(bounds.min == Vec3(-0.5f, 0, -0.5f)) << toString(bounds.min);
    EXPECT_TRUE(bounds.max == Vec3(0.5f, 3, 0.5f)) << toString(bounds.max);
}

TEST_F(ModelViewTest, TheModelCentreSitsAtTheOffsetsInFrontOfTheCameraScaledAndTurned) {
    SceneObject& model = makeModel();
    view.setTarget(&model);
    view.hardUpdate();
    view.setTargetOffsets(0.2f, -0.1f);
    view.setCameraDistance(6);
    view.update();
    // Without an override the model is fitted: its 3-unit height becomes 1.
    EXPECT_NEAR(view.displayScale(), 1.0f / 3, 1e-6f);
    // The centre of the bounds, (0, 1.5, 0), lands on the offsets at camera distance. The top is
    // 1.5 higher, and 1.5 / 3 = 0.5 puts it at -0.1 + 0.5 = 0.4.
    EXPECT_TRUE(view.toViewSpace({0, 1.5f, 0}) == Vec3(0.2f, -0.1f, 6));
    EXPECT_TRUE(view.toViewSpace({0, 3, 0}) == Vec3(0.2f, 0.4f, 6));

    view.setScaleOverride(2);
    view.setTargetRotation({0, 90, 0}); // the model's +z side turns towards +x
    view.update();
    EXPECT_EQ(view.displayScale(), 2);
    // This point lies 0.5 ahead of the centre on z. Scale 2 makes that 1 and the turn moves it
    // onto x, giving 0.2 + 1 = 1.2.
    const Vec3 front = view.toViewSpace({0, 1.5f, 0.5f});
    EXPECT_TRUE(front == Vec3(1.2f, -0.1f, 6)) << toString(front);
}

TEST_F(ModelViewTest, ANewTargetOrAGoneTargetChangesTheDisplayOnlyAsDocumented) {
    SceneObject& first = makeModel();
    view.setTarget(&first);
    view.hardUpdate();

    SceneObject& second = engine.createObject("Plain");
    second.addComponent<MeshRenderer>(Mesh::sphere(2), Material::make());
    view.setTarget(&second);
    view.update(); // an ordinary update keeps the model it has
    EXPECT_EQ(view.displayedModel(), &first);
    view.hardUpdate();
    EXPECT_EQ(view.displayedModel(), &second);
    EXPECT_EQ(view.parts().size(), 1u);
    EXPECT_NEAR(view.modelBounds().size().x, 4, 1e-4f);

    engine.destroy(second);
    // The part stays listed until the next hard update, but its renderer handle is dead, so ask
    // alive() before using it.
    EXPECT_EQ(view.displayedModel(), nullptr);
    EXPECT_FALSE(view.parts()[0].renderer.alive());
    view.hardUpdate();
    EXPECT_TRUE(view.parts().empty());
    EXPECT_TRUE(view.modelBounds().empty());
    EXPECT_EQ(view.displayScale(), 1);
    // The cast selects an overload, since setTarget() also takes a transform pointer.
    view.setTarget(static_cast<SceneObject*>(nullptr));
    view.hardUpdate();
    EXPECT_EQ(view.target(), nullptr);
}

TEST_F(ModelViewTest, HiddenOrDisabledPartsAreLeftOut) {
    SceneObject& model = makeModel();
    model.findChild("Head")->setActive(false);
    view.setTarget(&model);
    view.hardUpdate();
    EXPECT_EQ(view.parts().size(), 1u);
    EXPECT_NEAR(view.modelBounds().max.y, 2, 1e-5f);
    model.findChild("Head")->setActive(true);
    model.findChild("Body")->getComponent<MeshRenderer>()->setEnabled(false);
    view.hardUpdate();
    EXPECT_EQ(view.parts().size(), 1u);
    // Only the head is left; with the body included the lowest point would be 0.
    EXPECT_NEAR(view.modelBounds().min.y, 2, 1e-5f);
}

} // namespace
