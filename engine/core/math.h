#pragma once
// Small value types for positions, directions, rotations and colours, with the interpolations the
// game uses. World axes: x right, y up, z forward. Angles are degrees.
//
// Equality is approximate on purpose: two vectors are equal when the squared length of their
// difference is below 1e-10, two rotations when their dot product exceeds 1 - 1e-6.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace engine {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDegToRad = kPi / 180.0f;
inline constexpr float kRadToDeg = 180.0f / kPi;

// One of the three axes of a space (a capsule's direction, a move along one local axis).
enum class Axis { X, Y, Z };

float clamp01(float value);
float lerp(float from, float to, float t); // t clamped to 0..1
float lerpUnclamped(float from, float to, float t);
float lerpAngle(float from, float to, float t); // the shorter way round, t clamped
float deltaAngle(float from, float to);         // signed, in (-180, 180]
float repeat(float value, float length);        // value wrapped into [0, length)
float moveTowards(float current, float target, float maxDelta);
// A float's bits (memcpy rather than std::bit_cast, which the browser build's libc++ does not have).
inline std::uint32_t floatBits(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}
// Bit for bit, so that a write of a value already held can be told apart from a real change
// (0 and -0 differ; a NaN equals the same NaN). Inline, and overloaded for the value types below:
// per-frame "changed?" checks make many of these comparisons.
inline bool sameBits(float a, float b) {
    return floatBits(a) == floatBits(b);
}

struct Vec2 {
    float x = 0, y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    Vec2 operator-() const { return {-x, -y}; }
    Vec2 operator*(float s) const { return {x * s, y * s}; }
    Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) { return *this = *this + o; }
    Vec2& operator-=(Vec2 o) { return *this = *this - o; }
    bool operator==(Vec2 o) const;

    float length() const { return std::sqrt(x * x + y * y); }
    static Vec2 lerp(Vec2 a, Vec2 b, float t);
};

struct Vec3 {
    float x = 0, y = 0, z = 0;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    static constexpr Vec3 zero() { return {0, 0, 0}; }
    static constexpr Vec3 one() { return {1, 1, 1}; }
    static constexpr Vec3 up() { return {0, 1, 0}; }
    static constexpr Vec3 down() { return {0, -1, 0}; }
    static constexpr Vec3 forward() { return {0, 0, 1}; }
    static constexpr Vec3 back() { return {0, 0, -1}; }
    static constexpr Vec3 right() { return {1, 0, 0}; }
    static constexpr Vec3 left() { return {-1, 0, 0}; }

    Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator-() const { return {-x, -y, -z}; }
    Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(Vec3 o) { return *this = *this + o; }
    Vec3& operator-=(Vec3 o) { return *this = *this - o; }
    Vec3& operator*=(float s) { return *this = *this * s; }
    bool operator==(Vec3 o) const;

    float length() const { return std::sqrt(x * x + y * y + z * z); }
    float sqrLength() const { return x * x + y * y + z * z; }
    Vec3 normalized() const; // zero stays zero

    static float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static Vec3 cross(Vec3 a, Vec3 b);
    static Vec3 scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float distance(Vec3 a, Vec3 b) { return (a - b).length(); }
    static Vec3 lerp(Vec3 a, Vec3 b, float t); // t clamped to 0..1
    static Vec3 lerpUnclamped(Vec3 a, Vec3 b, float t);
    // Rotates direction `a` towards `b`, interpolating both the angle between them and their lengths.
    static Vec3 slerp(Vec3 a, Vec3 b, float t);
    static Vec3 moveTowards(Vec3 current, Vec3 target, float maxDistance);
    static float angle(Vec3 a, Vec3 b); // degrees, 0..180
};

inline Vec3 operator*(float s, Vec3 v) {
    return v * s;
}

struct Quat {
    float w = 1, x = 0, y = 0, z = 0;

    constexpr Quat() = default;
    constexpr Quat(float w_, float x_, float y_, float z_) : w(w_), x(x_), y(y_), z(z_) {}

    static constexpr Quat identity() { return {}; }
    // Euler angles in degrees, applied z, then x, then y (yaw outermost).
    static Quat euler(Vec3 degrees);
    static Quat euler(float x, float y, float z) { return euler(Vec3{x, y, z}); }
    static Quat angleAxis(float degrees, Vec3 axis);
    // The rotation whose forward axis points along `forward` with its up axis as close to `up` as possible.
    static Quat lookRotation(Vec3 forward, Vec3 up = Vec3::up());
    static Quat fromToRotation(Vec3 from, Vec3 to);
    static Quat slerp(Quat a, Quat b, float t); // t clamped to 0..1
    static Quat lerp(Quat a, Quat b, float t);  // normalised, t clamped to 0..1
    static float dot(Quat a, Quat b) { return a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z; }
    static float angle(Quat a, Quat b); // degrees

    // Euler angles in degrees, each in [0, 360).
    Vec3 eulerAngles() const;
    Quat inverse() const;
    Quat normalized() const;

    // Always inlined (see below): the whole-program optimiser otherwise gives up some of these
    // inlines, in the transforms' hottest paths, whenever the program grows elsewhere.
    [[gnu::always_inline]] Quat operator*(Quat o) const;
    [[gnu::always_inline]] Vec3 operator*(Vec3 v) const;
    // Rotations q and -q are the same rotation; both compare equal.
    bool operator==(Quat o) const;
};

// A slerp between two fixed rotations with what depends on them alone (the angle between them and
// its sine) worked out once: at(t) gives Quat::slerp(from, to, t) bit for bit, for the cost of
// two sines. An animation samples the same pair of keys many times.
class SlerpSpan {
  public:
    SlerpSpan() = default;
    SlerpSpan(Quat from, Quat to);
    Quat at(float t) const; // t clamped to 0..1

  private:
    Quat from_;
    Quat to_; // negated when that is the shorter way round
    float angle_ = 0;
    float sinAngle_ = 0;
    bool linear_ = true; // nearly the same rotation: interpolated linearly
};

// The products and the normalisation are what transforms and animation compose all the time, so
// they are defined here to be inlined. The products are written out in the order glm computes
// them, which keeps every result the same to the bit.
inline Quat Quat::normalized() const {
    const float n = std::sqrt(dot(*this, *this));
    return n < 1e-9f ? identity() : Quat{w / n, x / n, y / n, z / n};
}

inline Quat Quat::operator*(Quat q) const {
    return {w * q.w - x * q.x - y * q.y - z * q.z, w * q.x + x * q.w + y * q.z - z * q.y,
            w * q.y + y * q.w + z * q.x - x * q.z, w * q.z + z * q.w + x * q.y - y * q.x};
}

inline Vec3 Quat::operator*(Vec3 v) const {
    // v + 2 (w (u × v) + u × (u × v)), with u the vector part.
    const Vec3 uv{y * v.z - v.y * z, z * v.x - v.z * x, x * v.y - v.x * y};
    const Vec3 uuv{y * uv.z - uv.y * z, z * uv.x - uv.z * x, x * uv.y - uv.x * y};
    return {v.x + (uv.x * w + uuv.x) * 2.0f, v.y + (uv.y * w + uuv.y) * 2.0f,
            v.z + (uv.z * w + uuv.z) * 2.0f};
}

struct Color {
    float r = 0, g = 0, b = 0, a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color yellow() { return {1, 0.92f, 0.016f, 1}; }
    // From 0xRRGGBB and an alpha of 0..1.
    static Color hex(unsigned rgb, float alpha = 1);

    Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    Color operator-(Color o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    bool operator==(Color o) const;

    static Color lerp(Color a, Color b, float t); // t clamped to 0..1
};

inline bool sameBits(Vec2 a, Vec2 b) {
    return sameBits(a.x, b.x) && sameBits(a.y, b.y);
}
inline bool sameBits(Vec3 a, Vec3 b) {
    return sameBits(a.x, b.x) && sameBits(a.y, b.y) && sameBits(a.z, b.z);
}
inline bool sameBits(Quat a, Quat b) {
    return sameBits(a.w, b.w) && sameBits(a.x, b.x) && sameBits(a.y, b.y) && sameBits(a.z, b.z);
}
inline bool sameBits(Color a, Color b) {
    return sameBits(a.r, b.r) && sameBits(a.g, b.g) && sameBits(a.b, b.b) && sameBits(a.a, b.a);
}

std::string toString(Vec3 v);
std::string toString(Quat q);
std::string toString(Color c);

} // namespace engine
