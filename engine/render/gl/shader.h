#pragma once
// GL objects owned by value: a shader program, a buffer, a vertex array, a texture, a
// framebuffer. Each deletes its GL name when it goes; moves hand the name over, copies are not
// allowed (two owners of one GL name would delete it twice).
//
// Needs a current GL context for everything except construction of an empty handle.

#include "engine/render/gl/gl_api.h"

#include <cstddef>
#include <string>
#include <utility>

namespace engine::gl {

template <void (*Delete)(GLuint)> class GlName {
  public:
    GlName() = default;
    explicit GlName(GLuint name) : name_(name) {}
    ~GlName() { reset(); }
    GlName(const GlName&) = delete;
    GlName& operator=(const GlName&) = delete;
    GlName(GlName&& other) noexcept : name_(std::exchange(other.name_, 0)) {}
    GlName& operator=(GlName&& other) noexcept {
        if (this != &other) {
            reset();
            name_ = std::exchange(other.name_, 0);
        }
        return *this;
    }

    GLuint get() const { return name_; }
    explicit operator bool() const { return name_ != 0; }
    void reset() {
        if (name_ != 0) {
            Delete(name_);
            name_ = 0;
        }
    }

  private:
    GLuint name_ = 0;
};

void deleteProgram(GLuint name);
void deleteBuffer(GLuint name);
void deleteVertexArray(GLuint name);
void deleteTexture(GLuint name);
void deleteFramebuffer(GLuint name);
void deleteRenderbuffer(GLuint name);

using ProgramName = GlName<deleteProgram>;
using BufferName = GlName<deleteBuffer>;
using VertexArrayName = GlName<deleteVertexArray>;
using TextureName = GlName<deleteTexture>;
using FramebufferName = GlName<deleteFramebuffer>;
using RenderbufferName = GlName<deleteRenderbuffer>;

BufferName makeBuffer();
VertexArrayName makeVertexArray();
TextureName makeTexture();
FramebufferName makeFramebuffer();
RenderbufferName makeRenderbuffer();

// A byte offset into the bound vertex buffer, in the pointer type that GL's attribute calls take.
inline const void* bufferOffset(size_t bytes) {
    return reinterpret_cast<const void*>(bytes); // NOLINT(performance-no-int-to-ptr): GL's own convention
}

// A framebuffer with an RGBA8 colour texture (linear filtering, clamped) and a 24-bit depth
// buffer. It is left bound; `complete` says whether the driver accepted it.
struct OffscreenTarget {
    FramebufferName framebuffer;
    TextureName color;
    RenderbufferName depth;
    int width = 0, height = 0;
    bool complete = false;
};
OffscreenTarget makeOffscreenTarget(int width, int height);

// Compiles and links a program from GLSL sources (without the #version line, which is added
// here). Returns an empty name and the compiler's log in `error` on failure.
ProgramName buildProgram(const std::string& vertexSource, const std::string& fragmentSource,
                         std::string& error);

} // namespace engine::gl
