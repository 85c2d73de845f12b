/*
 * Computes the larger vector, rotation and colour operations: interpolation, angles, and
 * conversion between quaternions, axes and Euler angles. Nothing is shared between calls; only
 * SlerpSpan keeps values, prepared by its constructor for at(). Interpolation passes t through
 * clamp01 and so stops at the ends, except in the lerpUnclamped functions. Rotations are mostly
 * built from angleAxis products, with glm doing the slerp and matrix conversion.
 */
#include "engine/core/math.h"

#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>

namespace engine {
namespace {

glm::quat toGlm(Quat q) {
    return {q.w, q.x, q.y, q.z};
}
Quat fromGlm(const glm::quat& q) {
    return {q.w, q.x, q.y, q.z};
}

float wrap360(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0) {
        wrapped += 360.0f;
    }
    // fmod of a tiny negative number can round up to exactly 360.
    return wrapped >= 360.0f ? 0.0f : wrapped;
}

} // namespace

float clamp01(float value) {
    return std::clamp(value, 0.0f, 1.0f);
}

float lerp(float from, float to, float t) {
    return from + (to - from) * clamp01(t);
}

float lerpUnclamped(float from, float to, float t) {
    return from + (to - from) * t;
}

float repeat(float value, float length) {
    // floor rounds down for negatives too: -30 over 360 gives -1, so the result is -30 + 360 =
    // 330. length must be positive.
    return std::clamp(value - std::floor(value / length) * length, 0.0f, length);
}

float deltaAngle(float from, float to) {
    float delta = repeat(to - from, 360.0f);
    // Past half a turn, the way down is shorter. From 10 to 350 the wrapped difference is 340,
    // which becomes -20; exactly 180 stays positive.
    if (delta > 180.0f) {
        delta -= 360.0f;
    }
    return delta;
}

float lerpAngle(float from, float to, float t) {
    // The result is not wrapped: halfway from 350 to 10 is 360.
    return from + deltaAngle(from, to) * clamp01(t);
}

float moveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) {
        return target;
    }
    return current + std::copysign(maxDelta, target - current);
}

bool Vec2::operator==(Vec2 o) const {
    Vec2 d = *this - o;
    return d.x * d.x + d.y * d.y < 1e-10f;
}

Vec2 Vec2::lerp(Vec2 a, Vec2 b, float t) {
    return a + (b - a) * clamp01(t);
}

bool Vec3::operator==(Vec3 o) const {
    return (*this - o).sqrLength() < 1e-10f;
}

Vec3 Vec3::normalized() const {
    float len = length();
    return len > 1e-5f ? *this / len : Vec3::zero();
}

Vec3 Vec3::cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Vec3 Vec3::lerp(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * clamp01(t);
}

Vec3 Vec3::lerpUnclamped(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * t;
}

Vec3 Vec3::slerp(Vec3 a, Vec3 b, float t) {
    t = clamp01(t);
    float lengthA = a.length();
    float lengthB = b.length();
    if (lengthA < 1e-6f || lengthB < 1e-6f) {
        return lerp(a, b, t);
    }
    Vec3 dirA = a / lengthA;
    Vec3 dirB = b / lengthB;
    float length = lengthA + (lengthB - lengthA) * t;
    float cosine = std::clamp(dot(dirA, dirB), -1.0f, 1.0f);
    float theta = std::acos(cosine);
    if (theta < 1e-5f) {
        return lerp(dirA, dirB, t).normalized() * length;
    }
    Vec3 axis = cross(dirA, dirB);
    if (axis.sqrLength() < 1e-12f) {
        // Opposite directions: any perpendicular axis turns one into the other.
        axis = cross(dirA, std::fabs(dirA.x) < 0.9f ? Vec3::right() : Vec3::up());
    }
    // From (2, 0, 0) to (0, 4, 0) at 0.5, the direction turns 45° about z and the length is 3,
    // giving about (2.12, 2.12, 0).
    Vec3 turned = Quat::angleAxis(theta * t * kRadToDeg, axis.normalized()) * dirA;
    return turned * length;
}

Vec3 Vec3::moveTowards(Vec3 current, Vec3 target, float maxDistance) {
    Vec3 delta = target - current;
    float distance = delta.length();
    // A negative maxDistance moves away from the target; the second test then avoids dividing by
    // zero when already there.
    if (distance <= maxDistance || distance < 1e-9f) {
        return target;
    }
    return current + delta / distance * maxDistance;
}

float Vec3::angle(Vec3 a, Vec3 b) {
    float denominator = std::sqrt(a.sqrLength() * b.sqrLength());
    if (denominator < 1e-15f) {
        return 0.0f;
    }
    return std::acos(std::clamp(dot(a, b) / denominator, -1.0f, 1.0f)) * kRadToDeg;
}

Quat Quat::euler(Vec3 degrees) {
    Quat qx = angleAxis(degrees.x, Vec3::right());
    Quat qy = angleAxis(degrees.y, Vec3::up());
    Quat qz = angleAxis(degrees.z, Vec3::forward());
    // The rightmost factor acts first. eulerAngles() takes this order apart again, so the two must
    // change together.
    return qy * qx * qz;
}

Quat Quat::angleAxis(float degrees, Vec3 axis) {
    Vec3 unit = axis.normalized();
    // A quaternion stores half the angle: 90° about up gives w and y of about 0.707.
    float half = degrees * kDegToRad * 0.5f;
    float s = std::sin(half);
    return {std::cos(half), unit.x * s, unit.y * s, unit.z * s};
}

Quat Quat::lookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.normalized();
    if (f.sqrLength() < 1e-12f) {
        return identity();
    }
    Vec3 r = Vec3::cross(up, f);
    if (r.sqrLength() < 1e-12f) {
        // Looking straight along the up axis: choose any right axis.
        r = Vec3::cross(std::fabs(f.x) < 0.9f ? Vec3::right() : Vec3::forward(), f);
        // With f straight up, the first product is (0, 0, 1) and this one makes it (-1, 0, 0), so
        // the rotated up axis ends on +z.
        r = Vec3::cross(r, f);
    }
    r = r.normalized();
    Vec3 u = Vec3::cross(f, r);
    glm::mat3 basis(glm::vec3(r.x, r.y, r.z), glm::vec3(u.x, u.y, u.z), glm::vec3(f.x, f.y, f.z));
    return fromGlm(glm::normalize(glm::quat_cast(basis)));
}

Quat Quat::fromToRotation(Vec3 from, Vec3 to) {
    // Both vectors need a length, since glm::normalize would divide a zero vector by zero.
    return fromGlm(glm::rotation(glm::normalize(glm::vec3(from.x, from.y, from.z)),
                                 glm::normalize(glm::vec3(to.x, to.y, to.z))));
}

Quat Quat::slerp(Quat a, Quat b, float t) {
    return fromGlm(glm::slerp(toGlm(a), toGlm(b), clamp01(t)));
}

// The same steps as glm::slerp, split where the angle is known.
SlerpSpan::SlerpSpan(Quat from, Quat to) : from_(from) {
    const glm::quat x = toGlm(from);
    glm::quat z = toGlm(to);
    float cosTheta = glm::dot(x, z);
    if (cosTheta < 0.0f) {
        z = -z;
        cosTheta = -cosTheta;
    }
    to_ = fromGlm(z);
    // Near-equal rotations have a sine close to zero, which at() would otherwise divide by.
    linear_ = cosTheta > 1.0f - glm::epsilon<float>();
    if (!linear_) {
        angle_ = glm::acos(cosTheta);
        sinAngle_ = glm::sin(angle_);
    }
}

Quat SlerpSpan::at(float t) const {
    const float a = clamp01(t);
    const glm::quat x = toGlm(from_);
    const glm::quat z = toGlm(to_);
    if (linear_) {
        return fromGlm(glm::quat(glm::mix(x.w, z.w, a), glm::mix(x.x, z.x, a), glm::mix(x.y, z.y, a),
                                 glm::mix(x.z, z.z, a)));
    }
    // The weights are 1 and 0 at a = 0, and 0 and 1 at a = 1; between them the turn has constant
    // speed.
    return fromGlm((glm::sin((1.0f - a) * angle_) * x + glm::sin(a * angle_) * z) / sinAngle_);
}

Quat Quat::lerp(Quat a, Quat b, float t) {
    t = clamp01(t);
    if (dot(a, b) < 0) {
        b = {-b.w, -b.x, -b.y, -b.z};
    }
    // A straight blend of two different unit quaternions falls short of unit length, so it is
    // scaled back.
    return Quat{a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t}
        .normalized();
}

float Quat::angle(Quat a, Quat b) {
    // The dot product is the cosine of half the angle, hence the doubling below; its sign is
    // dropped because q and -q are one rotation. Angles under about 0.16° read as 0.
    float d = std::min(std::fabs(dot(a, b)), 1.0f);
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * kRadToDeg;
}

Vec3 Quat::eulerAngles() const {
    // Elements of the rotation matrix of yaw * pitch * roll, in double so that angles such as 180°
    // read back as set. m(row, col).
    const Quat q = normalized();
    const double w = q.w, x = q.x, y = q.y, z = q.z;
    const double m02 = 2 * (x * z + w * y);
    const double m10 = 2 * (x * y + w * z);
    const double m11 = 1 - 2 * (x * x + z * z);
    const double m12 = 2 * (y * z - w * x);
    const double m20 = 2 * (x * z - w * y);
    const double m00 = 1 - 2 * (y * y + z * z);
    const double m22 = 1 - 2 * (x * x + y * y);
    // m12 is minus the sine of the pitch; rounding may take it past 1, where asin gives NaN.
    const double sinX = std::clamp(-m12, -1.0, 1.0);
    const double pitch = std::asin(sinX);
    double yaw = 0;
    double roll = 0;
    // Beyond about 89.74° of pitch, both atan2 pairs shrink towards zero and no longer fix yaw and
    // roll.
    if (std::fabs(sinX) < 0.99999) {
        yaw = std::atan2(m02, m22);
        roll = std::atan2(m10, m11);
    } else {
        // Pitch of ±90°: yaw and roll turn about the same axis; put it all in yaw.
        yaw = std::atan2(-m20, m00);
    }
    constexpr double toDegrees = 180.0 / 3.14159265358979323846;
    // Negative angles come back as their positive equivalents: a pitch of -30 reads 330.
    return {wrap360(static_cast<float>(pitch * toDegrees)), wrap360(static_cast<float>(yaw * toDegrees)),
            wrap360(static_cast<float>(roll * toDegrees))};
}

Quat Quat::inverse() const {
    // Dividing by the squared length also inverts quaternions that are not unit length; a zero one
    // has no inverse.
    float n = dot(*this, *this);
    return {w / n, -x / n, -y / n, -z / n};
}

bool Quat::operator==(Quat o) const {
    return std::fabs(dot(*this, o)) > 1.0f - 1e-6f;
}

Color Color::hex(unsigned rgb, float alpha) {
    // 0xFF8000 gives 1, about 0.502 and 0; bits above the low 24 are masked off.
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f, alpha};
}

bool Color::operator==(Color o) const {
    Color d = *this - o;
    return d.r * d.r + d.g * d.g + d.b * d.b + d.a * d.a < 1e-10f;
}

Color Color::lerp(Color a, Color b, float t) {
    return a + (b - a) * clamp01(t);
}

std::string toString(Vec3 v) {
    return fmt::format("({:.2f}, {:.2f}, {:.2f})", v.x, v.y, v.z);
}
std::string toString(Quat q) {
    return fmt::format("({:.4f}, {:.4f}, {:.4f}, {:.4f})", q.w, q.x, q.y, q.z);
}
std::string toString(Color c) {
    return fmt::format("RGBA({:.3f}, {:.3f}, {:.3f}, {:.3f})", c.r, c.g, c.b, c.a);
}

} // namespace engine
