#include "engine/platform/frame_pacer.h"

#include <algorithm>
#include <cmath>

namespace engine::platform {

float FramePacer::next(double measuredSeconds) {
    if (!std::isfinite(measuredSeconds) || measuredSeconds < 0) {
        measuredSeconds = 0;
    }
    const float capped = std::min(static_cast<float>(measuredSeconds), settings_.maxFrame);
    history_[static_cast<size_t>(cursor_)] = capped;
    cursor_ = (cursor_ + 1) % kHistory;
    count_ = std::min(count_ + 1, kHistory);

    // The recent average is the steady rhythm; what the clock measured beyond it is owed and
    // paid back a share at a time, so the deltas still add up to the measured time.
    float sum = 0;
    for (int i = 0; i < count_; ++i) {
        sum += history_[static_cast<size_t>(i)];
    }
    const double average = sum / static_cast<float>(count_);
    owed_ += capped;
    const double delta = std::clamp(average + (owed_ - average) * settings_.catchUpRate, 0.0,
                                    std::min(owed_, static_cast<double>(settings_.maxFrame)));
    owed_ -= delta;
    return static_cast<float>(delta);
}

} // namespace engine::platform
