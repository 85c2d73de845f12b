#pragma once
// Mesh renderers draw one mesh with one material at their object's transform:
//
//   auto& renderer = object.addComponent<engine::MeshRenderer>(engine::Mesh::sphere(), material);
//
// Material handling and property blocks are those of every Renderer (see renderer.h).

#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace engine {

class MeshRenderer : public ComponentOf<MeshRenderer, Renderer> {
  public:
    MeshRenderer() = default;
    MeshRenderer(MeshHandle mesh, MaterialHandle material);

    const MeshHandle& mesh() const { return mesh_; }
    void setMesh(MeshHandle mesh) { mesh_ = std::move(mesh); }

    // The mesh's bounds in world space (the box around its eight transformed corners); empty
    // without a mesh.
    Bounds worldBounds() const;

  private:
    MeshHandle mesh_;
};

} // namespace engine
