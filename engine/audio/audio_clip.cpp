/*
 * Builds immutable audio clips and reads them, either raw or as a mono value at a time. Both
 * factories pass their arguments through the same check and return null when it fails, so the
 * constructors can divide by the channel count. A clip gets its samples at construction or holds a
 * function that makes them. In the second case the frame count is fixed up front, so length and
 * bounds are known before any sample exists.
 */
#include "engine/audio/audio_clip.h"

#include "engine/core/log.h"

#include <cmath>

namespace engine {

bool AudioClip::valid(const std::string& name, size_t sampleCount, int sampleRate, int channels) {
    if (sampleRate <= 0) {
        logError("Audio clip \"{}\": sample rate {} is not positive", name, sampleRate);
        return false;
    }
    if (channels != 1 && channels != 2) {
        logError("Audio clip \"{}\": {} channels; only 1 or 2 are supported", name, channels);
        return false;
    }
    if (sampleCount % static_cast<size_t>(channels) != 0) {
        logError("Audio clip \"{}\": {} samples do not make whole frames of {} channels", name, sampleCount,
                 channels);
        return false;
    }
    return true;
}

std::shared_ptr<const AudioClip> AudioClip::create(std::string name, std::vector<float> samples,
                                                   int sampleRate, int channels) {
    if (!valid(name, samples.size(), sampleRate, channels)) {
        return nullptr;
    }
    return std::make_shared<const AudioClip>(Token{}, std::move(name), std::move(samples), sampleRate,
                                             channels);
}

std::shared_ptr<const AudioClip> AudioClip::madeOnFirstUse(std::string name, size_t frameCount,
                                                           int sampleRate, int channels,
                                                           std::function<std::vector<float>()> make) {
    // The count of 0 always passes the whole-frame test, since there are no samples to measure
    // yet; samples() compares the real count later.
    if (!valid(name, 0, sampleRate, channels)) {
        return nullptr;
    }
    if (!make) {
        logError("Audio clip \"{}\": nothing to make its samples", name);
        return nullptr;
    }
    return std::make_shared<const AudioClip>(Token{}, std::move(name), frameCount, sampleRate, channels,
                                             std::move(make));
}

AudioClip::AudioClip(Token, std::string name, std::vector<float> samples, int sampleRate, int channels)
    : name_(std::move(name)), samples_(std::move(samples)),
      frameCount_(samples_.size() / static_cast<size_t>(channels)), sampleRate_(sampleRate),
      channels_(channels) {}

AudioClip::AudioClip(Token, std::string name, size_t frameCount, int sampleRate, int channels,
                     std::function<std::vector<float>()> make)
    : name_(std::move(name)), make_(std::move(make)), frameCount_(frameCount), sampleRate_(sampleRate),
      channels_(channels) {}

// Concurrent first readers wait for one call of the function. If that call throws, the once flag
// stays unset and the function is kept, so the next read tries again.
const std::vector<float>& AudioClip::samples() const {
    std::call_once(making_, [this] {
        if (!make_) {
            return;
        }
        samples_ = make_();
        // samplesMade() tests this function, so clearing it marks the samples as present; it also
        // frees whatever the function captured.
        make_ = nullptr;
        const size_t expected = frameCount_ * static_cast<size_t>(channels_);
        if (samples_.size() != expected) {
            logError("Audio clip \"{}\": made {} samples instead of {}; it is cut or padded to its length",
                     name_, samples_.size(), expected);
            samples_.resize(expected, 0.0f);
        }
    });
    return samples_;
}

// Both early returns come before samples(), so asking outside the clip doesn't make the samples.
// At rate 4, 0.375 s gives exact 1.5: frames 1 and 2 are blended with t = 0.5.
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
    const std::vector<float>& all = samples();
    const auto frameValue = [&](size_t frame) {
        float sum = 0;
        for (int channel = 0; channel < channels_; ++channel) {
            sum += all[frame * static_cast<size_t>(channels_) + static_cast<size_t>(channel)];
        }
        return sum / static_cast<float>(channels_);
    };
    const float a = frameValue(first);
    // The last frame has no successor, so its own value is held to the end of the clip.
    const float b = first + 1 < frames ? frameValue(first + 1) : a;
    const auto t = static_cast<float>(exact - std::floor(exact));
    return a + (b - a) * t;
}

} // namespace engine
