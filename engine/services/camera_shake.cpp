/*
 * Turns a list of timed shakes into one camera offset per frame. The late phase takes off the
 * previous offset, ages the shakes, sums noise times strength per axis, then notes the rest
 * placement and writes the shaken one. The frame phase and disabling undo it through the same
 * restore step, which relies on the transform version noted after the last write.
 */
#include "engine/services/camera_shake.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

std::uint32_t hash(std::uint32_t seed, std::int32_t at) {
    std::uint32_t x = seed * 0x9e3779b9u ^ static_cast<std::uint32_t>(at) * 0x85ebca6bu;
    x ^= x >> 15;
    x *= 0x2c1b3c6du;
    x ^= x >> 12;
    x *= 0x297a2d39u;
    x ^= x >> 15;
    return x;
}

float gradientAt(std::uint32_t seed, std::int32_t at) {
    // Hash 0 gives -1 and 0x80000000 gives 0; the topmost hashes round up to exactly 1 as floats.
    return static_cast<float>(hash(seed, at)) / 2147483648.0f - 1.0f; // -1..1
}

} // namespace

float gradientNoise(std::uint32_t seed, float x) {
    const float cell = std::floor(x);
    const auto i = static_cast<std::int32_t>(cell);
    const float f = x - cell;
    const float fromLeft = gradientAt(seed, i) * f;
    const float fromRight = gradientAt(seed, i + 1) * (f - 1.0f);
    const float s = f * f * f * (f * (f * 6 - 15) + 10); // smooth in value and slope at cell edges
    // Doubled because the blend peaks at 0.5: with gradients 1 and -1 and f = 0.5, both sides give
    // 0.5 and the result is 1. At whole x the result is 0.
    return 2.0f * (fromLeft + (fromRight - fromLeft) * s);
}

float CameraShake::Shake::fade() const {
    // A zero fade-in skips this branch and a zero fade-out returns 0 below, so neither is divided
    // by. With fades 0.1 and 1, age 0.05 and age 0.6 both give 0.5.
    if (age < fadeIn) {
        return age / fadeIn;
    }
    const float out = age - fadeIn;
    if (out >= fadeOut) {
        return 0;
    }
    return 1.0f - out / fadeOut;
}

void CameraShake::shakeOnce(float magnitude, float roughness, float fadeInSeconds, float fadeOutSeconds) {
    Shake shake{magnitude, std::max(0.0f, roughness), std::max(0.0f, fadeInSeconds),
                std::max(0.0f, fadeOutSeconds)};
    shake.seed = static_cast<std::uint32_t>(random_.range(0, 0x7fffffff));
    shake.noiseTime = random_.range(0.0f, 1000.0f);
    // With both fades zero the shake is already finished at age 0 and is never stored.
    if (!shake.finished()) {
        shakes_.push_back(shake);
    }
}

float CameraShake::currentStrength() const {
    float sum = 0;
    for (const Shake& shake : shakes_) {
        sum += shake.magnitude * shake.fade();
    }
    return sum;
}

void CameraShake::restoreRest() {
    // Only when the camera still stands where this component put it: a later placement by
    // someone else is the new rest.
    Transform& t = transform();
    if (applied_ && t.version() == writtenVersion_) {
        t.setLocalPosition(restPosition_);
        t.setLocalRotation(restRotation_);
    }
    // Cleared even when the placement was left alone, so a second call before the next write
    // changes nothing.
    applied_ = false;
    positionOffset_ = {};
    rotationOffset_ = {};
}

void CameraShake::onFrame() {
    restoreRest();
}

void CameraShake::onDisable() {
    restoreRest();
}

void CameraShake::onLateFrame() {
    // If no frame phase ran since the last write, the old offset would otherwise be read as rest
    // below and build up.
    restoreRest();
    const float dt = engine().time().realDeltaTime;
    Vec3 position;
    Vec3 rotation;
    for (Shake& shake : shakes_) {
        shake.age += dt;
        shake.noiseTime += dt * shake.roughness;
        const float strength = shake.magnitude * shake.fade();
        const auto channel = [&](std::uint32_t axis) {
            return gradientNoise(shake.seed + axis, shake.noiseTime);
        };
        position += Vec3{channel(0), channel(1), channel(2)} * strength;
        rotation += Vec3{channel(3), channel(4), channel(5)} * strength;
    }
    // Dropped only after the sum; a shake that ended in this step had fade 0 and added nothing.
    shakes_.erase(std::remove_if(shakes_.begin(), shakes_.end(), [](const Shake& s) { return s.finished(); }),
                  shakes_.end());
    if (position == Vec3{} && rotation == Vec3{}) {
        return; // nothing to add: the camera stays exactly at rest
    }
    Transform& t = transform();
    restPosition_ = t.localPosition();
    restRotation_ = t.localRotation();
    positionOffset_ = Vec3::scale(position, positionInfluence);
    rotationOffset_ = Vec3::scale(rotation, rotationInfluence);
    t.setLocalPosition(restPosition_ + positionOffset_);
    t.setLocalRotation(restRotation_ * Quat::euler(rotationOffset_));
    // Read after both setters, so that the next restore recognises this component's own writes and
    // not a placement by someone else.
    writtenVersion_ = t.version();
    applied_ = true;
}

} // namespace engine
