#pragma once
// Where the sound of the playing sources goes. The AudioSystem keeps the playback state of every
// source (playing, paused, position) and tells its output what changed; an output only renders.
// So the game behaves the same whether the output is OpenAL, silent or a recording.

#include "engine/audio/audio_clip.h"

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace engine {

// What an output needs to know of one source.
struct Voice {
    int id = 0;
    std::shared_ptr<const AudioClip> clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    double position = 0; // seconds into the clip
};

class AudioOutput {
  public:
    virtual ~AudioOutput() = default;

    virtual std::string_view name() const = 0;

    // Starts the voice at voice.position, from any state; a sounding voice restarts there.
    virtual void start(const Voice& voice) = 0;
    // Holds the voice where it is.
    virtual void pause(int voiceId) = 0;
    // Continues a paused voice; voice.position is where the system holds it.
    virtual void resume(const Voice& voice) = 0;
    virtual void stop(int voiceId) = 0;
    // Volume, pitch or loop changed while the voice sounds.
    virtual void update(const Voice& voice) = 0;
    // The source is gone; free what belongs to the voice.
    virtual void release(int voiceId) = 0;
    // Called once a frame before the positions advance by `seconds`, with every playing voice.
    virtual void render(double /*seconds*/, const std::vector<Voice>& /*playing*/) {}
};

// Plays nothing; the system still advances every source as if it played.
class SilentOutput final : public AudioOutput {
  public:
    std::string_view name() const override { return "silent"; }
    void start(const Voice&) override {}
    void pause(int) override {}
    void resume(const Voice&) override {}
    void stop(int) override {}
    void update(const Voice&) override {}
    void release(int) override {}
};

// Mixes every playing voice down to mono into a buffer at a fixed rate, for tests.
class RecordingOutput final : public AudioOutput {
  public:
    explicit RecordingOutput(int sampleRate = 22050) : sampleRate_(sampleRate) {}

    std::string_view name() const override { return "recording"; }
    void start(const Voice&) override { ++starts_; }
    void pause(int) override {}
    void resume(const Voice&) override {}
    void stop(int) override {}
    void update(const Voice&) override {}
    void release(int) override {}
    void render(double seconds, const std::vector<Voice>& playing) override;

    int sampleRate() const { return sampleRate_; }
    const std::vector<float>& mixed() const { return mixed_; }
    // How often a voice was started (play or restart), for tests that count starts.
    int starts() const { return starts_; }

  private:
    int sampleRate_;
    std::vector<float> mixed_;
    double renderedSeconds_ = 0;
    int starts_ = 0;
};

// Opens the OpenAL output on the default device. A headless run is silent without trying; when
// no device opens the output is silent too, after one warning. `openDevice` is the device
// opener (OpenAL's unless a test gives another).
using AudioDeviceOpener = std::function<std::unique_ptr<AudioOutput>()>;
std::unique_ptr<AudioOutput> openAudioOutput(bool headless, const AudioDeviceOpener& openDevice = {});

} // namespace engine
