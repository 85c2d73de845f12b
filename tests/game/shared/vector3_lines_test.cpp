// Line helpers: two-point lines whose texture repeats per world unit, and clearing lines.

#include "engine/core/engine.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "game/shared/vector3_extentions.h"

#include <gtest/gtest.h>

#include <stdexcept>

using engine::Engine;
using engine::LineRenderer;
using engine::Material;
using engine::MissingObjectError;
using engine::Ref;
using engine::Vec2;
using engine::Vec3;

namespace {

TEST(SetLine, SetsTheEndsAndScalesTheOwnMaterialsTexture) {
    Engine engine;
    auto shared = Material::make();
    LineRenderer& line = engine.createObject("a").addComponent<LineRenderer>();
    LineRenderer& other = engine.createObject("b").addComponent<LineRenderer>();
    line.setSharedMaterial(shared);
    other.setSharedMaterial(shared);

    // The expected length is the distance between the two ends: from (1,1,1) to (4,5,1) the
    // differences are 3, 4 and 0, which gives 5. The three-point case has only its first two
    // points checked, and the coinciding ends of the last case expect a horizontal scale of 0.
    const struct {
        int count;
        Vec3 from, to;
        float length;
    } cases[] = {{2, {0, 0, 0}, {0, 0, 5}, 5}, {3, {1, 1, 1}, {4, 5, 1}, 5}, {2, {2, 0, 0}, {2, 0, 0}, 0}};
    for (const auto& c : cases) {
        Vector3Extentions::SetLine(line, c.count, c.from, c.to);
        ASSERT_EQ(line.positionCount(), c.count);
        EXPECT_EQ(line.position(0), c.from);
        EXPECT_EQ(line.position(1), c.to);
        // The scale has to land on an instance that belongs to this line alone. The other line
        // uses the same shared material, so the checks after the loop would notice a scale written
        // to the original.
        ASSERT_TRUE(line.hasMaterialInstance());
        EXPECT_EQ(line.material()->getTextureScale("_MainTex"), Vec2(c.length, 1));
    }
    EXPECT_EQ(shared->getTextureScale("_MainTex"), Vec2(1, 1)) << "the shared material is untouched";
    EXPECT_FALSE(other.hasMaterialInstance());
}

TEST(SetLine, FewerThanTwoPointsOrNoRendererFail) {
    Engine engine;
    LineRenderer& line = engine.createObject("a").addComponent<LineRenderer>();
    // A valid line comes first, so that each refused count can be seen to leave its two points in
    // place.
    Vector3Extentions::SetLine(line, 2, {0, 0, 0}, {1, 0, 0});
    for (int count : {1, 0, -1}) {
        EXPECT_THROW(Vector3Extentions::SetLine(line, count, {0, 0, 0}, {0, 0, 9}), std::out_of_range)
            << count;
        EXPECT_EQ(line.positionCount(), 2) << "nothing changed";
    }
    EXPECT_THROW(Vector3Extentions::SetLine(Ref<LineRenderer>(), 2, {}, {}), MissingObjectError);
}

TEST(ClearLines, EmptiesTheLinesThatExistAndSkipsTheRest) {
    Engine engine;
    LineRenderer& first = engine.createObject("a").addComponent<LineRenderer>();
    LineRenderer& gone = engine.createObject("b").addComponent<LineRenderer>();
    LineRenderer& last = engine.createObject("c").addComponent<LineRenderer>();
    for (LineRenderer* line : {&first, &gone, &last}) {
        line->setPositionCount(4);
    }
    // The handle is taken while the component still exists; the plain reference must not be used
    // after the destruction below.
    Ref<LineRenderer> goneRef = gone;
    engine.destroy(gone.sceneObject());
    // A destroyed line and an empty handle stand between two live ones, so the last line going
    // from 4 points to 0 shows that the walk continues past both.
    Vector3Extentions::ClearLines({first, goneRef, Ref<LineRenderer>(), last});
    EXPECT_EQ(first.positionCount(), 0);
    EXPECT_EQ(last.positionCount(), 0);
}

} // namespace
