/*
 * Builds GL objects from engine meshes and textures when a lookup finds no usable entry, and
 * otherwise returns the stored one. A lookup creates or finds the entry by asset id, uploads if
 * needed, then replaces the entry's old size in the byte totals with the new one. sweep() takes
 * the same sizes off again, so the totals match the entries held. Uploads change GL bindings, so
 * callers bind what they need after a lookup.
 */
#include "engine/render/gl/gpu_cache.h"

#include "engine/render/gl/mip_chain.h"

#include <vector>

namespace engine::gl {

// The new texture stays bound to the active texture unit on return.
TextureName uploadRgba(int width, int height, const unsigned char* rgba, bool repeat, bool linear) {
    TextureName name = makeTexture();
    glBindTexture(GL_TEXTURE_2D, name.get());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    if (linear) {
        // The chain starts at level 1, as level 0 went up above, and runs to 1 × 1: a 5 × 2 image
        // adds 2 × 1 and 1 × 1. The mipmapped filter below needs every level, or the texture
        // counts as incomplete.
        for (const MipLevel& level : mipChain(width, height, rgba)) {
            glTexImage2D(GL_TEXTURE_2D, level.index, GL_RGBA8, level.width, level.height, 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, level.rgba.data());
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    return name;
}

// The handle must not be null, as its id is read at once. The returned reference survives later
// insertions, but not the sweep() that erases its entry.
const GpuMesh& GpuCache::mesh(const MeshHandle& mesh) {
    MeshEntry& entry = meshes_[mesh->id()];
    if (entry.gpu.vertexArray && entry.version == mesh->version() && !entry.asset.expired()) {
        return entry.gpu;
    }
    entry.asset = mesh;
    entry.version = mesh->version();
    // A changed mesh refills its existing buffers, so its GL names stay the same.
    if (!entry.gpu.vertexArray) {
        entry.gpu.vertexArray = makeVertexArray();
        entry.gpu.vertices = makeBuffer();
        entry.gpu.indices = makeBuffer();
    }
    // Interleaved position, normal, uv.
    const auto& positions = mesh->positions();
    const auto& normals = mesh->normals();
    const auto& uvs = mesh->uvs();
    std::vector<float> interleaved;
    interleaved.reserve(positions.size() * 8);
    for (size_t i = 0; i < positions.size(); ++i) {
        // Vertices beyond the end of a shorter normal or uv list get an up normal and a default
        // uv.
        const Vec3 n = i < normals.size() ? normals[i] : Vec3::up();
        const Vec2 uv = i < uvs.size() ? uvs[i] : Vec2{};
        interleaved.insert(interleaved.end(),
                           {positions[i].x, positions[i].y, positions[i].z, n.x, n.y, n.z, uv.x, uv.y});
    }
    glBindVertexArray(entry.gpu.vertexArray.get());
    glBindBuffer(GL_ARRAY_BUFFER, entry.gpu.vertices.get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)),
                 interleaved.data(), GL_STATIC_DRAW);
    // The vertex array records this binding, so it must be bound here and released only after the
    // index buffer is set.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, entry.gpu.indices.get());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh->indices().size() * sizeof(std::uint32_t)),
                 mesh->indices().data(), GL_STATIC_DRAW);
    constexpr GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, bufferOffset(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, bufferOffset(6 * sizeof(float)));
    glBindVertexArray(0);
    entry.gpu.indexCount = static_cast<GLsizei>(mesh->indices().size());
    // A new entry has 0 bytes. With 24 vertices and 36 indices it adds 24 × 32 + 36 × 4 = 912.
    meshBytes_ -= entry.bytes;
    entry.bytes = interleaved.size() * sizeof(float) + mesh->indices().size() * sizeof(std::uint32_t);
    meshBytes_ += entry.bytes;
    return entry.gpu;
}

GLuint GpuCache::texture(const TextureHandle& texture) {
    if (!texture) {
        return white();
    }
    TextureEntry& entry = textures_[texture->id()];
    // Filter and wrap are read only when this uploads.
    if (!entry.name || entry.asset.expired()) {
        entry.asset = texture;
        // Texture rows already run from the bottom up, as GL expects.
        const bool linear = texture->filter == TextureFilter::Linear;
        entry.name = uploadRgba(texture->width(), texture->height(), texture->pixels().data(),
                                texture->wrap == TextureWrap::Repeat, linear);
        textureBytes_ -= entry.bytes;
        // A 4 × 4 texture counts 64 + 16 + 4 = 84 bytes when linear, 64 otherwise.
        entry.bytes =
            linear ? mipChainBytes(texture->width(), texture->height(), 4)
                   : static_cast<size_t>(texture->width()) * static_cast<size_t>(texture->height()) * 4;
        textureBytes_ += entry.bytes;
    }
    return entry.name.get();
}

GLuint GpuCache::white() {
    if (!white_) {
        const unsigned char pixel[4] = {255, 255, 255, 255};
        // This texel is not counted in textureBytes_, and sweep() leaves it alone.
        white_ = uploadRgba(1, 1, pixel, true, false);
    }
    return white_.get();
}

void GpuCache::sweep() {
    std::erase_if(meshes_, [this](const auto& item) {
        const bool gone = item.second.asset.expired();
        // The size must come off here, while the entry still exists.
        meshBytes_ -= gone ? item.second.bytes : 0;
        return gone;
    });
    std::erase_if(textures_, [this](const auto& item) {
        const bool gone = item.second.asset.expired();
        textureBytes_ -= gone ? item.second.bytes : 0;
        return gone;
    });
}

} // namespace engine::gl
