#pragma once
// Camera shake: a component on the camera. Each shakeOnce adds a shake whose strength rises over
// the fade-in, then falls to nothing over the fade-out; its offsets of position and rotation
// follow smooth noise, faster for a higher roughness. Shakes add up.
//
//   camera.addComponent<engine::CameraShake>().shakeOnce(5, 5, 0.1f, 1);
//
// The offsets go on top of the camera's rest placement in the late phase and come off again at
// the start of the next frame's ordinary phase, so that everything else in the frame sees and
// moves the camera at rest. When the last shake has faded the camera is back exactly at rest.
// A component that places the camera in the late phase must come before this one on the object.
// Shakes run in real time: a stopped game clock does not hold them.
//
// Each shake's noise comes from the component's own random source, not the engine's: a shake is
// only a picture, and drawing it from the source that the simulation decides with would make
// every shake change what happens next in a seeded run.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/random.h"

#include <cstdint>
#include <vector>

namespace engine {

class CameraShake : public ComponentOf<CameraShake> {
  public:
    // How far a shake of magnitude 1 moves the camera (units) and turns it (degrees) per axis.
    Vec3 positionInfluence{0.15f, 0.15f, 0.15f};
    Vec3 rotationInfluence{1, 1, 1};

    CameraShake() = default;
    // A copy (a cloned camera) keeps the influences and starts without shakes.
    CameraShake(const CameraShake& other)
        : ComponentOf<CameraShake>(other), positionInfluence(other.positionInfluence),
          rotationInfluence(other.rotationInfluence) {}

    void shakeOnce(float magnitude, float roughness, float fadeInSeconds, float fadeOutSeconds);

    int activeShakeCount() const { return static_cast<int>(shakes_.size()); }
    // The sum of each shake's magnitude times its current fade.
    float currentStrength() const;
    // The offsets applied in the latest late phase.
    Vec3 positionOffset() const { return positionOffset_; }
    Vec3 rotationOffset() const { return rotationOffset_; } // Euler degrees

    void onFrame() override;
    void onLateFrame() override;
    void onDisable() override;

  private:
    static constexpr std::uint32_t kNoiseSeed = 0x5eed5a4eu;

    struct Shake {
        float magnitude;
        float roughness;
        float fadeIn;
        float fadeOut;
        float age = 0;
        float noiseTime = 0;
        std::uint32_t seed = 0;
        float fade() const;
        bool finished() const { return age >= fadeIn + fadeOut; }
    };

    void restoreRest();

    std::vector<Shake> shakes_;
    Random random_{kNoiseSeed};
    Vec3 positionOffset_;
    Vec3 rotationOffset_;
    Vec3 restPosition_;
    Quat restRotation_;
    bool applied_ = false;
    unsigned long long writtenVersion_ = 0;
};

// Smooth 1D gradient noise in about -1..1, the same for the same seed and position.
float gradientNoise(std::uint32_t seed, float x);

} // namespace engine
