#include "engine/core/random.h"

#include <cstdint>

namespace engine {

int Random::range(int min, int max) {
    if (max <= min) {
        return min;
    }
    // The standard integer distribution is computed differently by each C++ library, so the same
    // seed would draw other numbers in the browser build. This is the multiply-and-reject method
    // that GCC's library uses for a 32-bit generator, written out so that every build draws the
    // same numbers as the desktop build always has.
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - min);
    std::uint64_t product = static_cast<std::uint64_t>(generator_()) * span;
    auto low = static_cast<std::uint32_t>(product);
    if (low < span) {
        const std::uint32_t threshold = (0U - span) % span;
        while (low < threshold) {
            product = static_cast<std::uint64_t>(generator_()) * span;
            low = static_cast<std::uint32_t>(product);
        }
    }
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(product >> 32U));
}

float Random::range(float min, float max) {
    // A draw over the whole 32-bit range, divided by its largest value, reaches both ends.
    const double unit = static_cast<double>(generator_()) / static_cast<double>(std::mt19937::max());
    return static_cast<float>(static_cast<double>(min) + (static_cast<double>(max) - min) * unit);
}

} // namespace engine
