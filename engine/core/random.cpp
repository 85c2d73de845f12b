#include "engine/core/random.h"

namespace engine {

int Random::range(int min, int max) {
    if (max <= min) {
        return min;
    }
    std::uniform_int_distribution<int> distribution(min, max - 1);
    return distribution(generator_);
}

float Random::range(float min, float max) {
    // A draw over the whole 32-bit range, divided by its largest value, reaches both ends.
    const double unit = static_cast<double>(generator_()) / static_cast<double>(std::mt19937::max());
    return static_cast<float>(static_cast<double>(min) + (static_cast<double>(max) - min) * unit);
}

} // namespace engine
