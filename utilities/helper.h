#pragma once
// Random-number shortcuts drawn from the running engine's random source, so that a seeded engine
// repeats them.

namespace ORLAMO {

class Helper {
  public:
    // A uniformly random integer in [min, max); min when the range is empty.
    static int RandomInt(int min, int max);
    // A uniformly random float in [min, max], both ends included.
    static float RandomFloat(float min, float max);
};

} // namespace ORLAMO
