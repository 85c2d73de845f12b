/*
 * Pins down which values a mesh or line renderer draws with and which of them are shared. A lookup
 * such as resolvedColor() takes the renderer's property block first and its material second;
 * material() gives the renderer a private copy on first use. The fixture's renderers start on one
 * shared material, so a change leaking through it shows up on a neighbour. The line tests add
 * point editing, lengths, misuse and the step from local to world space.
 */
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

struct RendererTest : ::testing::Test {
    Engine engine;
    // The lambda is called on the spot, so each test starts with a newly made material: white fog
    // and a minimum of 1.
    MaterialHandle shared = [] {
        auto material = Material::make("HeightFog");
        material->name = "Fog";
        material->setColor("_FogColor", Color::white());
        material->setFloat("_FogMin", 1);
        return material;
    }();

    MeshRenderer& makeRenderer(const std::string& name) {
        return engine.createObject(name).addComponent<MeshRenderer>(Mesh::box(), shared);
    }
};

TEST_F(RendererTest, APropertyBlockOverridesOnlyItsOwnRendererAndLeavesTheMaterialAlone) {
    MeshRenderer& a = makeRenderer("A");
    MeshRenderer& b = makeRenderer("B");

    PropertyBlock block;
    // Read, change, write back: setPropertyBlock() replaces the whole block, so starting from the
    // current one keeps the overrides already set.
    a.getPropertyBlock(block);
    block.setColor("_FogColor", Color::red());
    a.setPropertyBlock(block);

    EXPECT_TRUE(a.resolvedColor("_FogColor") == Color::red());
    EXPECT_TRUE(b.resolvedColor("_FogColor") == Color::white());
    EXPECT_FALSE(b.hasPropertyBlock());
    EXPECT_TRUE(shared->getColor("_FogColor") == Color::white());
    // Overriding through a block makes no material copy; both renderers still point to the same
    // one.
    EXPECT_EQ(a.sharedMaterial(), b.sharedMaterial());

    // The same block object written to a second renderer is copied, not shared.
    block.setFloat("_FogMin", 9);
    b.setPropertyBlock(block);
    EXPECT_EQ(b.resolvedFloat("_FogMin"), 9);
    EXPECT_EQ(a.resolvedFloat("_FogMin"), 1); // still the material's value

    // A block read out is a copy: changing it without writing it back changes nothing.
    PropertyBlock readBack;
    a.getPropertyBlock(readBack);
    readBack.setColor("_FogColor", Color::green());
    EXPECT_TRUE(a.resolvedColor("_FogColor") == Color::red());

    // Writing an empty block removes every override.
    block.clear();
    a.setPropertyBlock(block);
    EXPECT_FALSE(a.hasPropertyBlock());
    EXPECT_TRUE(a.resolvedColor("_FogColor") == Color::white());
}

TEST_F(RendererTest, GetPropertyBlockReplacesWhatTheOutputHeld) {
    MeshRenderer& renderer = makeRenderer("A");
    PropertyBlock stale;
    // The renderer has no block, so this leftover must vanish. If it stayed, writing the block
    // back would add an override that was never set on the renderer.
    stale.setFloat("_Stale", 1);
    renderer.getPropertyBlock(stale);
    EXPECT_TRUE(stale.empty());
}

TEST_F(RendererTest, TheOwnMaterialInstanceIsMadeOnceAndNeverTouchesTheSharedOne) {
    MeshRenderer& a = makeRenderer("A");
    MeshRenderer& b = makeRenderer("B");
    EXPECT_FALSE(a.hasMaterialInstance());

    // The first call copies the shared material and puts the copy in this renderer's slot, which
    // is why sharedMaterial() returns the instance below.
    const MaterialHandle instance = a.material();
    EXPECT_TRUE(a.hasMaterialInstance());
    EXPECT_NE(instance, shared);
    EXPECT_EQ(instance->name, "Fog (Instance)");
    EXPECT_EQ(a.material(), instance); // later calls return the same instance
    EXPECT_EQ(a.sharedMaterial(), instance);

    instance->setColor("_FogColor", Color::blue());
    EXPECT_TRUE(a.resolvedColor("_FogColor") == Color::blue());
    EXPECT_TRUE(b.resolvedColor("_FogColor") == Color::white());
    EXPECT_TRUE(shared->getColor("_FogColor") == Color::white());

    // Going back to a shared material drops the instance; asking again copies the new one.
    a.setSharedMaterial(shared);
    // Asked before the next material() call, because that call makes an instance itself.
    EXPECT_FALSE(a.hasMaterialInstance());
    EXPECT_NE(a.material(), instance);
}

TEST_F(RendererTest, ARendererWithoutMaterialGetsAFreshInstanceAndIsNotVisibleBefore) {
    auto& renderer = engine.createObject("Bare").addComponent<MeshRenderer>();
    EXPECT_FALSE(renderer.isVisible());
    // With neither a block nor a material to ask, the lookup falls back to 0.
    EXPECT_EQ(renderer.resolvedFloat("_Anything"), 0);
    // There is nothing to copy, so material() makes a new one and keeps it; that alone turns the
    // renderer visible.
    ASSERT_NE(renderer.material(), nullptr);
    EXPECT_TRUE(renderer.isVisible());
    renderer.setEnabled(false);
    EXPECT_FALSE(renderer.isVisible());
}

TEST_F(RendererTest, AClonedRendererMakesItsOwnInstanceInsteadOfSharingTheOriginals) {
    MeshRenderer& original = makeRenderer("Coin");
    // Gives the original an instance of its own before cloning, the case in which the clone could
    // end up writing to it.
    original.material()->setColor("_FogColor", Color::yellow());
    PropertyBlock block;
    block.setFloat("_FogMax", 4);
    original.setPropertyBlock(block);

    SceneObject& copyObject = engine.clone(original.sceneObject());
    auto* copy = copyObject.getComponent<MeshRenderer>();
    ASSERT_NE(copy, nullptr);
    // The clone points to the original's instance but treats it as shared. Its first material()
    // call therefore copies it, and the green set below stays off the original.
    EXPECT_FALSE(copy->hasMaterialInstance());
    EXPECT_EQ(copy->sharedMaterial(), original.sharedMaterial()); // draws the same until asked
    EXPECT_EQ(copy->mesh(), original.mesh());
    EXPECT_EQ(copy->resolvedFloat("_FogMax"), 4);

    copy->material()->setColor("_FogColor", Color::green());
    EXPECT_TRUE(original.resolvedColor("_FogColor") == Color::yellow());
    EXPECT_TRUE(copy->resolvedColor("_FogColor") == Color::green());

    // The clone's block is a separate copy too, so replacing it leaves the original at 4.
    PropertyBlock other;
    other.setFloat("_FogMax", 8);
    copy->setPropertyBlock(other);
    EXPECT_EQ(original.resolvedFloat("_FogMax"), 4);
}

TEST_F(RendererTest, WorldBoundsFollowTheTransform) {
    MeshRenderer& renderer = makeRenderer("Box");
    renderer.transform().setPosition({10, 0, 0});
    renderer.transform().setLocalScale({2, 1, 1});
    renderer.transform().setEulerAngles({0, 90, 0}); // local x now runs along world -z
    // The local x side, scaled to 2, now lies along z: the box measures 1 x 1 x 2 around (10, 0,
    // 0).
    const Bounds world = renderer.worldBounds();
    EXPECT_TRUE(world.center() == Vec3(10, 0, 0)) << toString(world.center());
    EXPECT_NEAR(world.size().x, 1, 1e-5f);
    EXPECT_NEAR(world.size().z, 2, 1e-5f);
    renderer.setMesh(nullptr);
    EXPECT_TRUE(renderer.worldBounds().empty());
}

// Adds a line to the material fixture. The base class is built first, so its engine exists when
// the line is created.
struct LineTest : RendererTest {
    LineRenderer& line = engine.createObject("Line").addComponent<LineRenderer>();
};

TEST_F(LineTest, PositionsGrowShrinkAndReportTheirLength) {
    EXPECT_EQ(line.positionCount(), 0);
    line.setPositionCount(3);
    EXPECT_EQ(line.positionCount(), 3);
    // Points added by growing start at zero.
    EXPECT_TRUE(line.position(2) == Vec3::zero());
    line.setPosition(0, {0, 0, 0});
    line.setPosition(1, {3, 4, 0});
    line.setPosition(2, {3, 4, 12});
    // The segments measure 5 (a 3-4-5 triangle) and 12. Closing the loop adds the way back from
    // (3, 4, 12) to the origin, the root of 9 + 16 + 144 = 169, which is 13.
    EXPECT_NEAR(line.length(), 17, 1e-5f);
    line.loop = true;
    EXPECT_NEAR(line.length(), 17 + 13, 1e-4f);
    line.loop = false;
    // Shrinking cuts points off the end and keeps the others, leaving the segment of length 5.
    line.setPositionCount(2);
    EXPECT_TRUE(line.position(1) == Vec3(3, 4, 0));
    EXPECT_NEAR(line.length(), 5, 1e-5f);
    line.setPositionCount(0);
    EXPECT_EQ(line.length(), 0);
}

TEST_F(LineTest, OutOfRangeUseIsAnErrorThatChangesNothing) {
    line.setPositions({{1, 1, 1}, {2, 2, 2}});
    struct Case {
        const char* label;
        std::function<void()> misuse;
    };
    // Valid indexes are 0 and 1 here, so 2 is the first one past the end. A bad read reports an
    // error and yields zero.
    const Case cases[] = {
        {"negative count", [&] { line.setPositionCount(-1); }},
        {"set past the end",
         [&] {
             line.setPosition(2, {9, 9, 9});
         }},
        {"set before the start",
         [&] {
             line.setPosition(-1, {9, 9, 9});
         }},
        {"read past the end", [&] { EXPECT_TRUE(line.position(5) == Vec3::zero()); }},
    };
    for (const Case& c : cases) {
        // A new capture for each case starts the count at 0. The line itself is reused, so the
        // point checks below also guard the cases that follow.
        LogCapture log;
        c.misuse();
        EXPECT_EQ(log.count(LogLevel::Error), 1) << c.label;
        ASSERT_EQ(line.positionCount(), 2) << c.label;
        EXPECT_TRUE(line.position(0) == Vec3(1, 1, 1)) << c.label;
        EXPECT_TRUE(line.position(1) == Vec3(2, 2, 2)) << c.label;
    }
}

TEST_F(LineTest, TextureScaleOnItsOwnInstanceLeavesTheSharedMaterialAndOtherLinesAlone) {
    auto lineMaterial = Material::make("Line");
    lineMaterial->setMainTexture(Texture::white());
    line.setSharedMaterial(lineMaterial);
    auto& other = engine.createObject("Other").addComponent<LineRenderer>();
    other.setSharedMaterial(lineMaterial);

    line.setPositionCount(2);
    line.setPosition(0, {0, 0, 0});
    line.setPosition(1, {0, 0, 6});
    // The distance is 6, so the texture repeats six times along the line, once per unit, instead
    // of being stretched over it.
    line.material()->setTextureScale("_MainTex", {Vec3::distance(line.position(0), line.position(1)), 1});

    EXPECT_TRUE(line.material()->getTextureScale("_MainTex") == Vec2(6, 1));
    EXPECT_TRUE(lineMaterial->getTextureScale("_MainTex") == Vec2(1, 1));
    EXPECT_TRUE(other.sharedMaterial()->getTextureScale("_MainTex") == Vec2(1, 1));
    EXPECT_EQ(line.material()->mainTexture(), Texture::white()); // the copy keeps the texture
}

TEST_F(LineTest, LocalPointsAreCarriedByTheTransformIntoWorldSpace) {
    line.setPositions({{0, 0, 1}, {0, 0, 2}});
    line.transform().setPosition({5, 0, 0});
    line.transform().setEulerAngles({0, 90, 0});
    // The transform has already been moved and turned, yet the points come back as set.
    EXPECT_TRUE(line.worldPositions()[1] == Vec3(0, 0, 2)); // world space by default
    line.useWorldSpace = false;
    // The turn carries local +z to world +x, so the points at z 1 and 2 land at x 5 + 1 = 6 and 5
    // + 2 = 7.
    const auto world = line.worldPositions();
    EXPECT_TRUE(world[0] == Vec3(6, 0, 0)) << toString(world[0]);
    EXPECT_TRUE(world[1] == Vec3(7, 0, 0)) << toString(world[1]);
}

} // namespace
