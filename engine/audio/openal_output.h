#pragma once
// The OpenAL Soft output: one AL source per voice and one AL buffer per clip. Every AL call stays
// in openal_output.cpp and on the main thread.

#include "engine/audio/audio_output.h"

#include <memory>
#include <optional>

namespace engine {

class OpenAlOutput final : public AudioOutput {
  public:
    // nullptr when no device or context can be opened.
    static std::unique_ptr<OpenAlOutput> open();
    ~OpenAlOutput() override;
    OpenAlOutput(const OpenAlOutput&) = delete;
    OpenAlOutput& operator=(const OpenAlOutput&) = delete;

    std::string_view name() const override { return "openal"; }
    void start(const Voice& voice) override;
    void pause(int voiceId) override;
    void resume(const Voice& voice) override;
    void stop(int voiceId) override;
    void update(const Voice& voice) override;
    void release(int voiceId) override;

    enum class SourceState { Initial, Playing, Paused, Stopped };
    // What the AL source of a voice reports, or nothing when the voice has no AL source.
    std::optional<SourceState> sourceState(int voiceId) const;
    size_t bufferCount() const;

  private:
    struct Device;
    explicit OpenAlOutput(std::unique_ptr<Device> device);
    std::unique_ptr<Device> device_;
};

} // namespace engine
