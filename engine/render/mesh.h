#pragma once
// Meshes: triangle lists with per-vertex positions, normals and texture coordinates. The
// procedural shapes are centred on the origin and face outwards: for every triangle (a, b, c),
// cross(b - a, c - a) points out of the surface, along the vertex normals. (In the engine's axes,
// x right, y up, z forward, such a triangle runs clockwise when seen from outside.)
//
//   auto& renderer = object.addComponent<engine::MeshRenderer>();
//   renderer.setMesh(engine::Mesh::box({1, 2, 1}));
//
// Meshes are shared through MeshHandle like any other asset; a renderer that needs another shape
// gets another mesh. id() is unique per mesh and version() grows with every change, so a
// renderer can keep GPU buffers per id and refresh them when the version moves.

#include "engine/core/math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Mesh;
using MeshHandle = std::shared_ptr<const Mesh>;

// An axis-aligned box; empty() while it holds no point.
struct Bounds {
    Vec3 min{1, 1, 1};
    Vec3 max{-1, -1, -1};

    bool empty() const { return min.x > max.x || min.y > max.y || min.z > max.z; }
    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 size() const { return empty() ? Vec3::zero() : max - min; }
    void encapsulate(Vec3 point);
    void encapsulate(const Bounds& other);
};

class Mesh {
  public:
    Mesh();

    std::string name;

    const std::vector<Vec3>& positions() const { return positions_; }
    const std::vector<Vec3>& normals() const { return normals_; }
    const std::vector<Vec2>& uvs() const { return uvs_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }
    int vertexCount() const { return static_cast<int>(positions_.size()); }
    int triangleCount() const { return static_cast<int>(indices_.size() / 3); }

    // Replaces the whole mesh. Normals and uvs must be empty or match the positions in number;
    // indices must come in threes and stay below the vertex count. On a mismatch it logs an error,
    // keeps the previous contents and returns false. Empty normals are computed from the faces;
    // empty uvs are all (0, 0).
    bool set(std::vector<Vec3> positions, std::vector<Vec3> normals, std::vector<Vec2> uvs,
             std::vector<std::uint32_t> indices);
    // Smooth normals: each vertex gets the normalised sum of the face normals around it.
    void recalculateNormals();

    Bounds bounds() const { return bounds_; }
    std::uint64_t id() const { return id_; }
    std::uint64_t version() const { return version_; }

    // Procedural shapes. Counts below their minimum (3 segments, 2 rings, 1 subdivision) are raised.
    // A box of the given full size.
    static MeshHandle box(Vec3 size = Vec3::one());
    static MeshHandle sphere(float radius = 0.5f, int segments = 24, int rings = 16);
    // Upright along y; `height` is the full height including both caps (at least 2 × radius).
    static MeshHandle capsule(float radius = 0.5f, float height = 2, int segments = 24, int rings = 8);
    // Upright along y, with caps.
    static MeshHandle cylinder(float radius = 0.5f, float height = 2, int segments = 24);
    // Lying in the xz plane, facing up (+y), `subdivisions` cells per side.
    static MeshHandle plane(Vec2 size = {10, 10}, int subdivisions = 10);
    // Standing in the xy plane, facing -z (towards a camera behind it that looks along +z).
    static MeshHandle quad(Vec2 size = {1, 1});

  private:
    std::vector<Vec3> positions_;
    std::vector<Vec3> normals_;
    std::vector<Vec2> uvs_;
    std::vector<std::uint32_t> indices_;
    Bounds bounds_;
    std::uint64_t id_;
    std::uint64_t version_ = 0;
};

} // namespace engine
