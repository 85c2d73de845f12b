/*
 * Checks deferred calls, routines and the two clocks by driving an engine with frames of a fixed
 * length, so that each due time falls on a known frame. Deferred calls and routines started by
 * name leave entries in the shared journal, prefixed with the recorder's "r."; the Waiter's own
 * routines write to its log. A test schedules work, runs frames and then compares these records
 * with what should have run by that time. Nothing depends on the wall clock.
 */
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "tests/engine/core/recorder.h"

#include <gtest/gtest.h>

using namespace engine;
using enginetest::addRecorder;
using enginetest::countOf;
using enginetest::Journal;
using enginetest::Recorder;

namespace {

class Waiter : public ComponentOf<Waiter> {
  public:
    std::vector<std::string> log;
    // These routines write to a member after they resume, so the component has to be alive
    // whenever one of them continues.
    Routine gameWait(double seconds) {
        co_await gameSeconds(seconds);
        log.push_back("game");
    }
    Routine realWait(double seconds) {
        co_await realSeconds(seconds);
        log.push_back("real");
    }
    Routine steps() {
        log.push_back("step0");
        co_await nextFrame();
        log.push_back("step1");
        co_await gameSeconds(0.05);
        log.push_back("step2");
    }
    Routine fails() {
        co_await nextFrame();
        throw std::runtime_error("routine broke");
    }
};

// The order of the members matters: the recorder's initialiser creates the object "timed" and
// needs the engine and the journal, and the waiter's initialiser then finds that object by name.
struct TimingTest : ::testing::Test {
    Engine engine;
    Journal journal;
    Recorder& recorder = addRecorder(engine.createObject("timed"), journal, "r");
    Waiter& waiter = engine.findObject("timed")->addComponent<Waiter>();
};

} // namespace

TEST_F(TimingTest, DeferredCallRunsWhenItsGameTimeIsDue) {
    recorder.callLater("Ping", 0.1f);
    EXPECT_TRUE(recorder.isCallPending("Ping"));
    engine.runFrames(4, 0.02f); // 0.08 s
    EXPECT_EQ(countOf(journal, "r.Ping"), 0);
    engine.runFrames(1, 0.02f); // 0.10 s
    EXPECT_EQ(countOf(journal, "r.Ping"), 1);
    EXPECT_FALSE(recorder.isCallPending("Ping"));
}

TEST_F(TimingTest, StoppedGameTimeHoldsDeferredCallsAndGameWaitsButNotRealWaits) {
    recorder.callLater("Ping", 0.05f);
    waiter.startRoutine(waiter.gameWait(0.05));
    waiter.startRoutine(waiter.realWait(0.05));
    // At scale 0 the ten frames add 0.2 s of real time and no game time, so of the three 0.05 s
    // delays just the real one ends. The next three frames add 0.06 s of game time and release the
    // other two.
    engine.setTimeScale(0);
    engine.runFrames(10, 0.02f);
    EXPECT_EQ(countOf(journal, "r.Ping"), 0);
    EXPECT_EQ(waiter.log, (std::vector<std::string>{"real"}));
    EXPECT_DOUBLE_EQ(engine.time().gameTime, 0.0);

    engine.setTimeScale(1);
    engine.runFrames(3, 0.02f);
    EXPECT_EQ(countOf(journal, "r.Ping"), 1);
    EXPECT_EQ(waiter.log, (std::vector<std::string>{"real", "game"}));
}

TEST_F(TimingTest, CancelByNameDropsEveryPendingCallOfThatNameOnly) {
    recorder.callLater("Ping", 0.02f);
    recorder.callLater("Ping", 0.04f);
    // The argument becomes part of the journal entry, here "r.Count7", which is how calls of one
    // operation are told apart.
    recorder.callLater("Count", 0.02f, 7);
    recorder.cancelCalls("Ping");
    EXPECT_FALSE(recorder.isCallPending("Ping"));
    EXPECT_TRUE(recorder.isCallPending("Count"));
    engine.runFrames(5, 0.02f);
    EXPECT_EQ(countOf(journal, "r.Ping"), 0);
    EXPECT_EQ(countOf(journal, "r.Count7"), 1);
}

TEST_F(TimingTest, DeferredCallsRunInDueOrderAndNotAfterTheirTargetIsDestroyed) {
    // The later call is queued first, so running the calls in the order they were queued would put
    // Count2 ahead and fail.
    recorder.callLater("Count", 0.06f, 2);
    recorder.callLater("Count", 0.02f, 1);
    engine.runFrames(4, 0.02f);
    EXPECT_EQ(countOf(journal, "r.Count1"), 1);
    EXPECT_EQ(countOf(journal, "r.Count2"), 1);
    auto order = std::find(journal.begin(), journal.end(), "r.Count1") <
                 std::find(journal.begin(), journal.end(), "r.Count2");
    EXPECT_TRUE(order);

    recorder.callLater("Ping", 0.02f);
    // The recorder must not be used after this. The journal belongs to the fixture and can still
    // be read.
    engine.destroy(recorder);
    engine.runFrames(3, 0.02f);
    EXPECT_EQ(countOf(journal, "r.Ping"), 0);
}

TEST_F(TimingTest, UnknownOperationIsLoggedAndNothingIsScheduled) {
    LogCapture log;
    recorder.callLater("NoSuchThing", 0.0f);
    EXPECT_TRUE(log.contains(LogLevel::Error, "NoSuchThing"));
    EXPECT_EQ(engine.scheduler().pendingCallCount(), 0u);
}

TEST_F(TimingTest, RoutineRunsToItsFirstWaitAtOnceThenResumesOnLaterFrames) {
    waiter.startRoutine(waiter.steps());
    EXPECT_EQ(waiter.log, (std::vector<std::string>{"step0"}));
    engine.frame(0.02f);
    EXPECT_EQ(waiter.log, (std::vector<std::string>{"step0", "step1"}));
    // These frames end at 0.04 s and 0.06 s, while the wait that began at 0.02 s is due at 0.07 s.
    engine.frame(0.02f);
    engine.frame(0.02f);
    EXPECT_EQ(waiter.log.size(), 2u);
    engine.frame(0.02f); // 0.06 s after the wait began at 0.02 s
    EXPECT_EQ(waiter.log, (std::vector<std::string>{"step0", "step1", "step2"}));
    EXPECT_EQ(engine.scheduler().runningRoutineCount(), 0u);
}

TEST_F(TimingTest, SeveralRoutinesRunAtOnceAndEndWithTheirObject) {
    waiter.startRoutine(waiter.gameWait(0.04));
    waiter.startRoutine(waiter.gameWait(0.04));
    EXPECT_EQ(engine.scheduler().runningRoutineCount(), 2u);
    engine.runFrames(2, 0.02f);
    EXPECT_EQ(waiter.log.size(), 2u);

    waiter.startRoutine(waiter.gameWait(0.04));
    // Destroys the waiter along with its object in the middle of a wait, so from here the test
    // asks the scheduler and leaves the waiter alone.
    engine.destroy(*engine.findObject("timed"));
    engine.runFrames(5, 0.02f);
    EXPECT_EQ(engine.scheduler().runningRoutineCount(), 0u);
}

TEST_F(TimingTest, RoutineStartedByNameRunsAsARoutine) {
    EXPECT_TRUE(recorder.call("Waits", 0.04f));
    EXPECT_EQ(countOf(journal, "r.waits-start"), 1);
    engine.runFrames(2, 0.02f);
    EXPECT_EQ(countOf(journal, "r.waits-end"), 1);
}

TEST_F(TimingTest, ExceptionInARoutineIsLoggedAndEndsOnlyThatRoutine) {
    LogCapture log;
    // The throw comes after a nextFrame(), so it happens inside runFrames() and not in
    // startRoutine(). The second routine, due at 0.04 s, shows that the frames go on.
    waiter.startRoutine(waiter.fails());
    waiter.startRoutine(waiter.gameWait(0.04));
    engine.runFrames(3, 0.02f);
    EXPECT_TRUE(log.contains(LogLevel::Error, "routine broke"));
    EXPECT_EQ(waiter.log, (std::vector<std::string>{"game"}));
}

TEST(Time, ClocksAdvanceByScaledAndRealDurations) {
    Engine engine;
    engine.setTimeScale(0.5f);
    engine.runFrames(10, 0.1f);
    // Ten frames of 0.1 s are 1.0 s of real time and, at half speed, 0.5 s of game time.
    EXPECT_NEAR(engine.time().gameTime, 0.5, 1e-6);
    EXPECT_NEAR(engine.time().realTime, 1.0, 1e-6);
    EXPECT_FLOAT_EQ(engine.time().deltaTime, 0.05f);
    EXPECT_FLOAT_EQ(engine.time().realDeltaTime, 0.1f);
    EXPECT_EQ(engine.time().frameCount, 10u);
    engine.setTimeScale(1);
    engine.runFor(2.0, 1.0f / 60);
    // 0.5 s from before plus 2.0 s at full speed. The tolerance is one frame, as the duration is
    // made up of whole frames.
    EXPECT_NEAR(engine.time().gameTime, 2.5, 1.0 / 60);
}
