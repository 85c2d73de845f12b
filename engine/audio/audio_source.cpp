/*
 * Keeps the playback state of one source and passes each change on to the current output. State
 * and position live here and not in the output, so the source runs the same whatever renders it.
 * The first call that needs the output attaches the source to the AudioSystem, which hands out the
 * voice id, and the destructor detaches it. The system then calls advance() each frame, which
 * loops or stops the clip at its end.
 */
#include "engine/audio/audio_source.h"

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

#include <cmath>

namespace engine {

// State, position, system and voice id keep their defaults. A copied voice id would let the copy's
// destructor detach the original's voice.
AudioSource::AudioSource(const AudioSource& other)
    : ComponentOf<AudioSource>(other), clip_(other.clip_), volume_(other.volume_), pitch_(other.pitch_),
      loop_(other.loop_) {}

AudioSource::~AudioSource() {
    if (system_ != nullptr) {
        system_->detach(voiceId_);
    }
}

AudioOutput* AudioSource::output() {
    if (system_ == nullptr) {
        system_ = &engine().system<AudioSystem>();
        voiceId_ = system_->attach(*this);
    }
    return &system_->output();
}

void AudioSource::setClip(std::shared_ptr<const AudioClip> clip) {
    if (clip == clip_) {
        return;
    }
    stop();
    clip_ = std::move(clip);
}

void AudioSource::setVolume(float volume) {
    volume_ = std::isnan(volume) ? 0.0f : std::fmin(1.0f, std::fmax(0.0f, volume));
    if (state_ == State::Playing) {
        output()->update(AudioSystem::voiceOf(*this));
    }
}

void AudioSource::setPitch(float pitch) {
    // The negated comparison also catches NaN, for which every ordering test is false.
    if (!(pitch > 0) || !std::isfinite(pitch)) {
        logError("AudioSource on \"{}\": pitch {} is not a positive number; keeping {}", name(), pitch,
                 pitch_);
        return;
    }
    pitch_ = pitch;
    if (state_ == State::Playing) {
        output()->update(AudioSystem::voiceOf(*this));
    }
}

void AudioSource::setLoop(bool loop) {
    loop_ = loop;
    if (state_ == State::Playing) {
        output()->update(AudioSystem::voiceOf(*this));
    }
}

void AudioSource::play() {
    if (!clip_) {
        logWarning("AudioSource on \"{}\" has no clip to play", name());
        return;
    }
    if (!isActiveAndEnabled()) {
        logWarning("AudioSource on \"{}\" cannot play while it is disabled or its object is inactive",
                   name());
        return;
    }
    // Must come before voiceOf(): attaching sets the voice id that the Voice copies.
    AudioOutput* out = output();
    state_ = State::Playing;
    position_ = 0;
    out->start(AudioSystem::voiceOf(*this));
}

void AudioSource::pause() {
    if (state_ != State::Playing) {
        return;
    }
    state_ = State::Paused;
    output()->pause(voiceId_);
}

void AudioSource::resume() {
    if (state_ != State::Paused) {
        return;
    }
    state_ = State::Playing;
    output()->resume(AudioSystem::voiceOf(*this));
}

void AudioSource::stop() {
    // This also keeps a source that never played from attaching just to be stopped, as when it is
    // disabled.
    if (state_ == State::Stopped) {
        return;
    }
    state_ = State::Stopped;
    position_ = 0;
    output()->stop(voiceId_);
}

void AudioSource::advance(double realSeconds) {
    if (state_ != State::Playing || !clip_) {
        return;
    }
    const double length = clip_->lengthSeconds();
    position_ += realSeconds * pitch_;
    if (position_ < length) {
        return;
    }
    if (loop_ && length > 0) {
        // Keeps the overshoot, so loops don't drift: 2.2 s into a 2 s clip becomes 0.2. A
        // zero-length clip goes to stop() instead, because fmod by 0 gives NaN.
        position_ = std::fmod(position_, length);
    } else {
        stop();
    }
}

} // namespace engine
