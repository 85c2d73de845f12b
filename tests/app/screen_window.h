#pragma once

#include "engine/platform/display.h"
#include "engine/render/gl/gl_renderer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// The folder the screen tests write their frames to, below the folder they run in.
inline std::filesystem::path screenTestOutput() {
    return std::filesystem::current_path() / "screen-test-output";
}

// Opens the screen tests' window of the given size (under Xvfb in the test run) with its renderer,
// and makes the folder for their frames; fails the calling test when either cannot be made.
inline void openScreenWindow(int width, int height, engine::platform::Display*& window,
                             engine::gl::GlRenderer*& renderer) {
    std::string error;
    engine::platform::DisplaySettings settings;
    settings.width = width;
    settings.height = height;
    settings.vsync = false;
    window = engine::platform::openDisplay(settings, error).release();
    ASSERT_NE(window, nullptr) << error;
    renderer = new engine::gl::GlRenderer();
    ASSERT_TRUE(renderer->ready()) << renderer->error();
    std::filesystem::create_directories(screenTestOutput());
}
