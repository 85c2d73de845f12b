// The registry of live components (lookups by concrete class and base class, what a walk sees while
// components come and go, the single-instance creation step), the assertion macro, and the per-hook lists of
// the frame walks.

#include "engine/core/assert.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using engine::Component;
using engine::ComponentOf;
using engine::Engine;
using engine::SceneObject;

class Shiny {
  public:
    virtual ~Shiny() = default;
    virtual std::string shine() const = 0;
};

class Part : public ComponentOf<Part> {
  public:
    std::string label;
};

// A subclass: found as a Part and as itself. Its other base comes first, so that its Part sits
// away from its start and a lookup must move the pointer as a cast does.
class ShinyPart : public Shiny, public ComponentOf<ShinyPart, Part> {
  public:
    std::string shine() const override { return "*" + label; }
};

class Other : public ComponentOf<Other> {};

template <typename T> std::vector<std::string> labels(const Engine& engine) {
    std::vector<std::string> found;
    for (T* part : engine.each<T>()) {
        found.push_back(part->label);
    }
    return found;
}

Part& addPart(SceneObject& object, std::string label) {
    Part& part = object.addComponent<Part>();
    part.label = std::move(label);
    return part;
}

ShinyPart& addShiny(SceneObject& object, std::string label) {
    ShinyPart& part = object.addComponent<ShinyPart>();
    part.label = std::move(label);
    return part;
}

TEST(Registry, FindsByClassAndBaseWhetherAskedBeforeOrAfterCreation) {
    Engine engine;
    SceneObject& object = engine.createObject("a");
    addPart(object, "p1");
    EXPECT_TRUE(engine.each<ShinyPart>().empty()); // the list for ShinyPart exists before any is made
    addShiny(object, "s1");
    addPart(engine.createObject("b"), "p2");
    object.addComponent<Other>();

    EXPECT_EQ(labels<Part>(engine), (std::vector<std::string>{"p1", "s1", "p2"}));
    EXPECT_EQ(labels<ShinyPart>(engine), (std::vector<std::string>{"s1"}));
    std::vector<std::string> shines;
    for (ShinyPart* shiny : engine.each<ShinyPart>()) {
        shines.push_back(shiny->shine());
    }
    EXPECT_EQ(shines, (std::vector<std::string>{"*s1"}));

    addShiny(object, "s2"); // joins the lists that exist already
    EXPECT_EQ(labels<Part>(engine), (std::vector<std::string>{"p1", "s1", "p2", "s2"}));
    EXPECT_EQ(engine.each<ShinyPart>().size(), 2u);
    EXPECT_EQ(engine.each<Other>().size(), 1u);
    EXPECT_EQ(engine.each<Component>().size(), 5u);
}

// An object's own lookups walk the class records; their answers must be those of a real cast, a
// base away from the component's start included.
TEST(Registry, ObjectLookupsAnswerAsACastDoesForEveryObjectOfAClass) {
    Engine engine;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        SceneObject& object = engine.createObject("object");
        Part& part = object.addComponent<Part>();
        ShinyPart& shiny = object.addComponent<ShinyPart>();
        shiny.label = std::to_string(i);
        Component* asComponent = &shiny;
        EXPECT_EQ(object.getComponent<ShinyPart>(), dynamic_cast<ShinyPart*>(asComponent));
        EXPECT_EQ(object.getComponent<ShinyPart>()->shine(), "*" + std::to_string(i));
        EXPECT_EQ(object.getComponents<Part>(), (std::vector<Part*>{&part, &shiny}));
        EXPECT_EQ(object.getComponent<ShinyPart>(), &shiny);
        EXPECT_EQ(object.getComponent<Other>(), nullptr);
        SceneObject& child = engine.createObject("child");
        child.setParent(&object, false);
        EXPECT_EQ(child.getComponentInParent<ShinyPart>(), &shiny);
        EXPECT_EQ(object.getComponentInChildren<Other>(), nullptr);
    }
}

TEST(Registry, HidesDisabledInactiveAndDestroyedComponentsAndTemplates) {
    Engine engine;
    SceneObject& parent = engine.createObject("parent");
    SceneObject& child = engine.createObject("child", &parent);
    Part& disabled = addPart(engine.createObject("d"), "disabled");
    addPart(child, "child");
    Part& destroyed = addPart(engine.createObject("x"), "destroyed");
    addPart(engine.createTemplate("Parts", "template"), "template");
    addPart(engine.createObject("shown"), "shown");

    disabled.setEnabled(false);
    parent.setActive(false);
    engine.destroy(destroyed);
    EXPECT_EQ(labels<Part>(engine), (std::vector<std::string>{"shown"}));
    EXPECT_EQ(engine.first<Part>()->label, "shown");

    parent.setActive(true);
    disabled.setEnabled(true);
    engine.frame(0.01f); // the destroyed one's memory goes here
    EXPECT_EQ(labels<Part>(engine), (std::vector<std::string>{"disabled", "child", "shown"}));
}

// Makes a part while it is walked, and destroys one that the walk has not reached yet.
class Meddler : public ComponentOf<Meddler, Part> {};

TEST(Registry, AWalkSkipsWhatIsDestroyedDuringItAndLeavesWhatIsMadeForTheNext) {
    Engine engine;
    SceneObject& object = engine.createObject("a");
    addPart(object, "first");
    Part& doomed = addPart(object, "doomed");
    addPart(object, "last");

    std::vector<std::string> seen;
    for (Part* part : engine.each<Part>()) {
        seen.push_back(part->label);
        if (part->label == "first") {
            engine.destroy(doomed);
            addPart(object, "made during the walk");
        }
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "last"}));
    EXPECT_EQ(labels<Part>(engine), (std::vector<std::string>{"first", "last", "made during the walk"}));
}

TEST(Registry, AComponentAwakenedNowInsideABatchIsCreatedBeforeTheBatchCloses) {
    struct Counting : ComponentOf<Counting> {
        int created = 0;
        void onCreate() override { ++created; }
    };
    Engine engine;
    Engine::CreationBatch batch(engine);
    Counting& waiting = engine.createObject("waits").addComponent<Counting>();
    Counting& now = engine.createObject("now").addComponent<Counting>();
    engine.awakenNow(now);
    EXPECT_EQ(now.created, 1);
    EXPECT_EQ(waiting.created, 0);
    engine.awakenNow(now); // once only
    EXPECT_EQ(now.created, 1);
}

#ifndef NDEBUG
TEST(AssertionDeathTest, AProgrammerErrorStopsWithItsMessageConditionFileAndLine) {
    const int parts = 2;
    EXPECT_DEATH(ENGINE_ASSERT(parts == 3, "three parts expected"),
                 "assertion failed: three parts expected \\(parts == 3\\) at .*registry_test.cpp:[0-9]+");
    ENGINE_ASSERT(parts == 2, "a true condition passes");
}
#endif

} // namespace

namespace {

using engine::FrameHookLists;

class Ticking : public ComponentOf<Ticking> {
  public:
    int frames = 0;
    void onFrame() override { ++frames; }
};
class Quiet : public ComponentOf<Quiet> {};

// Calls the base hooks in its overrides, as many components do.
class CallsBase : public ComponentOf<CallsBase> {
  public:
    int frames = 0;
    int lateFrames = 0;
    void onFrame() override {
        Component::onFrame();
        ++frames;
    }
    void onLateFrame() override {
        ++lateFrames;
        Component::onLateFrame();
    }
};
// Overrides nothing itself, but its base does.
class TickingKind : public ComponentOf<TickingKind, Ticking> {};

TEST(FrameHookLists, AComponentIsWalkedEveryFrameForTheHooksItsClassOverridesAndNoOthers) {
    Engine engine;
    SceneObject& object = engine.createObject("a");
    FrameHookLists lists;
    Ticking& ticking = object.addComponent<Ticking>();
    Quiet& quiet = object.addComponent<Quiet>();
    CallsBase& callsBase = object.addComponent<CallsBase>();
    TickingKind& kind = object.addComponent<TickingKind>();
    for (Component* c : std::initializer_list<Component*>{&ticking, &quiet, &callsBase, &kind}) {
        lists.add(*c);
    }

    std::vector<Component*> called;
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        called.clear();
        lists.walk(FrameHookLists::Frame, [&](Component& c) {
            called.push_back(&c);
            c.onFrame();
        });
        EXPECT_EQ(called, (std::vector<Component*>{&ticking, &callsBase, &kind}));
        called.clear();
        lists.walk(FrameHookLists::LateFrame, [&](Component& c) {
            called.push_back(&c);
            c.onLateFrame();
        });
        EXPECT_EQ(called, (std::vector<Component*>{&callsBase}));
        called.clear();
        lists.walk(FrameHookLists::PhysicsStep, [&](Component& c) { called.push_back(&c); });
        EXPECT_TRUE(called.empty());
    }
    EXPECT_EQ(ticking.frames, 3);
    EXPECT_EQ(callsBase.frames, 3) << "calling the base hook keeps the component in the walk";
    EXPECT_EQ(callsBase.lateFrames, 3);
    EXPECT_EQ(kind.frames, 3);

    engine.destroy(ticking);
    called.clear();
    lists.walk(FrameHookLists::Frame, [&](Component& c) { called.push_back(&c); });
    EXPECT_EQ(called, (std::vector<Component*>{&callsBase, &kind}));
    lists.removeDestroyed();
    EXPECT_EQ(lists.memberCount(FrameHookLists::Frame), 2u);
}

TEST(FrameHookLists, AClassRecordTellsTheHooksItsClassOverrides) {
    struct Case {
        const char* what;
        const engine::ComponentClass& record;
        unsigned char hooks;
    };
    const std::vector<Case> cases = {
        {"Component itself", Component::classRecord(), 0},
        {"none", Quiet::classRecord(), 0},
        {"onFrame", Ticking::classRecord(), engine::kOnFrameBit},
        {"through its base", TickingKind::classRecord(), engine::kOnFrameBit},
        {"calling the base", CallsBase::classRecord(), engine::kOnFrameBit | engine::kOnLateFrameBit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.record.frameHooks(), c.hooks);
    }
    EXPECT_EQ(TickingKind::classRecord().parent(), &Ticking::classRecord());
    EXPECT_EQ(Ticking::classRecord().parent(), &Component::classRecord());
    EXPECT_EQ(Component::classRecord().number(), 0u);
    EXPECT_NE(Ticking::classRecord().number(), TickingKind::classRecord().number());
    EXPECT_EQ(TickingKind::classRecord().name(), "(anonymous namespace)::TickingKind");
}

// Dormant components are not walked at all: only those enabled on active objects are members,
// in creation order, whatever order they were enabled in.
TEST(FrameHookLists, HoldOnlyEnabledComponentsOnActiveObjectsInCreationOrder) {
    Engine engine;
    SceneObject& shown = engine.createObject("shown");
    SceneObject& hidden = engine.createObject("hidden");
    hidden.setActive(false);
    Ticking& early = hidden.addComponent<Ticking>();
    Ticking& middle = shown.addComponent<Ticking>();
    Ticking& late = shown.addComponent<Ticking>();
    late.setEnabled(false);
    for (int i = 0; i < 200; ++i) {
        hidden.addComponent<Ticking>(); // a dormant course's worth
    }
    engine.frame(0.02f);
    EXPECT_EQ(middle.frames, 1);
    EXPECT_EQ(early.frames + late.frames, 0);
    EXPECT_EQ(engine.frameHookMembers(FrameHookLists::Frame), 1u);

    late.setEnabled(true);
    hidden.setActive(true); // early joins after late, but runs before it
    engine.frame(0.02f);
    EXPECT_EQ(early.frames, 1);
    EXPECT_EQ(middle.frames, 2);
    EXPECT_EQ(late.frames, 1);
    EXPECT_EQ(engine.frameHookMembers(FrameHookLists::Frame), 203u);
    hidden.setActive(false);
    late.setEnabled(false);
    engine.frame(0.02f);
    EXPECT_EQ(early.frames, 1);
    EXPECT_EQ(middle.frames, 3);
    EXPECT_EQ(late.frames, 1);
    EXPECT_EQ(engine.frameHookMembers(FrameHookLists::Frame), 1u);
}

// What one member's call does to the others during the same walk.
class Switcher : public ComponentOf<Switcher> {
  public:
    std::function<void()> action;
    std::vector<std::string>* calls = nullptr;
    void onFrame() override {
        calls->push_back(name());
        if (action) {
            std::exchange(action, nullptr)();
        }
    }
};

// Members that leave keep their places for a while; whatever the list holds, a walk calls each
// member once, in creation order, and never one that left.
TEST(FrameHookLists, MembersThatLeaveAndComeBackAreWalkedOnceInCreationOrder) {
    Engine engine;
    std::vector<std::string> calls;
    std::vector<Switcher*> members;
    for (int i = 0; i < 40; ++i) {
        Switcher& made = engine.createObject(std::to_string(i)).addComponent<Switcher>();
        made.calls = &calls;
        members.push_back(&made);
    }
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        // Round by round a sixth leaves and the sixth that left before comes back, most of them
        // to the places they kept; every third round or so the list tidies itself.
        std::vector<std::string> expected;
        for (int i = 0; i < 40; ++i) {
            const bool stays = i % 6 != round % 6;
            members[static_cast<size_t>(i)]->setEnabled(stays);
            if (stays) {
                expected.push_back(std::to_string(i));
            }
        }
        calls.clear();
        engine.frame(0.02f);
        EXPECT_EQ(calls, expected);
        EXPECT_EQ(engine.frameHookMembers(FrameHookLists::Frame), expected.size());
    }
}

TEST(FrameHookLists, AWalkReachesWhatIsEnabledAheadOfItAndSkipsWhatLeavesOrIsMadeDuringIt) {
    struct Case {
        const char* what;
        std::function<void(Engine&, std::vector<Switcher*>&, std::vector<std::string>&)> act; // by "b"
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"a later one enabled",
         [](Engine&, auto& s, auto&) { s[3]->setEnabled(true); },
         {"a", "b", "c", "d"}},
        {"an earlier one enabled",
         [](Engine&, auto& s, auto&) { s[0]->setEnabled(false), s[0]->setEnabled(true); },
         {"a", "b", "c"}},
        {"the next one disabled", [](Engine&, auto& s, auto&) { s[2]->setEnabled(false); }, {"a", "b"}},
        {"itself disabled", [](Engine&, auto& s, auto&) { s[1]->setEnabled(false); }, {"a", "b", "c"}},
        {"an earlier one destroyed", [](Engine& e, auto& s, auto&) { e.destroy(*s[0]); }, {"a", "b", "c"}},
        {"one made",
         [](Engine& e, auto&, auto& calls) {
             Switcher& made = e.createObject("e").addComponent<Switcher>();
             made.calls = &calls;
         },
         {"a", "b", "c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine engine;
        std::vector<std::string> calls;
        std::vector<Switcher*> members;
        for (const char* name : {"a", "b", "c", "d"}) {
            Switcher& made = engine.createObject(name).addComponent<Switcher>();
            made.calls = &calls;
            members.push_back(&made);
        }
        members[3]->setEnabled(false);
        members[1]->action = [&] { c.act(engine, members, calls); };
        engine.frame(0.02f);
        EXPECT_EQ(calls, c.expected);
    }
}

} // namespace
