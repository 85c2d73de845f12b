#pragma once
// Audio clips: PCM samples as floats in -1..1, interleaved by channel, with their sample rate.
// Clips are immutable and shared; sources and outputs hold them through shared_ptr.
//
//   auto clip = engine::AudioClip::create("Beep", std::move(samples), 22050, 1);
//   if (clip) { source.setClip(clip); }

#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
  public:
    // Returns nullptr and logs an error when the rate is not positive, the channel count is not
    // 1 or 2, or the sample count is not a whole number of frames.
    static std::shared_ptr<const AudioClip> create(std::string name, std::vector<float> samples,
                                                   int sampleRate, int channels);

    const std::string& name() const { return name_; }
    const std::vector<float>& samples() const { return samples_; }
    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    // Samples per channel.
    size_t frameCount() const { return samples_.size() / static_cast<size_t>(channels_); }
    double lengthSeconds() const { return static_cast<double>(frameCount()) / sampleRate_; }

    // The clip's value at a time in seconds, mixed down to mono and interpolated between frames;
    // 0 outside the clip.
    float monoAt(double seconds) const;

  private:
    struct Token {};

  public:
    AudioClip(Token, std::string name, std::vector<float> samples, int sampleRate, int channels);

  private:
    std::string name_;
    std::vector<float> samples_;
    int sampleRate_;
    int channels_;
};

} // namespace engine
