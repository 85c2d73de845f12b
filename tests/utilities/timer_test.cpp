// The elapsed-time label: paused after creation, counting scaled game time while running, shown
// as minutes and seconds within the hour.
#include "engine/core/engine.h"
#include "engine/ui/label.h"
#include "utilities/timer.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace {

using ORLAMO::Timer;

class TimerTest : public testing::Test {
  protected:
    // The label goes on the same object as the timer and starts with "ready", so a test can tell
    // whether the timer has written to it yet.
    void SetUp() override {
        engine::SceneObject& object = engine.createObject("Clock");
        label = &object.addComponent<engine::Label>();
        label->setText("ready");
        timer = &object.addComponent<Timer>();
    }

    engine::Engine engine;
    engine::Label* label = nullptr;
    Timer* timer = nullptr;
};

// Fractions are cut off, not rounded, and whole hours are dropped: 59.9 s gives "00 : 59", 30 +
// 35.5 = 65.5 s gives "01 : 05", and 3600 + 600 + 7 = 4207 s leaves 607 s past the hour, shown as
// "10 : 07".
TEST_F(TimerTest, ShowsMinutesAndSecondsWithinTheHour) {
    struct Case {
        std::initializer_list<float> frames;
        const char* shown;
    };
    for (const Case& c :
         {Case{{59.9f}, "00 : 59"}, Case{{60.0f}, "01 : 00"}, Case{{30, 35.5f}, "01 : 05"},
          Case{{3599.5f}, "59 : 59"}, Case{{3600}, "00 : 00"}, Case{{3600, 600, 7}, "10 : 07"}}) {
        // A new engine per case starts the count from zero; the fixture's own clock stays paused
        // and takes no part.
        engine::Engine fresh;
        engine::SceneObject& object = fresh.createObject("Clock");
        auto& shown = object.addComponent<engine::Label>();
        auto& clock = object.addComponent<Timer>();
        clock.ResumeTimer();
        for (float frame : c.frames) {
            fresh.frame(frame);
        }
        EXPECT_EQ(shown.text(), c.shown) << c.shown;
    }
}

// The count goes 3.5, 3.75, 4.25. The frame that reaches 3.75 matters: the whole second is still
// 3, so a timer that rewrote its label only when the second changed would leave "stray" standing.
TEST_F(TimerTest, ALabelWrittenFromOutsideShowsTheTimeAgainAtTheNextFrame) {
    timer->ResumeTimer();
    engine.frame(3.25f);
    engine.frame(0.25f);
    EXPECT_EQ(label->text(), "00 : 03");
    label->setText("stray");
    engine.frame(0.25f); // still the same whole second
    EXPECT_EQ(label->text(), "00 : 03");
    engine.frame(0.5f);
    EXPECT_EQ(label->text(), "00 : 04");
}

// Only 12 + 50 = 62 s are counted; the frames of 5 and 100 fall in pauses. At scale 0 the 30 s
// frame adds nothing, and at 0.5 the 4 s frame adds 2, giving 64.
TEST_F(TimerTest, CountsOnlyRunningFramesOfGameTime) {
    engine.frame(5);
    EXPECT_FALSE(timer->running()) << "a new timer is paused";
    EXPECT_EQ(label->text(), "ready") << "a paused timer leaves its label alone";

    timer->ResumeTimer();
    engine.frame(12);
    timer->PauseTimer();
    engine.frame(100);
    EXPECT_EQ(label->text(), "00 : 12");
    timer->ResumeTimer();
    engine.frame(50);
    EXPECT_EQ(label->text(), "01 : 02") << "resuming continues from the same count";

    engine.setTimeScale(0);
    engine.frame(30);
    EXPECT_FLOAT_EQ(timer->elapsedSeconds(), 62) << "a stopped game clock stops the count";
    engine.setTimeScale(0.5f);
    engine.frame(4);
    EXPECT_FLOAT_EQ(timer->elapsedSeconds(), 64);
}

// The root count would rise to 2 if the lookup had made an object of its own.
TEST_F(TimerTest, APausedTimerIsTheInstance) {
    EXPECT_EQ(Timer::Instance().tryGet(), timer);
    EXPECT_EQ(engine.roots().size(), 1u) << "no second timer was made";
}

TEST_F(TimerTest, IsCalledByNameAndWorksWithoutALabel) {
    engine::SceneObject& bare = engine.createObject("Bare");
    auto& unlabelled = bare.addComponent<Timer>();
    // The call goes through the method table with an empty argument list, so the name must be
    // registered there exactly as spelled.
    unlabelled.componentClass().findMethod("ResumeTimer")->invoke(unlabelled, {});
    engine.frame(3);
    EXPECT_FLOAT_EQ(unlabelled.elapsedSeconds(), 3);
    unlabelled.componentClass().findMethod("PauseTimer")->invoke(unlabelled, {});
    EXPECT_FALSE(unlabelled.running());
}

} // namespace
