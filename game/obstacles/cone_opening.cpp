#include "game/obstacles/cone_opening.h"

#include <algorithm>
#include <cmath>

namespace {

// Half the width of the band of cosines around the edge's that is left to the angle. Outside it
// the angle is at least this many radians (about 0.006 degrees) from the edge, far beyond the
// rounding of the cosine, of the arc cosine and of the degrees.
constexpr double kBand = 1e-4;

} // namespace

void ConeOpening::settle(float halfAngle) {
    halfAngle_ = halfAngle;
    surelyInside_ = std::numeric_limits<float>::infinity();
    surelyOutside_ = -std::numeric_limits<float>::infinity();
    // A cone of no opening or of the whole sphere is left to the angle altogether (and so is a
    // NaN one).
    if (halfAngle > 0 && halfAngle < 180) {
        const double edge = std::cos(static_cast<double>(halfAngle) * (3.14159265358979323846 / 180));
        surelyInside_ = static_cast<float>(edge + kBand);
        surelyOutside_ = static_cast<float>(edge - kBand);
    }
}

bool ConeOpening::contains(engine::Vec3 axis, engine::Vec3 direction, float halfAngle) {
    if (!(halfAngle == halfAngle_)) {
        settle(halfAngle);
    }
    const float lengths = std::sqrt(axis.sqrLength() * direction.sqrLength());
    if (lengths >= 1e-12f) { // clear of the angle's own treatment of a zero vector
        const float cosine = std::clamp(engine::Vec3::dot(axis, direction) / lengths, -1.0f, 1.0f);
        if (cosine > surelyInside_) {
            return true;
        }
        if (cosine < surelyOutside_) {
            return false;
        }
    }
    return engine::Vec3::angle(axis, direction) < halfAngle;
}
