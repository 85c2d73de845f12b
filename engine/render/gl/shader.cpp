/*
 * Creates and deletes the GL objects behind the owning handles, and builds offscreen targets and
 * shader programs from them. The make functions wrap a fresh name at once, so an early return
 * cannot leak it. Shaders stay raw names inside buildProgram(), which therefore deletes them by
 * hand on each path. Failures are reported through an empty name with a message, or through the
 * target's `complete` flag.
 */
#include "engine/render/gl/shader.h"

#include <vector>

namespace engine::gl {

// These delete functions are template arguments of GlName, which calls them only for names other
// than 0.
void deleteProgram(GLuint name) {
    glDeleteProgram(name);
}
void deleteBuffer(GLuint name) {
    glDeleteBuffers(1, &name);
}
void deleteVertexArray(GLuint name) {
    glDeleteVertexArrays(1, &name);
}
void deleteTexture(GLuint name) {
    glDeleteTextures(1, &name);
}
void deleteFramebuffer(GLuint name) {
    glDeleteFramebuffers(1, &name);
}
void deleteRenderbuffer(GLuint name) {
    glDeleteRenderbuffers(1, &name);
}

// The name starts at 0, so if GL writes nothing the handle is simply empty.
BufferName makeBuffer() {
    GLuint name = 0;
    glGenBuffers(1, &name);
    return BufferName(name);
}

VertexArrayName makeVertexArray() {
    GLuint name = 0;
    glGenVertexArrays(1, &name);
    return VertexArrayName(name);
}

TextureName makeTexture() {
    GLuint name = 0;
    glGenTextures(1, &name);
    return TextureName(name);
}

FramebufferName makeFramebuffer() {
    GLuint name = 0;
    glGenFramebuffers(1, &name);
    return FramebufferName(name);
}

RenderbufferName makeRenderbuffer() {
    GLuint name = 0;
    glGenRenderbuffers(1, &name);
    return RenderbufferName(name);
}

OffscreenTarget makeOffscreenTarget(int width, int height) {
    OffscreenTarget target;
    target.width = width;
    target.height = height;
    target.color = makeTexture();
    glBindTexture(GL_TEXTURE_2D, target.color.get());
    // The null pointer reserves storage without filling it, so the contents are undefined until
    // something is drawn or cleared.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Only level 0 exists, and GL's default minifying filter needs mipmaps, so the texture would
    // be incomplete without this.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    target.depth = makeRenderbuffer();
    glBindRenderbuffer(GL_RENDERBUFFER, target.depth.get());
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    target.framebuffer = makeFramebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer.get());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.color.get(), 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, target.depth.get());
    // The check looks at the bound framebuffer, so it has to follow both attachments. The target
    // is returned even when it fails.
    target.complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    return target;
}

namespace {

// The shaders stay within what both GLSL 3.30 core and GLSL ES 3.00 accept; only the first line
// differs (ES has no default precision for floats in fragment shaders).
#ifdef __EMSCRIPTEN__
constexpr const char* kVersionLine = "#version 300 es\nprecision highp float;\nprecision highp int;\n";
#else
constexpr const char* kVersionLine = "#version 330 core\n";
#endif

GLuint compile(GLenum stage, const std::string& source, std::string& error) {
    const GLuint shader = glCreateShader(stage);
    // The version line must come before any other GLSL code, so it is put in front here. `full`
    // has to outlive the `text` pointer taken from it.
    const std::string full = std::string(kVersionLine) + source;
    const char* text = full.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == 0) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // At least one zeroed char keeps the buffer a valid empty string when the driver reports
        // no log.
        std::vector<char> log(static_cast<size_t>(length > 0 ? length : 1));
        glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
        error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

// The fragment stage is compiled only if the vertex stage succeeded, so `error` holds the first
// failure and is not written on success.
ProgramName buildProgram(const std::string& vertexSource, const std::string& fragmentSource,
                         std::string& error) {
    const GLuint vertex = compile(GL_VERTEX_SHADER, vertexSource, error);
    if (vertex == 0) {
        return {};
    }
    const GLuint fragment = compile(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (fragment == 0) {
        // The vertex shader has no owning handle, so it must be released before leaving.
        glDeleteShader(vertex);
        return {};
    }
    ProgramName program(glCreateProgram());
    glAttachShader(program.get(), vertex);
    glAttachShader(program.get(), fragment);
    glLinkProgram(program.get());
    // Deleting an attached shader only marks it; GL frees it once the program that holds it is
    // gone. Doing it before the status check covers both outcomes.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = 0;
    glGetProgramiv(program.get(), GL_LINK_STATUS, &ok);
    if (ok == 0) {
        GLint length = 0;
        glGetProgramiv(program.get(), GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(static_cast<size_t>(length > 0 ? length : 1));
        glGetProgramInfoLog(program.get(), static_cast<GLsizei>(log.size()), nullptr, log.data());
        error = std::string("link: ") + log.data();
        // The failed program is deleted by its handle as it leaves scope.
        return {};
    }
    return program;
}

} // namespace engine::gl
