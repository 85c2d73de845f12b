#pragma once
// Haptic feedback: a global on/off switch and one haptic of a kind at a time. Requests while the
// switch is off are ignored. There is no fallback to a plain vibration and no controller rumble.
//
//   engine.system<engine::PlatformServices>().haptics().playHaptic(0);  // a selection tick

#include <vector>

namespace engine {

enum class HapticKind {
    Selection = 0,
    Success = 1,
    Warning = 2,
    Failure = 3,
    LightImpact = 4,
    MediumImpact = 5,
    HeavyImpact = 6,
    RigidImpact = 7,
    SoftImpact = 8,
    None = 9,
};

class Haptics {
  public:
    virtual ~Haptics() = default;
    virtual void setHapticsEnabled(bool enabled) = 0;
    virtual bool hapticsEnabled() const = 0;
    // Kinds are 0..9; another number logs an error. Kind 9 (None) plays nothing.
    virtual void playHaptic(int kind) = 0;
};

// The desktop has no actuator: it records the haptics it would have played, for tests and the
// developer overlay.
class DesktopHaptics final : public Haptics {
  public:
    void setHapticsEnabled(bool enabled) override { enabled_ = enabled; }
    bool hapticsEnabled() const override { return enabled_; }
    void playHaptic(int kind) override;

    const std::vector<HapticKind>& played() const { return played_; }

  private:
    bool enabled_ = true;
    std::vector<HapticKind> played_;
};

} // namespace engine
