#pragma once
// Audio clips: PCM samples as floats in -1..1, interleaved by channel, with their sample rate.
// Clips are immutable and shared; sources and outputs hold them through shared_ptr.
//
//   auto clip = engine::AudioClip::create("Beep", std::move(samples), 22050, 1);
//   if (clip) { source.setClip(clip); }
//
// A clip made on first use knows its length at once and makes its samples only when something
// reads them (an output that sounds it, a recording): a run without a sound device never makes
// them, while its sources still play, loop and end exactly as long as the clip is.
//
//   auto theme = engine::AudioClip::madeOnFirstUse("Theme", frames, 22050, 1, [] { return synthesize(); });

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
  public:
    // Returns nullptr and logs an error when the rate is not positive, the channel count is not
    // 1 or 2, or the sample count is not a whole number of frames.
    static std::shared_ptr<const AudioClip> create(std::string name, std::vector<float> samples,
                                                   int sampleRate, int channels);
    // `make` runs once, on the first read of the samples, and must give frameCount × channels of
    // them; a count that differs is logged as an error and the samples are cut or padded with
    // silence to the clip's length. The same checks as create() apply to the rest.
    static std::shared_ptr<const AudioClip> madeOnFirstUse(std::string name, size_t frameCount,
                                                           int sampleRate, int channels,
                                                           std::function<std::vector<float>()> make);

    const std::string& name() const { return name_; }
    // Makes them first for a clip made on first use.
    const std::vector<float>& samples() const;
    // Whether the samples exist yet (always, except for a clip made on first use).
    bool samplesMade() const { return !make_; }
    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    // Samples per channel.
    size_t frameCount() const { return frameCount_; }
    double lengthSeconds() const { return static_cast<double>(frameCount()) / sampleRate_; }

    // The clip's value at a time in seconds, mixed down to mono and interpolated between frames;
    // 0 outside the clip.
    float monoAt(double seconds) const;

  private:
    struct Token {};

  public:
    AudioClip(Token, std::string name, std::vector<float> samples, int sampleRate, int channels);
    AudioClip(Token, std::string name, size_t frameCount, int sampleRate, int channels,
              std::function<std::vector<float>()> make);
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

  private:
    static bool valid(const std::string& name, size_t sampleCount, int sampleRate, int channels);

    std::string name_;
    // Filled on first read for a clip made on first use; never changed after that.
    mutable std::vector<float> samples_;
    mutable std::function<std::vector<float>()> make_;
    mutable std::once_flag making_;
    size_t frameCount_;
    int sampleRate_;
    int channels_;
};

} // namespace engine
