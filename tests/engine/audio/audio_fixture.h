#pragma once
// A small engine with one audio source whose clip is a rising ramp: a recorded sample tells
// which position of the clip was sounding.

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace audiotest {

inline constexpr int kRate = 1000;    // samples per second of clip and recording
inline constexpr float kFrame = 0.1f; // one frame: 100 samples

// A clip of `seconds` whose sample at time t is 0.5 * t / seconds (0 .. 0.5).
inline std::shared_ptr<const engine::AudioClip> rampClip(double seconds = 1.0) {
    const auto frames = static_cast<size_t>(seconds * kRate);
    std::vector<float> samples(frames);
    for (size_t i = 0; i < frames; ++i) {
        samples[i] = 0.5f * static_cast<float>(i) / static_cast<float>(frames);
    }
    return engine::AudioClip::create("Ramp", std::move(samples), kRate, 1);
}

class AudioTest : public ::testing::Test {
  protected:
    AudioTest() {
        auto output = std::make_unique<engine::RecordingOutput>(kRate);
        recording = output.get();
        audio().setOutput(std::move(output));
        source = &engine.createObject("Speaker").addComponent<engine::AudioSource>();
        source->setClip(rampClip());
    }

    engine::AudioSystem& audio() { return engine.system<engine::AudioSystem>(); }
    void frames(int count) { engine.runFrames(count, kFrame); }
    // The recorded sample at a time in seconds since the start of the recording.
    float recordedAt(double seconds) const {
        return recording->mixed().at(static_cast<size_t>(std::lround(seconds * kRate)));
    }

    engine::Engine engine;
    engine::RecordingOutput* recording = nullptr;
    engine::AudioSource* source = nullptr;
};

} // namespace audiotest
