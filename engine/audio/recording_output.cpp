#include "engine/audio/audio_output.h"

#include <cmath>

namespace engine {

void RecordingOutput::render(double seconds, const std::vector<Voice>& playing) {
    // Whole output frames up to the end of this interval, so that frame lengths that are not a
    // whole number of samples neither drop nor repeat any. The tolerance absorbs the rounding of
    // summed frame times (300 frames of 1/60 s sum to a hair under 5 s).
    constexpr double kTolerance = 1e-6;
    const auto firstFrame = static_cast<long long>(std::floor(renderedSeconds_ * sampleRate_ + kTolerance));
    renderedSeconds_ += seconds;
    const auto endFrame = static_cast<long long>(std::floor(renderedSeconds_ * sampleRate_ + kTolerance));
    const auto count = static_cast<size_t>(endFrame - firstFrame);
    const size_t base = mixed_.size();
    mixed_.resize(base + count, 0.0f);
    for (const Voice& voice : playing) {
        if (!voice.clip) {
            continue;
        }
        const double length = voice.clip->lengthSeconds();
        for (size_t i = 0; i < count; ++i) {
            double at = voice.position + static_cast<double>(i) / sampleRate_ * voice.pitch;
            if (at >= length) {
                if (!voice.loop || length <= 0) {
                    break;
                }
                at = std::fmod(at, length);
            }
            mixed_[base + i] += voice.clip->monoAt(at) * voice.volume;
        }
    }
}

} // namespace engine
