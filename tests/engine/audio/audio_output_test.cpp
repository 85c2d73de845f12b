#include "audio_fixture.h"

#include "engine/audio/openal_output.h"
#include "engine/core/log.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace audiotest {
namespace {

// What the game can see of a source, frame by frame, while a script plays with it.
std::vector<std::string> runScript(std::unique_ptr<engine::AudioOutput> output) {
    engine::Engine engine;
    engine.system<engine::AudioSystem>().setOutput(std::move(output));
    auto& a = engine.createObject("A").addComponent<engine::AudioSource>();
    auto& b = engine.createObject("B").addComponent<engine::AudioSource>();
    a.setClip(rampClip(0.5));
    b.setClip(rampClip(1.0));
    b.setLoop(true);
    b.setPitch(1.5f);

    std::vector<std::string> trace;
    const std::function<void(int)> steps[] = {
        [&](int) {
            a.play();
            b.play();
        },
        [&](int) { a.pause(); },
        [&](int frame) {
            if (frame == 3) {
                a.resume();
            }
        },
        [&](int) {
            a.play();
            b.setVolume(0.3f);
        },
        [&](int) {
            b.stop();
            b.play();
        },
    };
    int frame = 0;
    for (const auto& step : steps) {
        for (int i = 0; i < 4; ++i, ++frame) {
            step(i);
            engine.frame(kFrame);
            trace.push_back(std::to_string(a.isPlaying()) + std::to_string(a.isPaused()) + " " +
                            std::to_string(a.position()) + " | " + std::to_string(b.isPlaying()) + " " +
                            std::to_string(b.position()));
        }
    }
    return trace;
}

TEST(AudioOutputs, EveryOutputLeavesTheGameTheSameTrace) {
    const std::vector<std::string> recorded = runScript(std::make_unique<engine::RecordingOutput>(kRate));
    EXPECT_EQ(runScript(std::make_unique<engine::SilentOutput>()), recorded);
    // A run where no device opened is just as good.
    EXPECT_EQ(runScript(engine::openAudioOutput(false, [] { return nullptr; })), recorded);
}

TEST(AudioOutputs, AMissingDeviceWarnsOnceAndGivesASilentOutput) {
    engine::LogCapture log;
    int attempts = 0;
    auto output = engine::openAudioOutput(false, [&]() -> std::unique_ptr<engine::AudioOutput> {
        ++attempts;
        return nullptr;
    });
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(output->name(), "silent");
    EXPECT_EQ(attempts, 1);
    EXPECT_EQ(log.count(engine::LogLevel::Warning), 1);
}

TEST(AudioOutputs, AHeadlessRunDoesNotTryADevice) {
    engine::LogCapture log;
    bool tried = false;
    auto output = engine::openAudioOutput(true, [&]() -> std::unique_ptr<engine::AudioOutput> {
        tried = true;
        return std::make_unique<engine::RecordingOutput>();
    });
    EXPECT_FALSE(tried);
    EXPECT_EQ(output->name(), "silent");
    EXPECT_EQ(log.count(engine::LogLevel::Warning), 0);
}

TEST(AudioOutputs, AnOpenedDeviceIsTheOutput) {
    auto output = engine::openAudioOutput(false, [] { return std::make_unique<engine::RecordingOutput>(); });
    EXPECT_EQ(output->name(), "recording");
}

TEST(AudioOutputs, RecordingKeepsEverySampleOverFramesOfUnevenLength) {
    engine::RecordingOutput recording(kRate);
    for (int i = 0; i < 300; ++i) {
        recording.render(1.0 / 60, {});
    }
    EXPECT_EQ(recording.mixed().size(), 5000u); // 5 s at 1000 per second
}

// Without a sound device the only word on standard error is the program's own line. The device
// asked for here never exists, so the sound libraries complain as they do on a machine without
// a sound card. The library reads its settings once per process: the case runs in a new one.
TEST(AudioOutputsDeathTest, WithoutASoundDeviceStandardErrorHoldsOneLine) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const std::string config = testing::TempDir() + "/modedash-no-sound-device.conf";
            if (FILE* file = std::fopen(config.c_str(), "w")) {
                std::fputs("[general]\ndrivers = alsa\n[alsa]\ndevice = modedash_no_such_device\n", file);
                std::fclose(file);
            }
            setenv("ALSOFT_CONF", config.c_str(), 1);
            unsetenv("ALSOFT_DRIVERS");
            unsetenv("ALSOFT_LOGLEVEL");
            const auto output = engine::openAudioOutput(false);
            std::exit(output->name() == "silent" ? 0 : 3);
        },
        testing::ExitedWithCode(0), "^\\[warning\\] No sound device[^\n]*\n$");
}

// OpenAL Soft's "null" backend needs no sound card; it is chosen before the library's first use.
class OpenAlOutputTest : public AudioTest {
  protected:
    void SetUp() override {
        setenv("ALSOFT_DRIVERS", "null", 1);
        auto opened = engine::OpenAlOutput::open();
        if (!opened) {
            GTEST_SKIP() << "OpenAL Soft's null device did not open";
        }
        openAl = opened.get();
        audio().setOutput(std::move(opened));
    }
    std::optional<engine::OpenAlOutput::SourceState> state(engine::AudioSource& of) {
        // Voice ids are given in the order sources first play; this test's come from 1.
        return openAl->sourceState(voiceIds.at(&of));
    }

    engine::OpenAlOutput* openAl = nullptr;
    std::map<engine::AudioSource*, int> voiceIds;
};

TEST_F(OpenAlOutputTest, AlSourcesFollowTheSourcesAndShareOneBufferPerClip) {
    using State = engine::OpenAlOutput::SourceState;
    auto& second = engine.createObject("Second").addComponent<engine::AudioSource>();
    second.setClip(source->clip());
    source->setLoop(true);
    source->play();
    second.setLoop(true);
    second.play();
    voiceIds = {{source, 1}, {&second, 2}};

    EXPECT_EQ(state(*source), State::Playing);
    EXPECT_EQ(openAl->bufferCount(), 1u);
    source->pause();
    EXPECT_EQ(state(*source), State::Paused);
    source->resume();
    EXPECT_EQ(state(*source), State::Playing);
    source->stop();
    EXPECT_EQ(state(*source), State::Stopped);
    source->play();
    EXPECT_EQ(state(*source), State::Playing);

    engine.destroy(second.sceneObject());
    frames(1);
    EXPECT_EQ(openAl->sourceState(2), std::nullopt);
    EXPECT_EQ(state(*source), State::Playing);
}

} // namespace
} // namespace audiotest
