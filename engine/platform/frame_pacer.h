#pragma once
// Frame pacing for the windowed loop: turns the measured duration of each frame into the real
// delta handed to Engine::frame. A single late frame is spread over the next few frames instead
// of making game time jump, and a long stall (a window drag, a debugger stop) counts as one
// capped frame. Over time the deltas add up to the measured time, so game time does not drift
// from the wall clock except across stalls.

#include <array>

namespace engine::platform {

struct FramePacerSettings {
    float maxFrame = 0.1f;     // seconds: a longer frame counts as this long
    float catchUpRate = 0.25f; // share of the owed time paid back each frame
};

class FramePacer {
  public:
    explicit FramePacer(FramePacerSettings settings = {}) : settings_(settings) {}

    // Takes the measured seconds since the previous frame and returns the delta to simulate.
    float next(double measuredSeconds);

    // Measured time not yet handed out.
    double owed() const { return owed_; }

  private:
    static constexpr int kHistory = 4;
    FramePacerSettings settings_;
    std::array<float, kHistory> history_{};
    int count_ = 0;
    int cursor_ = 0;
    double owed_ = 0;
};

} // namespace engine::platform
