#include "engine/audio/audio_clip.h"

#include "engine/core/log.h"

#include <cmath>

namespace engine {

std::shared_ptr<const AudioClip> AudioClip::create(std::string name, std::vector<float> samples,
                                                   int sampleRate, int channels) {
    if (sampleRate <= 0) {
        logError("Audio clip \"{}\": sample rate {} is not positive", name, sampleRate);
        return nullptr;
    }
    if (channels != 1 && channels != 2) {
        logError("Audio clip \"{}\": {} channels; only 1 or 2 are supported", name, channels);
        return nullptr;
    }
    if (samples.size() % static_cast<size_t>(channels) != 0) {
        logError("Audio clip \"{}\": {} samples do not make whole frames of {} channels", name,
                 samples.size(), channels);
        return nullptr;
    }
    return std::make_shared<const AudioClip>(Token{}, std::move(name), std::move(samples), sampleRate,
                                             channels);
}

AudioClip::AudioClip(Token, std::string name, std::vector<float> samples, int sampleRate, int channels)
    : name_(std::move(name)), samples_(std::move(samples)), sampleRate_(sampleRate), channels_(channels) {}

float AudioClip::monoAt(double seconds) const {
    const size_t frames = frameCount();
    if (frames == 0 || seconds < 0) {
        return 0;
    }
    const double exact = seconds * sampleRate_;
    const auto first = static_cast<size_t>(exact);
    if (first >= frames) {
        return 0;
    }
    const auto frameValue = [&](size_t frame) {
        float sum = 0;
        for (int channel = 0; channel < channels_; ++channel) {
            sum += samples_[frame * static_cast<size_t>(channels_) + static_cast<size_t>(channel)];
        }
        return sum / static_cast<float>(channels_);
    };
    const float a = frameValue(first);
    const float b = first + 1 < frames ? frameValue(first + 1) : a;
    const auto t = static_cast<float>(exact - std::floor(exact));
    return a + (b - a) * t;
}

} // namespace engine
