#pragma once
// The smaller images of a texture, made on the CPU for its upload: each level half the size of
// the one before (rounded down, at least 1), down to 1 × 1. A GL driver's own mipmap generation
// runs as draws on the device, and on a software rasteriser its first use compiles shaders
// that make the first frame wait; uploading the levels ready-made costs a few microseconds a
// small texture.
//
//   for (const MipLevel& level : mipChain(width, height, rgba)) { ...glTexImage2D(level.index...) }
//
// Each pixel of a level is the bilinear sample, clamped at the edges, of the level above at the
// pixel's centre, the way a linear blit from one level to the next takes it (the average of
// four pixels where a side halves exactly), with the rounding of Mesa's software rasteriser, so
// its pictures stay what its own mipmaps made them. Channels are filtered as stored (straight
// alpha).

#include <cstdint>
#include <vector>

namespace engine::gl {

struct MipLevel {
    int index = 0; // 1 for the first level below the image itself
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba; // bottom row first, like the image
};

// Levels 1 .. n of an RGBA8 image of width × height pixels (none for a 1 × 1 image).
std::vector<MipLevel> mipChain(int width, int height, const std::uint8_t* rgba);

// Level `index` (0 = the image) of a mipmapped texture: its width and height, and the bytes of
// the whole chain from level 0 down.
int mipSize(int size, int index);
std::size_t mipChainBytes(int width, int height, int bytesPerPixel);

} // namespace engine::gl
