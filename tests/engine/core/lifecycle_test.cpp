/*
 * Drives an Engine through frames, activation changes, destroys and lookups, and pins down the
 * order and number of the calls it makes. Components and systems append strings to a Journal owned
 * by the test; several tests clear it between steps, so that an exact comparison covers just what
 * the last step caused. A recording component needs its journal pointer before its hooks run,
 * which is why most recorders come from addRecorder. Errors inside hooks are observed through a
 * LogCapture that is opened before the frame that raises them.
 */
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "tests/engine/core/recorder.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace engine;
using enginetest::addRecorder;
using enginetest::countOf;
using enginetest::Journal;
using enginetest::Recorder;

namespace {

// A layer system that writes its phases into the journal.
class PhaseSystem : public EngineSystem {
  public:
    explicit PhaseSystem(Engine&) {}
    // Null until a test sets it, and phases that run before then leave no trace.
    // ASystemMadeDuringAPhaseJoinsSafely relies on this to leave the first frame out of its count.
    Journal* journal = nullptr;
    void onPhysicsStep(float) override { note("world.step"); }
    void onTweenPhase() override { note("tweens"); }
    void onAnimationPhase() override { note("animation"); }
    void note(const char* what) {
        if (journal != nullptr) {
            journal->push_back(what);
        }
    }
};

// Starts a deferred call and a routine at its first frame, so both land in the journal of the next frame.
class CallScheduler : public ComponentOf<CallScheduler> {
  public:
    // Used without a null check, so it must be set before the first frame runs.
    Journal* journal = nullptr;
    void onFirstFrame() override {
        // A delay of 0 falls due in the same frame: the call made here runs after the frame hooks
        // and before the tweens. The routine below waits for the next frame, so its entry comes
        // one frame later.
        callLater("Due", 0.0f);
        startRoutine(waitOneFrame());
    }
    void Due() { journal->push_back("deferred"); }
    Routine waitOneFrame() {
        co_await nextFrame();
        journal->push_back("routine");
    }
    // callLater gets only the text "Due"; this entry ties that text to the method, so the two
    // strings must change together.
    static MethodTable makeMethodTable() { return MethodTable().add("Due", &CallScheduler::Due); }
};

} // namespace

TEST(FrameOrder, PhasesRunInTheDocumentedOrder) {
    Engine engine;
    Journal journal;
    engine.system<PhaseSystem>().journal = &journal;
    auto& object = engine.createObject("a");
    addRecorder(object, journal, "r");
    {
        // The batch holds back the creation hooks until the scope ends, so the scheduler has its
        // journal before the engine calls it.
        Engine::CreationBatch batch(engine);
        object.addComponent<CallScheduler>().journal = &journal;
    }
    EXPECT_EQ(journal, (Journal{"r.create", "r.enable"}));

    journal.clear();
    engine.frame(0.02f); // one physics step; the scheduler starts its call and routine
    // The system's physics step runs although the recorder gets none yet: its first-frame call
    // comes after the physics phase, so r.physics can appear from the second frame on.
    EXPECT_EQ(journal,
              (Journal{"world.step", "r.first", "r.frame", "deferred", "tweens", "animation", "r.late"}))
        << "no physics call before the first-frame call";

    journal.clear();
    engine.frame(0.02f);
    // Component physics calls come before the system's step. Neither r.first nor the deferred call
    // repeats, and the routine resumes in the slot between the frame hooks and the tweens.
    EXPECT_EQ(journal,
              (Journal{"r.physics", "world.step", "r.frame", "routine", "tweens", "animation", "r.late"}));
}

TEST(FrameOrder, FixedStepAndTimeScaleControlPhysicsSteps) {
    struct Case {
        float fixedStep;
        float timeScale;
        float frame;
        int frames;
        int expectedSteps;
    };
    const Case cases[] = {
        {0.02f, 1.0f, 0.02f, 5, 5}, // one step per frame
        {0.02f, 1.0f, 0.01f, 6, 3}, // one step every second frame
        {0.02f, 0.0f, 0.02f, 5, 0}, // stopped game time stops physics
        {0.0f, 1.0f, 0.02f, 5, 0},  // a fixed step of 0 stops physics
        {0.02f, 0.5f, 0.04f, 4, 4}, // half speed: 0.02 of game time per frame
    };
    for (const Case& c : cases) {
        // A new engine for each case keeps leftover time from one row out of the next. Steps
        // follow from frames * frame * timeScale / fixedStep: the second row gives 6 * 0.01 * 1 /
        // 0.02 = 3, the last 4 * 0.04 * 0.5 / 0.02 = 4.
        Engine engine;
        Journal journal;
        engine.system<PhaseSystem>().journal = &journal;
        engine.setFixedStep(c.fixedStep);
        engine.setTimeScale(c.timeScale);
        engine.runFrames(c.frames, c.frame);
        EXPECT_EQ(countOf(journal, "world.step"), c.expectedSteps)
            << "fixed " << c.fixedStep << " scale " << c.timeScale << " frame " << c.frame;
    }
}

TEST(Lifecycle, RunTimeComponentIsCreatedAtOnceAndEnabledOnlyOnAnActiveObject) {
    Engine engine;
    Journal journal;
    auto& shown = engine.createObject("shown");
    auto& recorder = shown.addComponent<Recorder>();
    recorder.journal = &journal; // set after the hooks ran: outside a batch they run at once
    EXPECT_TRUE(journal.empty());

    auto& hidden = engine.createObject("hidden");
    hidden.setActive(false);
    // The batch in addRecorder closes while the object is inactive, so even onCreate is held back
    // until setActive(true).
    addRecorder(hidden, journal, "h");
    EXPECT_TRUE(journal.empty()) << "an inactive object's component waits for its object";
    hidden.setActive(true);
    EXPECT_EQ(journal, (Journal{"h.create", "h.enable"}));

    journal.clear();
    // Creation happens once: hiding and showing again brings only the disable and enable hooks.
    hidden.setActive(false);
    hidden.setActive(true);
    EXPECT_EQ(journal, (Journal{"h.disable", "h.enable"}));
}

TEST(Lifecycle, OnlyEnabledComponentsOnActiveObjectsGetFrameCalls) {
    Engine engine;
    Journal journal;
    auto& parent = engine.createObject("parent");
    auto& child = engine.createObject("child", &parent);
    auto& recorder = addRecorder(child, journal, "c");

    engine.frame(0.01f);
    EXPECT_EQ(countOf(journal, "c.frame"), 1);
    // Only the parent is switched off. The child keeps its own flag, yet counts as inactive in the
    // hierarchy and loses its frame calls.
    parent.setActive(false);
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    engine.frame(0.01f);
    EXPECT_EQ(countOf(journal, "c.frame"), 1);
    parent.setActive(true);
    // With the parent active again, the component's own flag is now the one thing that holds back
    // the frame call.
    recorder.setEnabled(false);
    engine.frame(0.01f);
    EXPECT_EQ(countOf(journal, "c.frame"), 1);
    recorder.setEnabled(true);
    engine.frame(0.01f);
    EXPECT_EQ(countOf(journal, "c.frame"), 2);
    EXPECT_EQ(countOf(journal, "c.first"), 1) << "the first-frame call comes once";
}

TEST(Lifecycle, QuitNotifiesEveryLiveComponentOnce) {
    Engine engine;
    Journal journal;
    addRecorder(engine.createObject("a"), journal, "a");
    auto& hidden = engine.createObject("b");
    addRecorder(hidden, journal, "b");
    // Hidden only after its recorder was created, so b is disabled but still live, and must get
    // its quit call all the same.
    hidden.setActive(false);
    engine.quit();
    engine.quit();
    EXPECT_EQ(countOf(journal, "a.quit"), 1);
    EXPECT_EQ(countOf(journal, "b.quit"), 1);
    EXPECT_TRUE(engine.quitting());
}

TEST(Lifecycle, ExceptionInAHookIsLoggedAndTheFrameGoesOn) {
    struct Thrower : ComponentOf<Thrower> {
        void onFrame() override { throw std::runtime_error("boom"); }
    };
    Engine engine;
    Journal journal;
    auto& object = engine.createObject("bad");
    object.addComponent<Thrower>();
    // Added after Thrower and so called after it in the frame walk; its entry proves that the walk
    // went on past the exception.
    addRecorder(object, journal, "after");
    LogCapture log;
    engine.frame(0.01f);
    EXPECT_TRUE(log.contains(LogLevel::Error, "onFrame: boom"));
    EXPECT_EQ(countOf(journal, "after.frame"), 1);
}

TEST(Handles, DestroyedTargetsAnswerNothing) {
    Engine engine;
    Journal journal;
    auto& object = engine.createObject("doomed");
    auto& child = engine.createObject("child", &object);
    auto& recorder = addRecorder(child, journal, "r");
    Ref<SceneObject> objectRef = object;
    Ref<Recorder> recorderRef = recorder;
    Ref<Transform> transformRef = child.transform();

    // Destroying the parent takes the child with it. The disable and destroy hooks run inside this
    // call, in that order, and the handles are empty before any frame has run.
    engine.destroy(object);
    EXPECT_EQ(journal, (Journal{"r.create", "r.enable", "r.disable", "r.destroy"}));
    EXPECT_FALSE(objectRef);
    EXPECT_FALSE(recorderRef);
    EXPECT_FALSE(transformRef);
    EXPECT_EQ(recorderRef.tryGet(), nullptr);
    // The two ways through an empty handle differ: tryGet returns nullptr for the caller to test,
    // while the arrow throws.
    EXPECT_THROW(recorderRef->Ping(), MissingObjectError);
    EXPECT_EQ(engine.findObject("doomed"), nullptr);
    EXPECT_TRUE(engine.each<Recorder>().empty());

    engine.frame(0.01f); // memory goes at the end of the frame; handles stay empty
    EXPECT_FALSE(recorderRef);
    EXPECT_EQ(countOf(journal, "r.frame"), 0);
}

TEST(Handles, UsingAnEmptyHandleInsideAHookIsLoggedAsMissing) {
    struct User : ComponentOf<User> {
        Ref<SceneObject> target;
        // The arrow throws MissingObjectError once the target is gone; the engine catches it at
        // the hook and logs its text.
        void onFrame() override { target->setActive(true); }
    };
    Engine engine;
    auto& target = engine.createObject("target");
    engine.createObject("user").addComponent<User>().target = target;
    engine.destroy(target);
    LogCapture log;
    engine.frame(0.01f);
    EXPECT_TRUE(log.contains(LogLevel::Error, "has been destroyed"));
}

TEST(Handles, DestroyingAComponentKeepsItsObject) {
    Engine engine;
    Journal journal;
    auto& object = engine.createObject("keeper");
    auto& recorder = addRecorder(object, journal, "r");
    engine.destroy(recorder);
    // The lookup stops finding the component at once, without waiting for the end of the frame.
    EXPECT_EQ(object.getComponent<Recorder>(), nullptr);
    engine.frame(0.01f);
    EXPECT_TRUE(object.isAlive());
    EXPECT_TRUE(object.components().empty());
}

TEST(Find, ActiveComponentsInCreationOrder) {
    Engine engine;
    Journal journal;
    auto& first = engine.createObject("first");
    auto& second = engine.createObject("second");
    auto& firstChild = engine.createObject("firstChild", &first);
    // The recorders are added in another order than their objects were made, so the expected list
    // shows that each() follows the creation of components, not of objects or the hierarchy.
    addRecorder(second, journal, "second");
    addRecorder(firstChild, journal, "firstChild");
    addRecorder(first, journal, "first");
    auto& hidden = engine.createObject("hidden", &second);
    addRecorder(hidden, journal, "hidden");
    hidden.setActive(false);

    std::vector<std::string> labels;
    for (Recorder* r : engine.each<Recorder>()) {
        labels.push_back(r->label);
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"second", "firstChild", "first"}));
    EXPECT_EQ(engine.first<Recorder>()->label, "second");
    EXPECT_EQ(engine.findObject("firstChild"), &firstChild);
    EXPECT_EQ(engine.findObject("hidden"), nullptr);
    EXPECT_EQ(first.findChild("firstChild"), &firstChild);
    // Searches through children and parents begin with the object itself, so second and firstChild
    // each find their own recorder first.
    EXPECT_EQ(second.getComponentInChildren<Recorder>()->label, "second");
    // Passing true takes in inactive objects: second's own recorder and the hidden child's make 2.
    EXPECT_EQ(second.getComponentsInChildren<Recorder>(true).size(), 2u);
    EXPECT_EQ(firstChild.getComponentInParent<Recorder>()->label, "firstChild");
}

TEST(Templates, AreDormantUntilCopied) {
    Engine engine;
    Journal journal;
    auto& red = engine.createTemplate("Confettis", "Red");
    addRecorder(red, journal, "red");
    auto& blue = engine.createTemplate("Confettis", "Blue");
    addRecorder(blue, journal, "blue");
    engine.createTemplate("Other", "Green");
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(engine.each<Recorder>().empty());

    // Selects by the first argument of createTemplate and keeps creation order, so Green from the
    // other group is absent.
    auto loaded = engine.loadTemplates("Confettis");
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[0]->name(), "Red");
    EXPECT_EQ(loaded[1]->name(), "Blue");

    // The copy must carry over the journal pointer and label before its hooks run, or blue.create
    // could not be recorded.
    auto& copy = engine.clone(*loaded[1], Vec3{1, 2, 3}, Quat::identity());
    EXPECT_FALSE(copy.isTemplate());
    EXPECT_EQ(journal, (Journal{"blue.create", "blue.enable"}));
    EXPECT_EQ(copy.transform().position(), (Vec3{1, 2, 3}));
    engine.frame(0.01f);
    EXPECT_EQ(countOf(journal, "red.frame"), 0);
    EXPECT_EQ(countOf(journal, "blue.frame"), 1);
}

TEST(Find, SiblingOrderCanBeChanged) {
    Engine engine;
    auto& parent = engine.createObject("parent");
    auto& a = engine.createObject("a", &parent);
    auto& b = engine.createObject("b", &parent);
    auto& c = engine.createObject("c", &parent);
    a.setAsLastSibling();
    EXPECT_EQ(parent.children(), (std::vector<SceneObject*>{&b, &c, &a}));
    // The index counts from 0 in the resulting order: b, c, a becomes b, a, c.
    a.setSiblingIndex(1);
    EXPECT_EQ(parent.children(), (std::vector<SceneObject*>{&b, &a, &c}));
    c.setAsFirstSibling();
    EXPECT_EQ(parent.children(), (std::vector<SceneObject*>{&c, &b, &a}));
    EXPECT_EQ(a.transform().siblingIndex(), 2);
}

namespace {
class LateSystem : public EngineSystem {
  public:
    explicit LateSystem(Engine&) {}
    int tweens = 0;
    void onTweenPhase() override { ++tweens; }
};
// Makes another system during its own phase, as a component made in a callback would.
class SpawningSystem : public EngineSystem {
  public:
    explicit SpawningSystem(Engine& engine) : engine_(engine) {}
    void onTweenPhase() override {
        // Asking again for the same type must give the system that exists already; a second
        // PhaseSystem would double the entries.
        for (int i = 0; i < 3; ++i) {
            (void)engine_.system<PhaseSystem>(); // grows the list while it is walked
        }
        engine_.system<LateSystem>();
    }

  private:
    Engine& engine_;
};
} // namespace

TEST(FrameOrder, ASystemMadeDuringAPhaseJoinsSafely) {
    Engine engine;
    Journal journal;
    engine.system<SpawningSystem>();
    engine.frame(0.01f);
    // The system exists because the first frame made it. Attaching the journal only now limits the
    // count to the second frame.
    engine.findSystem<PhaseSystem>()->journal = &journal;
    engine.frame(0.01f);
    EXPECT_EQ(countOf(journal, "tweens"), 1);
    // At least 1, not exactly 2, leaves open whether a system made during a phase already takes
    // part in that same phase.
    EXPECT_GE(engine.findSystem<LateSystem>()->tweens, 1);
}

TEST(FrameOrder, AStepThatStopsPhysicsEndsTheCatchUp) {
    struct Stopper : ComponentOf<Stopper> {
        int steps = 0;
        void onPhysicsStep() override {
            ++steps;
            // The engine has to look at the fixed step again after every step; a number of steps
            // settled before the loop would leave steps at 5.
            engine().setFixedStep(0); // as a tutorial pause does from a trigger
        }
    };
    Engine engine;
    auto& stopper = engine.createObject("stopper").addComponent<Stopper>();
    engine.frame(0.01f); // first-frame call; no step of its own yet
    engine.frame(0.1f);  // five steps due, the first stops physics
    EXPECT_EQ(stopper.steps, 1);
}
