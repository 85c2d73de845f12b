#pragma once
// GPU copies of meshes, textures and pictures, made on first use and kept while the asset lives.
// Assets are keyed by their id; each entry watches its asset through a weak pointer and is
// dropped by sweep() once the asset is gone. A mesh whose version moved is uploaded again.

#include "engine/render/gl/shader.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"
#include "engine/ui/picture.h"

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
    GLuint texture(const TextureHandle& texture);
    // Pictures are stored top row first; their texture is uploaded so that v = 1 is the top row.
    GLuint picture(const PictureHandle& picture);
    // A 1 × 1 white texture for "no texture".
    GLuint white();

    // Drops the GPU copies of assets that no longer exist.
    void sweep();

    size_t meshCount() const { return meshes_.size(); }
    size_t textureCount() const { return textures_.size() + pictures_.size(); }

  private:
    struct MeshEntry {
        std::weak_ptr<const Mesh> asset;
        std::uint64_t version = 0;
        GpuMesh gpu;
    };
    struct TextureEntry {
        std::weak_ptr<const void> asset;
        TextureName name;
    };

    std::unordered_map<std::uint64_t, MeshEntry> meshes_;
    std::unordered_map<std::uint64_t, TextureEntry> textures_;
    std::unordered_map<std::uint64_t, TextureEntry> pictures_;
    TextureName white_;
};

// Uploads RGBA8 rows (row 0 first) into a new texture with mipmaps for linear filtering.
TextureName uploadRgba(int width, int height, const unsigned char* rgba, bool repeat, bool linear,
                       bool flipRows);

} // namespace engine::gl
