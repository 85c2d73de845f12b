/*
 * Connects the sources to the one output that renders them, and moves them on once a frame.
 * Sources are held as plain pointers under voice ids, so each source must detach before it dies.
 * The id list mirrors the map and gives a fixed order that the map itself doesn't have.
 */
#include "engine/audio/audio_system.h"

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"

#include <algorithm>

namespace engine {

AudioSystem::AudioSystem(Engine& engine) : engine_(engine), output_(std::make_unique<SilentOutput>()) {}

AudioSystem::~AudioSystem() {
    // Sources normally go before the system; any left must not call back into it.
    for (auto& [id, source] : sources_) {
        // With this null the source's destructor skips detach().
        source->system_ = nullptr;
        output_->release(id);
    }
}

void AudioSystem::setOutput(std::unique_ptr<AudioOutput> output) {
    if (!output) {
        output = std::make_unique<SilentOutput>();
    }
    // The old output lets go of every voice, stopped ones too, before it is destroyed; the ids
    // stay valid in the new one.
    for (int id : order_) {
        output_->release(id);
    }
    output_ = std::move(output);
    for (int id : order_) {
        const AudioSource& source = *sources_.at(id);
        if (source.isPlaying()) {
            output_->start(voiceOf(source));
        } else if (source.isPaused()) {
            // Started and held at once, so that a later resume continues in the new output.
            output_->start(voiceOf(source));
            output_->pause(id);
        }
    }
}

int AudioSystem::attach(AudioSource& source) {
    const int id = nextVoiceId_++;
    sources_.emplace(id, &source);
    order_.push_back(id);
    return id;
}

void AudioSystem::detach(int voiceId) {
    if (sources_.erase(voiceId) == 0) {
        return;
    }
    order_.erase(std::find(order_.begin(), order_.end(), voiceId));
    output_->release(voiceId);
}

Voice AudioSystem::voiceOf(const AudioSource& source) {
    return Voice{source.voiceId_, source.clip_, source.volume_,
                 source.pitch_,   source.loop_, source.position_};
}

void AudioSystem::onEffectsPhase() {
    const double seconds = engine_.time().realDeltaTime;
    // Voices are copied before anything moves, so the output renders from the frame's starting
    // positions, and a source that ends in advance() doesn't disturb the loop.
    std::vector<Voice> playing;
    for (int id : order_) {
        const AudioSource& source = *sources_.at(id);
        if (source.isPlaying()) {
            playing.push_back(voiceOf(source));
        }
    }
    output_->render(seconds, playing);
    for (const Voice& voice : playing) {
        sources_.at(voice.id)->advance(seconds);
    }
}

} // namespace engine
