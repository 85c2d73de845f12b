// The yardstick of bench_startup: the least a program drawing with GL in a window holds. It opens
// the program's 540 x 960 window through the engine's display, builds one small textured
// program, draws 30 frames of one triangle, says "Bare window drawn" on standard error and
// waits for SIGTERM or SIGINT, so that its memory can be read.
#include "engine/platform/display.h"
#include "engine/render/gl/shader.h"

#include <array>
#include <csignal>
#include <cstdio>
#include <pthread.h>
#include <string>
#include <vector>

int main() {
    // Blocked before the driver starts its threads, which inherit the mask: the signal that ends
    // the program is taken by sigwait below, not by a handler on whichever thread it meets.
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGTERM);
    sigaddset(&ending, SIGINT);
    pthread_sigmask(SIG_BLOCK, &ending, nullptr);
    std::string error;
    auto display = engine::platform::openDisplay({}, error);
    if (!display) {
        std::fprintf(stderr, "bench_bare_window: %s\n", error.c_str());
        return 1;
    }
    const engine::gl::ProgramName program =
        engine::gl::buildProgram("layout(location = 0) in vec2 position;\nout vec2 uv;\n"
                                 "void main() { uv = position; gl_Position = vec4(position, 0.0, 1.0); }\n",
                                 "in vec2 uv;\nuniform sampler2D picture;\nout vec4 color;\n"
                                 "void main() { color = texture(picture, uv); }\n",
                                 error);
    if (!program) {
        std::fprintf(stderr, "bench_bare_window: %s\n", error.c_str());
        return 1;
    }
    const engine::gl::VertexArrayName vertexArray = engine::gl::makeVertexArray();
    const engine::gl::BufferName vertices = engine::gl::makeBuffer();
    const std::array<float, 6> triangle = {-1, -1, 1, -1, 0, 1};
    glBindVertexArray(vertexArray.get());
    glBindBuffer(GL_ARRAY_BUFFER, vertices.get());
    glBufferData(GL_ARRAY_BUFFER, sizeof triangle, triangle.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    constexpr GLsizei kSide = 64;
    const std::vector<unsigned char> pixels(static_cast<size_t>(kSide) * kSide * 4, 200);
    const engine::gl::TextureName texture = engine::gl::makeTexture();
    glBindTexture(GL_TEXTURE_2D, texture.get());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSide, kSide, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glUseProgram(program.get());
    glEnable(GL_DEPTH_TEST);
    for (int frame = 0; frame < 30; ++frame) {
        display->pollEvents();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        display->present();
    }
    glFinish();
    std::fprintf(stderr, "Bare window drawn\n");
    std::fflush(stderr);
    int signal = 0;
    sigwait(&ending, &signal);
    return 0;
}
