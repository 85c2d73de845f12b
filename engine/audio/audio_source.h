#pragma once
// A component that plays one clip at a time with its own volume, pitch and loop flag.
//
//   auto& source = object.addComponent<engine::AudioSource>();
//   source.setClip(clip);
//   source.play();        // from the start; a playing source restarts, it never overlaps itself
//   source.pause();       // keeps the position ...
//   source.resume();      // ... and continues from it
//
// Sources play in real time: a time scale of 0 does not hold them. A source that is disabled,
// or whose object becomes inactive, stops. A copy of a source (a cloned object) has the same
// clip and settings and starts stopped.

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_output.h"
#include "engine/core/component.h"

#include <memory>

namespace engine {

class AudioSystem;

class AudioSource : public ComponentOf<AudioSource> {
  public:
    AudioSource() = default;
    AudioSource(const AudioSource& other);
    ~AudioSource() override;

    const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
    // Changing the clip stops the source.
    void setClip(std::shared_ptr<const AudioClip> clip);
    float volume() const { return volume_; }
    void setVolume(float volume); // clamped to 0..1
    float pitch() const { return pitch_; }
    void setPitch(float pitch); // must be > 0; anything else logs an error and is ignored
    bool loop() const { return loop_; }
    void setLoop(bool loop);

    void play();
    void pause();
    void resume();
    void stop();
    bool isPlaying() const { return state_ == State::Playing; }
    bool isPaused() const { return state_ == State::Paused; }
    // Seconds into the clip; 0 when stopped.
    double position() const { return position_; }

    void onDisable() override { stop(); }

    // Moves the position on by `realSeconds` of playing; the AudioSystem calls this each frame.
    void advance(double realSeconds);

  private:
    friend class AudioSystem;
    enum class State { Stopped, Playing, Paused };

    AudioOutput* output(); // attaches to the system on first use

    std::shared_ptr<const AudioClip> clip_;
    float volume_ = 1;
    float pitch_ = 1;
    bool loop_ = false;
    State state_ = State::Stopped;
    double position_ = 0;
    // The system's voice for this source; 0 until the source first plays. A copy starts without.
    AudioSystem* system_ = nullptr;
    int voiceId_ = 0;
};

} // namespace engine
