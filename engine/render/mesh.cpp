/*
 * Checks and stores mesh data, keeps its bounds and generates the basic shapes. The shape
 * functions work out points, normals and texture coordinates and hand them to a local builder,
 * which settles the winding of the triangles and passes the result through the same checked setter
 * that other callers use. Round shapes are described as rings and swept around y.
 */
#include "engine/render/mesh.h"

#include "engine/core/log.h"
#include "engine/render/asset_id.h"

#include <algorithm>
#include <cmath>

namespace engine {

// The first point has to replace both corners: a fresh box runs from 1 down to -1, and merging (5,
// 5, 5) into that by min and max would give a box from 1 to 5.
void Bounds::encapsulate(Vec3 point) {
    if (empty()) {
        min = max = point;
        return;
    }
    min = {std::min(min.x, point.x), std::min(min.y, point.y), std::min(min.z, point.z)};
    max = {std::max(max.x, point.x), std::max(max.y, point.y), std::max(max.z, point.z)};
}

// An empty box is skipped because its inverted corners would count as real points.
void Bounds::encapsulate(const Bounds& other) {
    if (!other.empty()) {
        encapsulate(other.min);
        encapsulate(other.max);
    }
}

Mesh::Mesh() : id_(detail::nextAssetId()) {}

// Every check runs before the first member is assigned, which is what lets a rejected call leave
// the old mesh whole. Four empty vectors pass and give a mesh with empty bounds.
bool Mesh::set(std::vector<Vec3> positions, std::vector<Vec3> normals, std::vector<Vec2> uvs,
               std::vector<std::uint32_t> indices) {
    const size_t count = positions.size();
    if (!normals.empty() && normals.size() != count) {
        logError("Mesh '{}': {} normals for {} vertices", name, normals.size(), count);
        return false;
    }
    if (!uvs.empty() && uvs.size() != count) {
        logError("Mesh '{}': {} texture coordinates for {} vertices", name, uvs.size(), count);
        return false;
    }
    if (indices.size() % 3 != 0) {
        logError("Mesh '{}': {} indices do not make whole triangles", name, indices.size());
        return false;
    }
    // recalculateNormals() reads positions by index without a check, so an index equal to the
    // count has to be refused here.
    for (std::uint32_t index : indices) {
        if (index >= count) {
            logError("Mesh '{}': index {} is outside its {} vertices", name, index, count);
            return false;
        }
    }
    positions_ = std::move(positions);
    uvs_ = uvs.empty() ? std::vector<Vec2>(count) : std::move(uvs);
    indices_ = std::move(indices);
    bounds_ = Bounds{};
    for (Vec3 p : positions_) {
        bounds_.encapsulate(p);
    }
    // Comes after positions_ and indices_ are stored, because the computation reads those members.
    // That path raises the version itself as well, so one call may move it by two.
    if (normals.empty()) {
        recalculateNormals();
    } else {
        normals_ = std::move(normals);
    }
    ++version_;
    return true;
}

// Sums each triangle's cross product into its three corners, then normalises. Faces blend only
// where they share an index: vertices duplicated at one position keep separate normals, which is
// how an edge stays hard.
void Mesh::recalculateNormals() {
    normals_.assign(positions_.size(), Vec3::zero());
    for (size_t i = 0; i + 2 < indices_.size(); i += 3) {
        const std::uint32_t a = indices_[i], b = indices_[i + 1], c = indices_[i + 2];
        // Unnormalised, so larger faces weigh more.
        const Vec3 face = Vec3::cross(positions_[b] - positions_[a], positions_[c] - positions_[a]);
        normals_[a] += face;
        normals_[b] += face;
        normals_[c] += face;
    }
    for (Vec3& n : normals_) {
        n = n.normalized();
    }
    ++version_;
}

namespace {

// Collects vertices and triangles of a generated shape. Triangles are turned, where needed, so that
// they face along their vertex normals, and degenerate ones (the poles of a sphere) are dropped.
struct Builder {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;
    std::vector<std::uint32_t> indices;

    std::uint32_t vertex(Vec3 position, Vec3 normal, Vec2 uv) {
        positions.push_back(position);
        normals.push_back(normal);
        uvs.push_back(uv);
        return static_cast<std::uint32_t>(positions.size() - 1);
    }

    void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const Vec3 face = Vec3::cross(positions[b] - positions[a], positions[c] - positions[a]);
        if (face.sqrLength() < 1e-14f) {
            return;
        }
        // Callers may list corners either way round. With corners (0,0,0), (1,0,0), (0,0,1) and
        // normals along +y the cross product is (0,-1,0) and the dot product -3, so b and c are
        // swapped.
        if (Vec3::dot(face, normals[a] + normals[b] + normals[c]) < 0) {
            std::swap(b, c);
        }
        indices.insert(indices.end(), {a, b, c});
    }

    // The corners must follow the outline, as the split runs from a to c. Each half is tested by
    // itself, so a quad with one side shrunk to a pole still yields one triangle.
    void quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        triangle(a, b, c);
        triangle(a, c, d);
    }

    MeshHandle finish(std::string name) {
        auto mesh = std::make_shared<Mesh>();
        // Set first because set() quotes the name in its errors. The vectors are moved out below,
        // so a builder serves for one mesh.
        mesh->name = std::move(name);
        mesh->set(std::move(positions), std::move(normals), std::move(uvs), std::move(indices));
        return mesh;
    }
};

// One ring of a surface of revolution around y.
struct Row {
    float y;
    float radius;
    float normalY;
    float normalRadial;
    float v;
};

// Sweeps rows (top to bottom) around the y axis; the seam is duplicated so uvs wrap cleanly.
void lathe(Builder& builder, const std::vector<Row>& rows, int segments) {
    const auto first = static_cast<std::uint32_t>(builder.positions.size());
    const auto columns = static_cast<std::uint32_t>(segments + 1);
    for (const Row& row : rows) {
        for (int s = 0; s <= segments; ++s) {
            const float u = static_cast<float>(s) / static_cast<float>(segments);
            const float phi = u * 2 * kPi;
            const float sx = std::sin(phi), cz = std::cos(phi);
            builder.vertex({row.radius * sx, row.y, row.radius * cz},
                           Vec3{row.normalRadial * sx, row.normalY, row.normalRadial * cz}.normalized(),
                           {u, row.v});
        }
    }
    for (std::uint32_t r = 0; r + 1 < rows.size(); ++r) {
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
            // With 4 segments a row has 5 vertices; from first 0, row 1 and segment 2 give a = 7,
            // b = 8, c = 13, d = 12, which runs around the cell.
            const std::uint32_t a = first + r * columns + s;
            const std::uint32_t b = a + 1;
            const std::uint32_t c = a + columns + 1;
            const std::uint32_t d = a + columns;
            builder.quad(a, b, c, d);
        }
    }
}

// A flat disc at height y facing up (normalY 1) or down (-1).
void cap(Builder& builder, float y, float radius, float normalY, int segments) {
    // The disc has rim vertices of its own, since those of a side wall carry sideways normals and
    // would blur the edge.
    const std::uint32_t centre = builder.vertex({0, y, 0}, {0, normalY, 0}, {0.5f, 0.5f});
    const auto first = static_cast<std::uint32_t>(builder.positions.size());
    for (int s = 0; s <= segments; ++s) {
        const float phi = static_cast<float>(s) / static_cast<float>(segments) * 2 * kPi;
        const float sx = std::sin(phi), cz = std::cos(phi);
        builder.vertex({radius * sx, y, radius * cz}, {0, normalY, 0}, {0.5f + 0.5f * sx, 0.5f + 0.5f * cz});
    }
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
        // The order is the same for both caps; triangle() turns the one that faces down.
        builder.triangle(centre, first + s, first + s + 1);
    }
}

} // namespace

MeshHandle Mesh::box(Vec3 size) {
    Builder builder;
    const Vec3 half = size * 0.5f;
    struct Face {
        Vec3 normal, u, v;
    };
    // u × v = normal for every face, with u to the right and v up as seen from outside.
    const Face faces[] = {
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
    };
    for (const Face& face : faces) {
        // Each sum has components of 1 or -1, which the half size then stretches. For size (2, 4,
        // 6) the +x face's first corner is (1, -1, 1), scaled to (1, -2, 3).
        const auto corner = [&](float su, float sv) {
            return Vec3::scale(face.normal + face.u * su + face.v * sv, half);
        };
        const std::uint32_t a = builder.vertex(corner(-1, -1), face.normal, {0, 0});
        const std::uint32_t b = builder.vertex(corner(1, -1), face.normal, {1, 0});
        const std::uint32_t c = builder.vertex(corner(1, 1), face.normal, {1, 1});
        const std::uint32_t d = builder.vertex(corner(-1, 1), face.normal, {0, 1});
        builder.quad(a, b, c, d);
    }
    return builder.finish("Box");
}

MeshHandle Mesh::sphere(float radius, int segments, int rings) {
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    std::vector<Row> rows;
    for (int r = 0; r <= rings; ++r) {
        // Runs from the top pole to the bottom one. The sine of a rounded pi is not exactly 0, so
        // the collapsed triangles there are caught by the small threshold in triangle().
        const float theta = static_cast<float>(r) / static_cast<float>(rings) * kPi;
        rows.push_back({radius * std::cos(theta), radius * std::sin(theta), std::cos(theta), std::sin(theta),
                        1.0f - static_cast<float>(r) / static_cast<float>(rings)});
    }
    Builder builder;
    lathe(builder, rows, segments);
    return builder.finish("Sphere");
}

MeshHandle Mesh::capsule(float radius, float height, int segments, int rings) {
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    // Raised first so that centre cannot go negative and make the hemispheres overlap. At exactly
    // 2 * radius the equators coincide, the middle strip collapses and a sphere remains.
    height = std::max(height, 2 * radius);
    const float centre = height * 0.5f - radius; // height of each hemisphere's centre
    std::vector<Row> rows;
    // The top hemisphere down to its equator, then the bottom one from its equator; the strip
    // between the two equators is the straight middle.
    for (int half = 0; half < 2; ++half) {
        for (int r = 0; r <= rings; ++r) {
            const float theta =
                (static_cast<float>(r) / static_cast<float>(rings) + static_cast<float>(half)) * kPi * 0.5f;
            // With radius 0.5 and height 2, centre is 0.5: the equators lie at y 0.5 and -0.5 with
            // v 0.75 and 0.25, so the straight part takes the middle half of the texture.
            const float y = radius * std::cos(theta) + (half == 0 ? centre : -centre);
            rows.push_back({y, radius * std::sin(theta), std::cos(theta), std::sin(theta),
                            height > 0 ? y / height + 0.5f : 0.0f});
        }
    }
    Builder builder;
    lathe(builder, rows, segments);
    return builder.finish("Capsule");
}

MeshHandle Mesh::cylinder(float radius, float height, int segments) {
    segments = std::max(segments, 3);
    const float half = height * 0.5f;
    Builder builder;
    lathe(builder, {{half, radius, 0, 1, 1}, {-half, radius, 0, 1, 0}}, segments);
    cap(builder, half, radius, 1, segments);
    cap(builder, -half, radius, -1, segments);
    return builder.finish("Cylinder");
}

MeshHandle Mesh::plane(Vec2 size, int subdivisions) {
    subdivisions = std::max(subdivisions, 1);
    Builder builder;
    const auto columns = static_cast<std::uint32_t>(subdivisions + 1);
    for (int iz = 0; iz <= subdivisions; ++iz) {
        const float v = static_cast<float>(iz) / static_cast<float>(subdivisions);
        for (int ix = 0; ix <= subdivisions; ++ix) {
            const float u = static_cast<float>(ix) / static_cast<float>(subdivisions);
            builder.vertex({(u - 0.5f) * size.x, 0, (v - 0.5f) * size.y}, Vec3::up(), {u, v});
        }
    }
    for (std::uint32_t iz = 0; iz < static_cast<std::uint32_t>(subdivisions); ++iz) {
        for (std::uint32_t ix = 0; ix < static_cast<std::uint32_t>(subdivisions); ++ix) {
            const std::uint32_t a = iz * columns + ix;
            builder.quad(a, a + 1, a + columns + 1, a + columns);
        }
    }
    return builder.finish("Plane");
}

MeshHandle Mesh::quad(Vec2 size) {
    Builder builder;
    const float hx = size.x * 0.5f, hy = size.y * 0.5f;
    const Vec3 normal = Vec3::back();
    const std::uint32_t a = builder.vertex({-hx, -hy, 0}, normal, {0, 0});
    const std::uint32_t b = builder.vertex({hx, -hy, 0}, normal, {1, 0});
    const std::uint32_t c = builder.vertex({hx, hy, 0}, normal, {1, 1});
    const std::uint32_t d = builder.vertex({-hx, hy, 0}, normal, {0, 1});
    // The cross product of this order points along +z, against the normal, so for a positive size
    // the stored triangles are (a, c, b) and (a, d, c).
    builder.quad(a, b, c, d);
    return builder.finish("Quad");
}

} // namespace engine
