#pragma once
// The engine's random source. Seed it for repeatable runs.

#include <cstdint>
#include <random>

namespace engine {

class Random {
  public:
    explicit Random(std::uint32_t seed = 5489u) : generator_(seed) {}
    void seed(std::uint32_t value) { generator_.seed(value); }

    // An integer in [min, max); min when the range is empty.
    int range(int min, int max);
    // A float in [min, max], both ends included.
    float range(float min, float max);
    // A float in [0, 1], both ends included.
    float value() { return range(0.0f, 1.0f); }

  private:
    std::mt19937 generator_;
};

} // namespace engine
