#pragma once
// GPU copies of meshes and textures, made on first use and kept while the asset lives. The scene
// and the UI share one entry per texture.
// Assets are keyed by their id; each entry watches its asset through a weak pointer and is
// dropped by sweep() once the asset is gone. A mesh whose version moved is uploaded again.

#include "engine/core/texture.h"
#include "engine/render/gl/shader.h"
#include "engine/render/mesh.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace engine::gl {

struct GpuMesh {
    VertexArrayName vertexArray;
    BufferName vertices;
    BufferName indices;
    GLsizei indexCount = 0;
};

class GpuCache {
  public:
    // Vertex layout of every mesh: location 0 position, 1 normal, 2 uv.
    const GpuMesh& mesh(const MeshHandle& mesh);
    // Textures of materials, property blocks and UI images alike; null gives white().
    GLuint texture(const TextureHandle& texture);
    // A 1 × 1 white texture for "no texture".
    GLuint white();

    // Drops the GPU copies of assets that no longer exist.
    void sweep();

    size_t meshCount() const { return meshes_.size(); }
    size_t textureCount() const { return textures_.size(); }
    // Bytes of the GPU copies held: texture levels (mipmaps included) and mesh buffers.
    size_t textureBytes() const { return textureBytes_; }
    size_t meshBytes() const { return meshBytes_; }

  private:
    struct MeshEntry {
        std::weak_ptr<const Mesh> asset;
        std::uint64_t version = 0;
        GpuMesh gpu;
        size_t bytes = 0;
    };
    struct TextureEntry {
        std::weak_ptr<const Texture> asset;
        TextureName name;
        size_t bytes = 0;
    };

    std::unordered_map<std::uint64_t, MeshEntry> meshes_;
    std::unordered_map<std::uint64_t, TextureEntry> textures_;
    TextureName white_;
    size_t textureBytes_ = 0;
    size_t meshBytes_ = 0;
};

// Uploads RGBA8 rows (row 0, the bottom, first) into a new texture, with mipmaps (made on the
// CPU, see mip_chain.h) for linear filtering.
TextureName uploadRgba(int width, int height, const unsigned char* rgba, bool repeat, bool linear);

} // namespace engine::gl
