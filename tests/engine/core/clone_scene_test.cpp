/*
 * Checks how copying an object tree and loading scenes treat objects and the handles between them.
 * A clone redirects handles that point inside the copied tree to the matching parts of the copy
 * and leaves handles to outside objects alone. A scene load destroys the old scene's objects,
 * spares the trees marked to be kept, and runs the registered builder again. Recorder components
 * write their hook calls to a journal, which shows which hooks ran and in what order.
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

// Holds the kinds of handle a clone has to redirect: to an object, to its transform, to another
// component and inside a vector, next to a plain number that is simply copied.
class Linker : public ComponentOf<Linker> {
  public:
    Ref<SceneObject> inside;
    Ref<Transform> insideTransform;
    Ref<Recorder> insideRecorder;
    Ref<SceneObject> outside;
    std::vector<Ref<SceneObject>> list;
    int number = 0;
};

} // namespace

TEST(Clone, InternalReferencesPointAtTheCopyAndExternalOnesStay) {
    Engine engine;
    Journal journal;
    auto& outsider = engine.createObject("outsider");
    auto& root = engine.createObject("root");
    auto& part = engine.createObject("part", &root);
    part.transform().setLocalPosition({0, 1, 0});
    auto& recorder = addRecorder(part, journal, "part");
    auto& linker = root.addComponent<Linker>();
    linker.inside = part;
    linker.insideTransform = part.transform();
    linker.insideRecorder = recorder;
    linker.outside = outsider;
    // Mixes a child, an outsider and the root itself, so redirection must be decided for each
    // element and has to cover the root of the copied tree too.
    linker.list = {part.ref(), outsider.ref(), root.ref()};
    linker.number = 7;

    auto& holder = engine.createObject("holder");
    // The holder's offset tells local from world placement: the part's local (0, 1, 0) under a
    // root at the origin of its holder becomes (100, 1, 0) in the world.
    holder.transform().setPosition({100, 0, 0});
    SceneObject& copy = engine.clone(root, &holder);
    auto* copied = copy.getComponent<Linker>();
    ASSERT_NE(copied, nullptr);
    ASSERT_NE(copied, &linker);
    SceneObject& copiedPart = copy.child(0);
    EXPECT_EQ(copied->inside.tryGet(), &copiedPart);
    EXPECT_EQ(copied->insideTransform.tryGet(), &copiedPart.transform());
    EXPECT_EQ(copied->insideRecorder.tryGet(), copiedPart.getComponent<Recorder>());
    EXPECT_EQ(copied->outside.tryGet(), &outsider);
    ASSERT_EQ(copied->list.size(), 3u);
    EXPECT_EQ(copied->list[0].tryGet(), &copiedPart);
    EXPECT_EQ(copied->list[1].tryGet(), &outsider);
    EXPECT_EQ(copied->list[2].tryGet(), &copy);
    EXPECT_EQ(copied->number, 7);
    EXPECT_EQ(linker.inside.tryGet(), &part) << "the original is untouched";
    EXPECT_TRUE(copiedPart.transform().position() == (Vec3{100, 1, 0}))
        << "local placement kept under the parent";
    // The copied recorder keeps the journal and the label, so both creations appear under the same
    // entry.
    EXPECT_EQ(countOf(journal, "part.create"), 2);

    engine.destroy(root);
    EXPECT_TRUE(copied->inside) << "the copy lives on without its original";
}

TEST(Clone, InactiveObjectsStayInactiveAndWakeWhenShown) {
    Engine engine;
    Journal journal;
    auto& original = engine.createObject("original");
    addRecorder(original, journal, "r");
    original.setActive(false);
    // Drops the original's own entries, so whatever appears later comes from the copy.
    journal.clear();
    SceneObject& copy = engine.clone(original);
    EXPECT_FALSE(copy.activeSelf());
    // Cloning an inactive object runs none of the recorder's hooks; creation waits until the copy
    // is first shown, and then comes before enabling.
    EXPECT_TRUE(journal.empty());
    copy.setActive(true);
    EXPECT_EQ(journal, (Journal{"r.create", "r.enable"}));
}

TEST(Scenes, LoadRebuildsTheSceneAndKeepsMarkedObjects) {
    Engine engine;
    Journal journal;
    int builds = 0;
    engine.registerScene(0, "Level", [&](Engine& e) {
        ++builds;
        auto& object = e.createObject("level-object");
        auto& recorder = object.addComponent<Recorder>();
        recorder.journal = &journal; // set before its hooks: scene building batches them
        // The build number in the label tells the first scene's hooks from those of the second.
        recorder.label = "level" + std::to_string(builds);
    });
    engine.loadScene(0);
    EXPECT_EQ(engine.activeSceneIndex(), 0);
    EXPECT_EQ(journal, (Journal{"level1.create", "level1.enable"}));

    auto& kept = engine.createObject("kept");
    auto& keptChild = engine.createObject("keptChild", &kept);
    engine.keepAcrossLoads(keptChild); // keeps its whole tree
    // These handles become false when their target is destroyed, so they can be tested after the
    // reload, where a plain pointer would dangle.
    Ref<SceneObject> levelObject = engine.findObject("level-object");
    Ref<SceneObject> keptRef = kept;

    engine.reloadActiveScene();
    EXPECT_FALSE(levelObject);
    EXPECT_TRUE(keptRef);
    EXPECT_NE(engine.findObject("keptChild"), nullptr);
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(countOf(journal, "level1.destroy"), 1);
    EXPECT_EQ(countOf(journal, "level2.create"), 1);
    // Neither kept object has a recorder, so the one left is the rebuilt level's; a second would
    // mean the old level survived.
    EXPECT_EQ(engine.each<Recorder>().size(), 1u);
}

TEST(Scenes, LoadAskedDuringAFrameHappensAtItsEnd) {
    struct Restarter : ComponentOf<Restarter> {
        bool restarted = false;
        void onFrame() override {
            // Asks for the reload once, even if the component were to see another frame.
            if (!restarted) {
                restarted = true;
                engine().reloadActiveScene();
            }
        }
    };
    Engine engine;
    Journal journal;
    int builds = 0;
    engine.registerScene(3, "Level", [&](Engine& e) {
        ++builds;
        auto& object = e.createObject("level");
        // The rebuilt scene gets no Restarter; its fresh flag would be false, and it would ask for
        // another reload in its first frame.
        if (builds == 1) {
            object.addComponent<Restarter>();
        }
        auto& recorder = object.addComponent<Recorder>();
        recorder.journal = &journal;
        recorder.label = "b" + std::to_string(builds);
    });
    engine.loadScene(3);
    engine.frame(0.01f);
    // One build came from loadScene, outside a frame, and the second from the reload asked for
    // within this single frame.
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(countOf(journal, "b1.late"), 1) << "the old scene finished its frame";
    LogCapture log;
    // An unregistered index is reported by number and leaves the active scene at 3.
    engine.loadScene(99);
    EXPECT_TRUE(log.contains(LogLevel::Error, "99"));
    EXPECT_EQ(engine.activeSceneIndex(), 3);
}

namespace {
// Declared only: a handle to it must still copy.
class DeclaredLater;
// The handle sits in a plain struct rather than directly in a component, so cloning must also
// reach handles nested in members.
struct HoldsDeclared {
    engine::Ref<DeclaredLater> target;
};
// Copies the handle while its target type is still incomplete, so copying a Ref must not depend on
// the type's size or bases. Moving this below the class definition would lose that check.
HoldsDeclared copyOf(const HoldsDeclared& holder) {
    return holder;
}

class DeclaredLater : public engine::ComponentOf<DeclaredLater> {
  public:
    int value = 0;
};
class Pointer : public engine::ComponentOf<Pointer> {
  public:
    HoldsDeclared held;
};
} // namespace

TEST(Clone, HandlesToTypesDeclaredLaterAreTurnedToTheCopy) {
    Engine engine;
    auto& root = engine.createObject("root");
    auto& target = root.addComponent<DeclaredLater>();
    target.value = 3;
    root.addComponent<Pointer>().held.target = target;
    HoldsDeclared outside = copyOf(root.getComponent<Pointer>()->held);
    // An ordinary copy keeps pointing at the original; handles are redirected only as part of a
    // clone.
    EXPECT_EQ(outside.target.tryGet(), &target);

    SceneObject& copy = engine.clone(root);
    EXPECT_EQ(copy.getComponent<Pointer>()->held.target.tryGet(), copy.getComponent<DeclaredLater>());
    // The value 3 is read through the redirected handle, so the target's own data was copied as
    // well.
    EXPECT_EQ(copy.getComponent<Pointer>()->held.target->value, 3);
}
