/*
 * Drives one audio source through play, pause, stop, looping, cloning and destruction, and checks
 * both the position it reports and the samples that reach the output. The fixture advances real
 * time in frames of 0.1 s and mixes into a recording at 1000 samples per second. Its clip is a
 * ramp worth 0.5 * t at clip time t for the 1 s clip, so a recorded value tells which part of the
 * clip sounded. Sound is produced by running frames, so recorded samples can be read only after
 * the frames that cover them.
 */
#include "audio_fixture.h"

#include "engine/core/log.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace audiotest {
namespace {

using AudioSourceTest = AudioTest;

TEST_F(AudioSourceTest, PlayOnAPlayingSourceRestartsItWithoutLayering) {
    source->play();
    frames(3);
    EXPECT_NEAR(source->position(), 0.3, 1e-6);

    // play() rewinds at once, before another frame runs, while the new start reaches the recording
    // with the frame after it.
    source->play();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->position(), 0.0);
    frames(1);

    EXPECT_EQ(recording->starts(), 2);
    // The fourth frame sounds the clip from its start again ...
    EXPECT_NEAR(recordedAt(0.30), 0.0f, 1e-4);
    // The fourth frame covers 0.3 to 0.4 s of the recording, so 0.35 s is 0.05 s into the
    // restarted clip: 0.5 * 0.05 = 0.025. Without the restart it would be 0.175.
    EXPECT_NEAR(recordedAt(0.35), 0.025f, 1e-4);
    // ... and only once: no sample is louder than the clip itself.
    const auto& mixed = recording->mixed();
    EXPECT_LE(*std::max_element(mixed.begin(), mixed.end()), 0.5f);
}

TEST_F(AudioSourceTest, PauseHoldsThePositionAndResumeContinuesFromIt) {
    source->play();
    frames(3);
    source->pause();
    EXPECT_TRUE(source->isPaused());
    EXPECT_FALSE(source->isPlaying());
    frames(5);
    EXPECT_NEAR(source->position(), 0.3, 1e-6); // no advance while paused

    source->resume();
    EXPECT_TRUE(source->isPlaying());
    frames(1);
    EXPECT_NEAR(source->position(), 0.4, 1e-6);

    // Silence while paused, then the clip goes on from 0.3 s, not from its start.
    for (double t : {0.35, 0.55, 0.75}) {
        // The five paused frames still add 100 samples each to the recording, so recording time
        // runs from 0.3 to 0.8 s while clip time stands at 0.3 s.
        EXPECT_EQ(recordedAt(t), 0.0f) << t;
    }
    // Recording time 0.80 s is clip time 0.3 s, hence 0.5 * 0.3 = 0.15.
    EXPECT_NEAR(recordedAt(0.80), 0.15f, 1e-4);
    EXPECT_NEAR(recordedAt(0.85), 0.175f, 1e-4);
}

TEST_F(AudioSourceTest, PauseAndResumeOutOfTurnChangeNothing) {
    source->resume(); // stopped: stays stopped
    EXPECT_FALSE(source->isPlaying());
    source->pause();
    EXPECT_FALSE(source->isPaused());

    source->play();
    frames(2);
    // The position and the start count are both checked, because a resume that wrongly restarted
    // the clip would change them.
    source->resume(); // playing: no restart
    EXPECT_NEAR(source->position(), 0.2, 1e-6);
    EXPECT_EQ(recording->starts(), 1);

    source->pause();
    source->stop();
    EXPECT_FALSE(source->isPaused());
    source->resume(); // a stopped source does not resume
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->position(), 0.0);
}

TEST_F(AudioSourceTest, TheEndOfTheClipStopsOrWrapsByTheLoopFlag) {
    struct Case {
        bool loop;
        int frames;
        bool playing;
        double position;
    };
    // The clip lasts 1 s, or ten frames. Without looping, the tenth frame ends it and the position
    // returns to 0. With looping the position wraps: 12 frames give 1.2 - 1.0 = 0.2, and 25 frames
    // give 2.5 - 2.0 = 0.5.
    const Case cases[] = {
        {false, 9, true, 0.9}, {false, 10, false, 0.0}, {false, 14, false, 0.0},
        {true, 10, true, 0.0}, {true, 12, true, 0.2},   {true, 25, true, 0.5},
    };
    for (const Case& c : cases) {
        // The cases share one source, so each begins from a stop and sets its loop flag before
        // playing.
        source->stop();
        source->setLoop(c.loop);
        source->play();
        frames(c.frames);
        EXPECT_EQ(source->isPlaying(), c.playing) << "loop " << c.loop << ", " << c.frames << " frames";
        EXPECT_NEAR(source->position(), c.position, 1e-5)
            << "loop " << c.loop << ", " << c.frames << " frames";
    }
}

TEST_F(AudioSourceTest, ALoopingSourceSoundsTheClipAgainAfterItsEnd) {
    source->setLoop(true);
    source->play();
    frames(12);
    EXPECT_NEAR(recordedAt(0.95), 0.475f, 1e-4);
    // 1.05 s wraps to clip time 0.05 s, which sounds as 0.025.
    EXPECT_NEAR(recordedAt(1.05), 0.025f, 1e-4);
}

TEST_F(AudioSourceTest, PitchSpeedsThePositionAndVolumeScalesTheSound) {
    source->setPitch(2);
    source->setVolume(0.5f);
    source->play();
    frames(2);
    EXPECT_NEAR(source->position(), 0.4, 1e-6);
    // The first factor is the volume and the second the ramp: recording time 0.05 s at pitch 2 is
    // clip time 0.1 s, where the ramp is 0.05, so 0.025 is heard.
    EXPECT_NEAR(recordedAt(0.05), 0.5f * 0.05f, 1e-4); // clip time 0.1 s at half volume
    EXPECT_NEAR(recordedAt(0.15), 0.5f * 0.15f, 1e-4);
}

TEST_F(AudioSourceTest, SettingsOutsideTheirRangeAreClampedOrRefused) {
    source->setVolume(3);
    EXPECT_EQ(source->volume(), 1.0f);
    source->setVolume(-1);
    EXPECT_EQ(source->volume(), 0.0f);

    // Volume is clamped, but a bad pitch is refused and the earlier value stays. A value other
    // than the usual 1 shows that it was kept and not reset.
    source->setPitch(1.5f);
    // NaN needs its own case because it compares false with everything, so a test for "zero or
    // less" would let it through.
    for (float bad :
         {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        engine::LogCapture log;
        source->setPitch(bad);
        EXPECT_EQ(source->pitch(), 1.5f) << bad;
        EXPECT_EQ(log.count(engine::LogLevel::Error), 1) << bad;
    }
}

TEST_F(AudioSourceTest, PlaysInRealTimeWhileGameTimeStandsStill) {
    // A scale of 0 stops game time, yet three frames must still move the clip by 0.3 s.
    engine.setTimeScale(0);
    source->play();
    frames(3);
    EXPECT_NEAR(source->position(), 0.3, 1e-6);
}

TEST_F(AudioSourceTest, ChangingTheClipStopsTheSource) {
    source->play();
    frames(2);
    source->setClip(rampClip(2.0));
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->position(), 0.0);
    source->play();
    // 1.5 s lies beyond the end of the first clip and before the end of the 2 s one, so a source
    // still using the old length would have stopped.
    frames(15);
    EXPECT_TRUE(source->isPlaying()); // the longer clip is still going
}

TEST_F(AudioSourceTest, PlayWithoutAClipOrWhileDisabledWarnsAndStaysStopped) {
    {
        // Each capture has its own block, so the second warning is looked for apart from the
        // first.
        engine::LogCapture log;
        source->setClip(nullptr);
        source->play();
        EXPECT_FALSE(source->isPlaying());
        EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "no clip"));
    }
    source->setClip(rampClip());
    source->play();
    source->setEnabled(false); // disabling stops
    EXPECT_FALSE(source->isPlaying());
    {
        engine::LogCapture log;
        source->play();
        EXPECT_FALSE(source->isPlaying());
        EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "disabled"));
    }
    // Enabled again before playing; otherwise play() would be refused and the last check would
    // hold whatever setActive did.
    source->setEnabled(true);
    source->play();
    source->sceneObject().setActive(false); // so does an inactive object
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, ACloneKeepsTheSettingsStartsStoppedAndPlaysOnItsOwn) {
    source->setVolume(0.25f);
    source->setPitch(2);
    source->setLoop(true);
    source->play();
    frames(1);

    engine::SceneObject& copyObject = engine.clone(source->sceneObject());
    auto* copy = copyObject.getComponent<engine::AudioSource>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->clip(), source->clip());
    EXPECT_EQ(copy->volume(), 0.25f);
    EXPECT_EQ(copy->pitch(), 2.0f);
    EXPECT_TRUE(copy->loop());
    EXPECT_FALSE(copy->isPlaying());

    copy->play();
    source->stop();
    frames(1);
    EXPECT_TRUE(copy->isPlaying());
    // One frame of 0.1 s at the copied pitch of 2 moves the copy to 0.2 s, counted from the clip's
    // start.
    EXPECT_NEAR(copy->position(), 0.2, 1e-6);
    EXPECT_FALSE(source->isPlaying());
    // The stopped original still counts: a source belongs to the system while it exists, not just
    // while it sounds.
    EXPECT_EQ(audio().sourceCount(), 2u);
}

TEST_F(AudioSourceTest, ADestroyedPlayingSourceLeavesTheSystem) {
    source->play();
    frames(1);
    EXPECT_EQ(audio().sourceCount(), 1u);
    // The fixture's source pointer dangles once the object's memory goes, so the checks after this
    // ask the system alone.
    engine.destroy(source->sceneObject());
    frames(2); // the memory goes at the end of the first frame; nothing may touch it after
    EXPECT_EQ(audio().sourceCount(), 0u);
}

TEST_F(AudioSourceTest, AnOutputChosenWhilePlayingTakesOverFromThePosition) {
    source->play();
    frames(3);
    auto second = std::make_unique<engine::RecordingOutput>(kRate);
    // Taken before the move, since setOutput receives ownership. The fixture's own recording
    // pointer still names the earlier output and can't be used for these checks.
    engine::RecordingOutput* now = second.get();
    audio().setOutput(std::move(second));
    // The playing source is started on the new output inside setOutput, before any frame runs.
    EXPECT_EQ(now->starts(), 1);
    frames(1);
    // The new recording begins empty, so its sample 0 is clip time 0.3 s: 0.5 * 0.3 = 0.15.
    EXPECT_NEAR(now->mixed().at(0), 0.15f, 1e-4); // clip time 0.3 s
}

// Without a device the game's sources still play, loop and end on time: the clip's length
// decides, so its samples need never be made.
TEST(AudioSourceSilent, AClipMadeOnFirstUsePlaysAndEndsWithoutBeingMadeOnASilentOutput) {
    engine::Engine engine;
    engine.system<engine::AudioSystem>().setOutput(std::make_unique<engine::SilentOutput>());
    auto clip =
        engine::AudioClip::madeOnFirstUse("Later", 250, kRate, 1, [] { return std::vector<float>(250); });
    auto& once = engine.createObject("Once").addComponent<engine::AudioSource>();
    auto& looped = engine.createObject("Looped").addComponent<engine::AudioSource>();
    once.setClip(clip);
    looped.setClip(clip);
    looped.setLoop(true);
    once.play();
    looped.play();

    engine.runFrames(2, kFrame);
    EXPECT_TRUE(once.isPlaying());
    engine.runFrames(1, kFrame); // 0.3 s: past the clip's 0.25 s
    EXPECT_FALSE(once.isPlaying());
    EXPECT_TRUE(looped.isPlaying());
    // 250 frames at 1000 per second last 0.25 s, so after 0.3 s the looping source has wrapped to
    // 0.05 s.
    EXPECT_NEAR(looped.position(), 0.05, 1e-6);
    EXPECT_FALSE(clip->samplesMade());
}

} // namespace
} // namespace audiotest
