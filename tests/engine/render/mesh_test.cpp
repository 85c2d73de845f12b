/*
 * Verifies procedural meshes and the rules of Mesh::set. Each shape is built through the factory
 * in its ShapeCase and run through one shared set of geometric checks: valid indices, unit
 * normals, outward winding, size, and volume or area. The remaining tests feed set with good and
 * bad data and grow Bounds step by step. Expected volumes and areas come from formulas, so a hole,
 * a flipped face or a wrong size shows as a number that does not fit.
 */
#include "engine/core/log.h"
#include "engine/render/mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

using namespace engine;

namespace {

struct ShapeCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    std::string label;
    // A factory and not a finished mesh, so the shape is built when its test runs and not while
    // the tests are being registered.
    std::function<MeshHandle()> make;
    Vec3 size;       // expected bounds size
    bool closed;     // a solid: its signed volume is its volume
    float volume;    // closed shapes
    float area;      // open shapes
    float tolerance; // relative, for the tessellated round shapes
};

// Signed volume by the divergence theorem: positive only when every face points outwards and
// the surface has no hole.
float signedVolume(const Mesh& mesh) {
    // Each triangle spans a tetrahedron with the origin, whose signed volume is a · (b × c) / 6.
    // The parts outside a closed surface cancel out. The sum is kept in double so many small terms
    // do not lose precision.
    double total = 0;
    const auto& p = mesh.positions();
    const auto& i = mesh.indices();
    // Written as t + 2 < size because the size is unsigned: size - 2 would wrap to a huge number
    // for an empty list.
    for (size_t t = 0; t + 2 < i.size(); t += 3) {
        total += Vec3::dot(p[i[t]], Vec3::cross(p[i[t + 1]], p[i[t + 2]])) / 6.0;
    }
    return static_cast<float>(total);
}

float surfaceArea(const Mesh& mesh) {
    double total = 0;
    const auto& p = mesh.positions();
    const auto& i = mesh.indices();
    for (size_t t = 0; t + 2 < i.size(); t += 3) {
        // The cross product of two edges has the length of the parallelogram they span, and the
        // triangle is half of it.
        total += Vec3::cross(p[i[t + 1]] - p[i[t]], p[i[t + 2]] - p[i[t]]).length() / 2.0;
    }
    return static_cast<float>(total);
}

class ShapeTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ShapeTest, IsWellFormedFacesOutwardsAndHasTheRequestedSize) {
    const ShapeCase& shape = GetParam();
    MeshHandle mesh = shape.make();
    ASSERT_NE(mesh, nullptr);
    ASSERT_GT(mesh->triangleCount(), 0);
    ASSERT_EQ(mesh->normals().size(), mesh->positions().size());
    ASSERT_EQ(mesh->uvs().size(), mesh->positions().size());
    ASSERT_EQ(mesh->indices().size() % 3, 0u);

    // Must come before the triangle loops, which use these indices to read positions and normals
    // without a check. ASSERT ends the test at the first bad one.
    for (std::uint32_t index : mesh->indices()) {
        ASSERT_LT(index, static_cast<std::uint32_t>(mesh->vertexCount()));
    }
    for (Vec3 n : mesh->normals()) {
        EXPECT_NEAR(n.length(), 1.0f, 1e-4f);
    }
    for (Vec2 uv : mesh->uvs()) {
        EXPECT_TRUE(uv.x >= -1e-5f && uv.x <= 1 + 1e-5f && uv.y >= -1e-5f && uv.y <= 1 + 1e-5f);
    }
    // Every triangle faces the way its vertices' normals point.
    const auto& p = mesh->positions();
    const auto& n = mesh->normals();
    const auto& i = mesh->indices();
    for (size_t t = 0; t + 2 < i.size(); t += 3) {
        // The winding gives the face's direction, which has to agree with the sum of its three
        // vertex normals. A triangle with no area fails too, as its cross product is zero and the
        // comparison is strict.
        const Vec3 face = Vec3::cross(p[i[t + 1]] - p[i[t]], p[i[t + 2]] - p[i[t]]);
        EXPECT_GT(Vec3::dot(face, n[i[t]] + n[i[t + 1]] + n[i[t + 2]]), 0) << "triangle " << t / 3;
    }

    const Vec3 size = mesh->bounds().size();
    EXPECT_NEAR(size.x, shape.size.x, 1e-4f);
    EXPECT_NEAR(size.y, shape.size.y, 1e-4f);
    EXPECT_NEAR(size.z, shape.size.z, 1e-4f);
    // Shapes are centred on the origin, so a 1 x 2 x 3 box reaches from -0.5 to 0.5 along x.
    EXPECT_TRUE(mesh->bounds().center() == Vec3::zero());

    if (shape.closed) {
        // Flat facets cut inside a round surface, so the volume falls a little short: a 64-sided
        // cylinder loses about 0.16 percent, well within its 1 percent. An inside-out mesh gives a
        // negative volume and fails.
        EXPECT_NEAR(signedVolume(*mesh), shape.volume, shape.volume * shape.tolerance);
    } else {
        EXPECT_NEAR(surfaceArea(*mesh), shape.area, shape.area * 1e-4f);
    }
}

// Volume grows with the cube of the radius, so the capsule's two half spheres of radius 0.5 add
// 0.125 of this.
const float kSphereVolume = 4.0f / 3.0f * kPi; // radius 1

// A closed shape fills in the volume and an open one the area, leaving the other at 0 because the
// test reads just one of them. Open shapes also leave the tolerance at 0, since their area is
// compared with a fixed one.
INSTANTIATE_TEST_SUITE_P(
    ProceduralShapes, ShapeTest,
    ::testing::Values(
        ShapeCase{"box",
                  [] {
                      return Mesh::box({1, 2, 3});
                  },
                  {1, 2, 3},
                  true,
                  6,
                  0,
                  1e-4f},
        ShapeCase{"sphere", [] { return Mesh::sphere(1, 48, 32); }, {2, 2, 2}, true, kSphereVolume, 0, 0.02f},
        // A cylinder of radius 0.5 and length 1 between two half spheres.
        ShapeCase{"capsule",
                  [] { return Mesh::capsule(0.5f, 2, 48, 16); },
                  {1, 2, 1},
                  true,
                  kPi * 0.25f * 1 + kSphereVolume * 0.125f,
                  0,
                  0.02f},
        ShapeCase{"cylinder", [] { return Mesh::cylinder(1, 3, 64); }, {2, 3, 2}, true, kPi * 3, 0, 0.01f},
        ShapeCase{"plane",
                  [] {
                      return Mesh::plane({4, 6}, 3);
                  },
                  {4, 0, 6},
                  false,
                  0,
                  24,
                  0},
        ShapeCase{"quad",
                  [] {
                      return Mesh::quad({2, 3});
                  },
                  {2, 3, 0},
                  false,
                  0,
                  6,
                  0}),
    [](const ::testing::TestParamInfo<ShapeCase>& info) { return info.param.label; });

TEST(MeshShapes, FlatShapesFaceTheirDocumentedSideAndCountsBelowTheMinimumAreRaised) {
    MeshHandle plane = Mesh::plane({1, 1}, 2);
    for (Vec3 n : plane->normals()) {
        EXPECT_TRUE(n == Vec3::up());
    }
    MeshHandle quad = Mesh::quad();
    for (Vec3 n : quad->normals()) {
        EXPECT_TRUE(n == Vec3::back());
    }
    // A quad's u runs along +x and v along +y.
    for (int v = 0; v < quad->vertexCount(); ++v) {
        // The default quad is one unit wide and centred, so x from -0.5 to 0.5 maps to u from 0 to
        // 1.
        EXPECT_NEAR(quad->uvs()[v].x, quad->positions()[v].x + 0.5f, 1e-6f);
        EXPECT_NEAR(quad->uvs()[v].y, quad->positions()[v].y + 0.5f, 1e-6f);
    }
    // Zero segments would give no surface at all. The counts are raised until the sphere encloses
    // some volume, and the plane becomes one cell of two triangles.
    MeshHandle tiny = Mesh::sphere(1, 0, 0);
    EXPECT_GT(signedVolume(*tiny), 0);
    EXPECT_EQ(Mesh::plane({1, 1}, 0)->triangleCount(), 2);
}

TEST(MeshShapes, EveryMeshHasItsOwnId) {
    EXPECT_NE(Mesh::box()->id(), Mesh::box()->id());
}

struct BadMeshCase {
    std::string label;
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;
    std::vector<std::uint32_t> indices;
};

TEST(MeshSet, RejectsInconsistentDataAndKeepsThePreviousContents) {
    const std::vector<Vec3> three{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    // Normals and uvs may be left out, but if given they must match the vertex count. Indices must
    // come in threes and stay below it, so index 3 is one too many for three vertices.
    const BadMeshCase cases[] = {
        {"too few normals", three, {{0, 0, 1}}, {}, {0, 1, 2}},
        {"too many uvs", three, {}, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, {0, 1, 2}},
        {"partial triangle", three, {}, {}, {0, 1}},
        {"index out of range", three, {}, {}, {0, 1, 3}},
    };
    for (const BadMeshCase& bad : cases) {
        Mesh mesh;
        // Valid contents go in first, so there is something a rejected call could damage.
        ASSERT_TRUE(mesh.set(three, {}, {}, {0, 1, 2}));
        const auto version = mesh.version();
        // Started after the valid call, so the one error counted below comes from the rejected
        // data.
        LogCapture log;
        EXPECT_FALSE(mesh.set(bad.positions, bad.normals, bad.uvs, bad.indices)) << bad.label;
        EXPECT_EQ(log.count(LogLevel::Error), 1) << bad.label;
        EXPECT_EQ(mesh.vertexCount(), 3) << bad.label;
        EXPECT_EQ(mesh.triangleCount(), 1) << bad.label;
        // A rejected call must not move the version, or users of the mesh would refresh for data
        // that never changed.
        EXPECT_EQ(mesh.version(), version) << bad.label;
    }
}

TEST(MeshSet, ComputesMissingNormalsFromTheFacesAndMeasuresBounds) {
    Mesh mesh;
    // Two triangles of a square in the xz plane, facing up, sharing the diagonal.
    ASSERT_TRUE(mesh.set({{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}}, {}, {}, {0, 1, 2, 0, 2, 3}));
    ASSERT_EQ(mesh.normals().size(), 4u);
    for (Vec3 n : mesh.normals()) {
        EXPECT_TRUE(n == Vec3::up()) << toString(n);
    }
    // Uvs were left out as well, yet there is one per vertex, so readers can index them like
    // positions.
    EXPECT_EQ(mesh.uvs().size(), 4u);
    EXPECT_TRUE(mesh.bounds().min == Vec3(0, 0, 0));
    EXPECT_TRUE(mesh.bounds().max == Vec3(1, 0, 1));
}

TEST(MeshBounds, StartsEmptyAndGrowsAroundPointsAndBoxes) {
    Bounds bounds;
    EXPECT_TRUE(bounds.empty());
    EXPECT_TRUE(bounds.size() == Vec3::zero());
    // A single point has no extent but is not empty, so a size of zero cannot stand in for
    // empty().
    bounds.encapsulate(Vec3{1, 2, 3});
    EXPECT_FALSE(bounds.empty());
    EXPECT_TRUE(bounds.size() == Vec3::zero());
    bounds.encapsulate(Bounds{}); // an empty box adds nothing
    EXPECT_TRUE(bounds.min == Vec3(1, 2, 3));
    // Each axis is widened on its own: the new maximum takes x = 1 and z = 3 from the point and y
    // = 5 from the box.
    bounds.encapsulate(Bounds{{-1, 0, 0}, {0, 5, 1}});
    EXPECT_TRUE(bounds.min == Vec3(-1, 0, 0));
    EXPECT_TRUE(bounds.max == Vec3(1, 5, 3));
}

} // namespace
