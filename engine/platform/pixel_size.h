#pragma once
// A size in whole pixels (or window units), shared by the platform backends and the renderer.

namespace engine::platform {

struct PixelSize {
    int width = 0;
    int height = 0;
};

} // namespace engine::platform
