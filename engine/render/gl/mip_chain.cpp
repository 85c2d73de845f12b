#include "engine/render/gl/mip_chain.h"

#include <algorithm>
#include <cmath>

namespace engine::gl {

namespace {

// Where a destination pixel's centre falls among the source pixels: the lower and upper
// neighbour and the upper one's weight in 256ths.
struct Tap {
    int low = 0;
    int high = 0;
    int weight = 0;
};

std::vector<Tap> taps(int from, int to) {
    std::vector<Tap> result(static_cast<size_t>(to));
    for (int i = 0; i < to; ++i) {
        // The centre in the destination's texture coordinates, then in source pixels, computed
        // in this order in single precision as a sampler does.
        const float u = (static_cast<float>(i) + 0.5f) / static_cast<float>(to);
        const float at = u * static_cast<float>(from) - 0.5f;
        const auto fixed = static_cast<int>(std::lround(at * 256.0f));
        const int low = fixed >> 8;
        result[static_cast<size_t>(i)] = {std::clamp(low, 0, from - 1), std::clamp(low + 1, 0, from - 1),
                                          fixed & 255};
    }
    return result;
}

// a + (b − a) × weight / 256, rounded to nearest: the 8-bit lerp of a software sampler.
int lerp(int a, int b, int weight) {
    return (a * 256 + (b - a) * weight + 128) >> 8;
}

// One level from the one above: rows first, then columns, each a rounded lerp, so that the
// levels come out as Mesa's software rasteriser makes them with its linear blit (and pictures
// drawn before mipmaps were made here look the same to the byte).
std::vector<std::uint8_t> halve(int width, int height, const std::uint8_t* rgba, int toWidth, int toHeight) {
    std::vector<std::uint8_t> out(static_cast<size_t>(toWidth) * static_cast<size_t>(toHeight) * 4);
    const std::vector<Tap> across = taps(width, toWidth);
    const std::vector<Tap> up = taps(height, toHeight);
    const auto row = [&](int y) { return rgba + static_cast<size_t>(y) * static_cast<size_t>(width) * 4; };
    std::uint8_t* write = out.data();
    for (const Tap& vertical : up) {
        const std::uint8_t* bottom = row(vertical.low);
        const std::uint8_t* top = row(vertical.high);
        for (const Tap& horizontal : across) {
            const size_t left = static_cast<size_t>(horizontal.low) * 4;
            const size_t right = static_cast<size_t>(horizontal.high) * 4;
            for (size_t channel = 0; channel < 4; ++channel) {
                const int below = lerp(bottom[left + channel], bottom[right + channel], horizontal.weight);
                const int above = lerp(top[left + channel], top[right + channel], horizontal.weight);
                *write++ = static_cast<std::uint8_t>(lerp(below, above, vertical.weight));
            }
        }
    }
    return out;
}

} // namespace

int mipSize(int size, int index) {
    return std::max(1, size >> std::max(index, 0));
}

std::size_t mipChainBytes(int width, int height, int bytesPerPixel) {
    std::size_t bytes = 0;
    for (int index = 0;; ++index) {
        const int w = mipSize(width, index);
        const int h = mipSize(height, index);
        bytes += static_cast<std::size_t>(w) * static_cast<std::size_t>(h) *
                 static_cast<std::size_t>(bytesPerPixel);
        if (w == 1 && h == 1) {
            return bytes;
        }
    }
}

std::vector<MipLevel> mipChain(int width, int height, const std::uint8_t* rgba) {
    std::vector<MipLevel> levels;
    int w = std::max(width, 1);
    int h = std::max(height, 1);
    const std::uint8_t* above = rgba;
    for (int index = 1; w > 1 || h > 1; ++index) {
        const int nextWidth = std::max(1, w / 2);
        const int nextHeight = std::max(1, h / 2);
        MipLevel level{index, nextWidth, nextHeight, halve(w, h, above, nextWidth, nextHeight)};
        levels.push_back(std::move(level));
        above = levels.back().rgba.data();
        w = nextWidth;
        h = nextHeight;
    }
    return levels;
}

} // namespace engine::gl
