#pragma once
// The audio layer's part of the frame: after animation it advances every playing source by the
// frame's real time and lets the output render them. The output is chosen once at start-up:
//
//   engine.system<engine::AudioSystem>().setOutput(engine::openAudioOutput(headless));
//
// Until then the output is silent.

#include "engine/audio/audio_output.h"
#include "engine/core/engine_system.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class AudioSource;
class Engine;

class AudioSystem final : public EngineSystem {
  public:
    explicit AudioSystem(Engine& engine);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // Replaces the output; sources that are playing carry on in the new one from where they are.
    void setOutput(std::unique_ptr<AudioOutput> output);
    AudioOutput& output() { return *output_; }
    // The output as its own type, or nullptr when it is another kind.
    template <typename T> T* outputAs() { return dynamic_cast<T*>(output_.get()); }

    void onEffectsPhase() override;

    size_t sourceCount() const { return sources_.size(); }

  private:
    friend class AudioSource;

    int attach(AudioSource& source);
    void detach(int voiceId);
    static Voice voiceOf(const AudioSource& source);

    Engine& engine_;
    std::unique_ptr<AudioOutput> output_;
    std::unordered_map<int, AudioSource*> sources_;
    std::vector<int> order_; // voice ids in attach order, so every run advances them alike
    int nextVoiceId_ = 1;
};

} // namespace engine
