#pragma once
// Whether a direction lies strictly inside a circular cone about an axis: the answer of
// `Vec3::angle(axis, direction) < halfAngle`, found without the arc cosine wherever the cosine
// between the two settles it by a wide margin. Keep one per cone: it remembers the bounds of the
// last half angle it was asked about.
//
//   ConeOpening opening;
//   if (opening.contains(forward, toTarget, viewAngle / 2)) { ... }

#include "engine/core/math.h"

#include <limits>

class ConeOpening {
  public:
    bool contains(engine::Vec3 axis, engine::Vec3 direction, float halfAngle);

  private:
    void settle(float halfAngle);

    float halfAngle_ = std::numeric_limits<float>::quiet_NaN();
    // Cosines above surelyInside_ are inside, below surelyOutside_ outside; those between are
    // judged by the angle itself.
    float surelyInside_ = std::numeric_limits<float>::infinity();
    float surelyOutside_ = -std::numeric_limits<float>::infinity();
};
