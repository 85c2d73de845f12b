// The single-instance base: finding, repairing and creating the one component of a type.

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "utilities/singleton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Engine;
using engine::LogCapture;
using engine::LogLevel;
using engine::Ref;
using engine::SceneObject;

namespace singletontest {

// Every OnAwake run, by component address, across all test types.
inline std::vector<const void*> awakened;

// Records its address at each set-up, so tests can tell how often set-up ran and for which
// component.
class Counter : public ORLAMO::Singleton<Counter> {
  public:
    int Value = 0;

  protected:
    void OnAwake() override {
        Singleton::OnAwake();
        awakened.push_back(this);
    }
};

// Asks for its own Instance while it is being set up.
class Reentrant : public ORLAMO::Singleton<Reentrant> {
  public:
    // Keeps what the inner Instance call returned, so the test can compare it with the result of
    // the outer call.
    Ref<Reentrant> SeenInAwake;

  protected:
    void OnAwake() override {
        Singleton::OnAwake();
        awakened.push_back(this);
        SeenInAwake = Instance();
    }
};

// Adds nothing to the base. It serves as a second, independent type and does not record itself in
// awakened.
class Keeper : public ORLAMO::Singleton<Keeper> {};

} // namespace singletontest

namespace {

using singletontest::awakened;
using singletontest::Counter;
using singletontest::Keeper;
using singletontest::Reentrant;

// These texts are compared whole, so a change of wording or of the printed type name in the
// singleton's messages must be repeated here.
const std::string kCreatedText =
    "[Singleton<singletontest::Counter>] An instance is needed in the scene and no existing "
    "instances were found, so a new instance will be created.";
const std::string kQuittingText =
    "[Singleton<singletontest::Counter>] Instance will not be returned because the application is quitting.";

// The message carries the number found before the repair, so three placed counters must report 3
// and not the two that are removed.
std::string tooManyText(int count) {
    return "[Singleton<singletontest::Counter>] There should never be more than one Singleton of type "
           "singletontest::Counter in the scene, but " +
           std::to_string(count) +
           " were found. The first instance found will be used, and all others will be destroyed.";
}

// Counts exact matches of both level and text. A line that merely contains the text does not
// count, which lets the tests demand precise numbers.
int linesEqualTo(const LogCapture& log, LogLevel level, const std::string& text) {
    int count = 0;
    for (const auto& line : log.lines()) {
        count += line.level == level && line.text == text ? 1 : 0;
    }
    return count;
}

class SingletonTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Quitting is one static flag for all singleton types and outlives each test's engine. It
        // is cleared before and after every test, since a flag left set by a quit would make
        // Instance return nothing in the next one.
        ORLAMO::Singleton<>::Quitting = false;
        awakened.clear();
    }
    void TearDown() override { ORLAMO::Singleton<>::Quitting = false; }

    // A scene of `count` objects "c0", "c1" … each holding a Counter, built as a scene load does.
    std::vector<Ref<SceneObject>> placeCounters(int count) {
        std::vector<Ref<SceneObject>> objects;
        // The batch is declared after the vector and closes when the function returns, so the
        // callers see counters whose set-up has already run.
        Engine::CreationBatch batch(engine);
        for (int i = 0; i < count; ++i) {
            SceneObject& object = engine.createObject("c" + std::to_string(i));
            object.addComponent<Counter>().Value = i;
            // Refs are handed out rather than plain pointers because they turn empty when their
            // object is destroyed, which the tests check.
            objects.emplace_back(object);
        }
        return objects;
    }

    Engine engine;
};

// One starting scene and the log lines the first Instance call must write for it.
struct FoundCase {
    int placed;
    int infoLines;
    int warningLines;
};

class SingletonFound : public SingletonTest, public ::testing::WithParamInterface<FoundCase> {};

// The first call may have to create or repair, and the test then checks that later calls do
// neither. Whatever number of counters it starts with, exactly one is left at the end.
TEST_P(SingletonFound, KeepsTheFirstFoundOrCreatesOneAndThenStaysQuiet) {
    const FoundCase c = GetParam();
    std::vector<Ref<SceneObject>> objects = placeCounters(c.placed);
    // Taken after the counters are placed, so any difference later comes from Instance alone.
    const size_t rootsBefore = engine.roots().size();

    LogCapture log;
    Ref<Counter> first = Counter::Instance();
    ASSERT_TRUE(first);
    EXPECT_EQ(linesEqualTo(log, LogLevel::Info, kCreatedText), c.infoLines);
    EXPECT_EQ(linesEqualTo(log, LogLevel::Warning, tooManyText(c.placed)), c.warningLines);
    // Comparing the total with the expected lines rules out further messages, which the two exact
    // counts above would miss.
    EXPECT_EQ(static_cast<int>(log.lines().size()), c.infoLines + c.warningLines) << "no other log line";

    if (c.placed == 0) {
        ASSERT_EQ(engine.roots().size(), rootsBefore + 1);
        SceneObject& made = *engine.roots().back();
        EXPECT_EQ(made.name(), "(Singleton)singletontest::Counter");
        EXPECT_EQ(made.components().size(), 1u);
        EXPECT_EQ(made.getComponent<Counter>(), first.tryGet());
        // A created instance does not persist unless someone asks for it, so it goes away with its
        // scene.
        EXPECT_FALSE(first->_persistent);
    } else {
        EXPECT_EQ(engine.roots().size(), rootsBefore) << "nothing is created when one exists";
        EXPECT_EQ(first.tryGet(), objects[0]->getComponent<Counter>())
            << "the first in hierarchy order is kept";
        for (size_t i = 1; i < objects.size(); ++i) {
            EXPECT_TRUE(objects[i]) << "the extra component's object stays";
            EXPECT_EQ(objects[i]->getComponent<Counter>(), nullptr) << "the extra component is destroyed";
        }
    }

    // The lines of the first call are dropped, so the emptiness check below covers only the
    // repeated calls.
    log.clear();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Counter::Instance(), first);
    }
    engine.runFrames(2, 1.0f / 60);
    EXPECT_EQ(Counter::Instance(), first);
    EXPECT_TRUE(log.lines().empty()) << "later calls return the cached one silently";
    EXPECT_EQ(engine.each<Counter>().size(), 1u);
}

// Finding none gives one info line, finding one gives silence, and finding two or three gives a
// single warning, not one per extra. The generated names read "0Placed", "1Placed" and so on.
INSTANTIATE_TEST_SUITE_P(Scenes, SingletonFound,
                         ::testing::Values(FoundCase{0, 1, 0}, FoundCase{1, 0, 0}, FoundCase{2, 0, 1},
                                           FoundCase{3, 0, 1}),
                         [](const auto& info) { return std::to_string(info.param.placed) + "Placed"; });

// The search considers only enabled components on objects that are active, parents included. A
// hidden counter neither stops a new one from being created nor counts as a duplicate to be
// destroyed.
TEST_F(SingletonTest, InactiveOrDisabledInstancesAreNotFound) {
    struct Case {
        const char* name;
        void (*hide)(SceneObject& object, Counter& counter);
    };
    const Case cases[] = {
        {"inactive object", [](SceneObject& o, Counter&) { o.setActive(false); }},
        {"inactive parent", [](SceneObject& o, Counter&) { o.parent()->setActive(false); }},
        {"disabled component", [](SceneObject&, Counter& c) { c.setEnabled(false); }},
    };
    for (const Case& c : cases) {
        // Each case gets its own engine, so the instance created in one case is gone before the
        // next. Without that, the second case could return the cached one and log nothing.
        Engine local;
        SceneObject& parent = local.createObject("parent");
        SceneObject& object = local.createObject("hidden", &parent);
        Counter& hidden = object.addComponent<Counter>();
        c.hide(object, hidden);

        LogCapture log;
        Ref<Counter> found = Counter::Instance();
        ASSERT_TRUE(found) << c.name;
        EXPECT_NE(found.tryGet(), &hidden) << c.name;
        EXPECT_EQ(found->sceneObject().name(), "(Singleton)singletontest::Counter") << c.name;
        EXPECT_EQ(linesEqualTo(log, LogLevel::Info, kCreatedText), 1) << c.name;
        EXPECT_NE(object.getComponent<Counter>(), nullptr) << c.name << ": the hidden one is left alone";
    }
}

TEST_F(SingletonTest, AfterQuitNothingIsReturnedOrCreatedAndEveryCallWarns) {
    Ref<Counter> before = Counter::Instance();
    ASSERT_TRUE(before);
    engine.quit();
    EXPECT_TRUE(ORLAMO::Singleton<>::Quitting);

    // The living instance is removed first, so there is neither a cached one to return nor one to
    // find. The root count taken afterwards then shows that no replacement is made.
    engine.destroy(before->sceneObject());
    const size_t roots = engine.roots().size();
    LogCapture log;
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(Counter::Instance());
    }
    EXPECT_FALSE(Keeper::Instance()) << "the flag is shared by every type";
    // Three, not four: Keeper's refusal names its own type and so does not match the Counter text.
    EXPECT_EQ(linesEqualTo(log, LogLevel::Warning, kQuittingText), 3);
    EXPECT_EQ(log.count(LogLevel::Info), 0);
    EXPECT_EQ(engine.roots().size(), roots);
}

// The cache must notice that its component is dead. The second load brings a new "holder", and the
// empty log shows it was found by searching, since a creation would have written an info line.
TEST_F(SingletonTest, ACachedInstanceDestroyedByASceneLoadIsSearchedAnew) {
    engine.registerScene(0, "Level", [](Engine& e) { e.createObject("holder").addComponent<Counter>(); });
    engine.loadScene(0);
    Ref<Counter> first = Counter::Instance();
    ASSERT_TRUE(first);

    engine.loadScene(0);
    EXPECT_FALSE(first) << "the scene load destroyed it";
    LogCapture log;
    Ref<Counter> second = Counter::Instance();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->sceneObject().name(), "holder") << "found in the new scene, not created";
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(SingletonTest, APersistentInstanceSurvivesLoadsAndWinsOverTheNextScenesOwn) {
    engine.registerScene(
        0, "Level", [](Engine& e) { e.createObject("keeper").addComponent<Keeper>()._persistent = true; });
    engine.loadScene(0);
    Ref<Keeper> kept = Keeper::Instance();
    ASSERT_TRUE(kept);

    engine.loadScene(0); // the new scene brings a second keeper
    ASSERT_TRUE(kept) << "kept across the load";
    // Both keepers are alive at this point, and the Instance call on the next line leaves them so.
    // A live cached instance is returned without a search, and only a search removes duplicates.
    EXPECT_EQ(engine.each<Keeper>().size(), 2u);
    EXPECT_EQ(Keeper::Instance(), kept) << "the cached one is still live";

    // Each scene-placed keeper keeps itself: the one of the second load is still there when
    // the third load brings another.
    engine.destroy(kept->sceneObject());
    std::vector<Keeper*> survivors = engine.each<Keeper>().toVector();
    ASSERT_EQ(survivors.size(), 1u);
    // Destroying the cached keeper leaves the one from the second load. It is held by Ref because
    // it has to be compared after another load.
    Ref<Keeper> older = survivors[0];
    engine.loadScene(0);
    ASSERT_EQ(engine.each<Keeper>().size(), 2u);
    LogCapture log;
    // The cached keeper is dead, so this call searches. It meets the survivor of the second load
    // before the newcomer of the third, keeps the former, destroys the latter and warns once.
    EXPECT_EQ(Keeper::Instance(), older) << "the first found is the one kept from before";
    EXPECT_EQ(engine.each<Keeper>().size(), 1u) << "the search repairs two into one";
    EXPECT_EQ(log.count(LogLevel::Warning), 1);
}

// The counterpart of the persistent case: the scene places no keeper, so Instance creates one, and
// the next load takes it away.
TEST_F(SingletonTest, ACreatedInstanceIsNotKeptAcrossLoads) {
    engine.registerScene(0, "Empty", [](Engine&) {});
    engine.loadScene(0);
    Ref<Keeper> made = Keeper::Instance();
    ASSERT_TRUE(made);
    engine.loadScene(0);
    EXPECT_FALSE(made);
}

// The length of awakened is followed through all three ways a component can come about: 1 after
// placing, 2 after cloning, 3 after creating. Running frames in between must not add to it.
TEST_F(SingletonTest, OnAwakeRunsOncePerComponentPlacedCreatedOrCloned) {
    std::vector<Ref<SceneObject>> objects = placeCounters(1);
    Counter* placed = objects[0]->getComponent<Counter>();
    EXPECT_EQ(awakened, std::vector<const void*>{placed}) << "scene-placed: at its creation";
    EXPECT_EQ(Counter::Instance().tryGet(), placed);
    engine.runFrames(3, 1.0f / 60);
    EXPECT_EQ(awakened.size(), 1u) << "finding it does not set it up again";

    SceneObject& copy = engine.clone(*objects[0]);
    Counter* cloned = copy.getComponent<Counter>();
    ASSERT_EQ(awakened.size(), 2u);
    EXPECT_EQ(awakened[1], cloned);

    // Both existing counters have to go, as either would be found and nothing would be created.
    engine.destroy(*objects[0]);
    engine.destroy(copy);
    Ref<Counter> created = Counter::Instance();
    ASSERT_EQ(awakened.size(), 3u);
    EXPECT_EQ(awakened[2], created.tryGet()) << "created: before Instance returns";
    engine.runFrames(3, 1.0f / 60);
    EXPECT_EQ(awakened.size(), 3u);
}

// The inner call happens before the outer one has returned. If the component were not yet
// findable, the inner call would create a second object, whose own set-up would ask again. One
// root and one info line show that this does not happen.
TEST_F(SingletonTest, InstanceInsideOnAwakeOfTheCreatedOneFindsItWithoutASecondObject) {
    LogCapture log;
    Ref<Reentrant> made = Reentrant::Instance();
    ASSERT_TRUE(made);
    EXPECT_EQ(made->SeenInAwake, made) << "the inner call returns the component being set up";
    EXPECT_EQ(engine.each<Reentrant>().size(), 1u);
    EXPECT_EQ(engine.roots().size(), 1u);
    EXPECT_EQ(log.count(LogLevel::Info), 1);
    EXPECT_EQ(log.count(LogLevel::Warning), 0);
    EXPECT_EQ(awakened.size(), 1u);
}

TEST_F(SingletonTest, AnInstanceCreatedWhileASceneIsBuiltIsSetUpBeforeItIsReturned) {
    Ref<Counter> made;
    size_t awakenedWhenReturned = 0;
    // The awakened count is sampled inside the scene builder, while the scene is still under
    // construction. Checking only after loadScene could not tell an immediate set-up from one put
    // off until the batch closes.
    engine.registerScene(0, "Level", [&](Engine&) {
        made = Counter::Instance();
        awakenedWhenReturned = awakened.size();
    });
    engine.loadScene(0);
    ASSERT_TRUE(made);
    EXPECT_EQ(awakenedWhenReturned, 1u);
    EXPECT_EQ(awakened, std::vector<const void*>{made.tryGet()})
        << "and not a second time when the batch closes";
}

// Each type has its own object and its own cached reference, so destroying the keeper's object
// must not make Counter search or create again.
TEST_F(SingletonTest, TypesAreCachedIndependently) {
    Ref<Counter> counter = Counter::Instance();
    Ref<Keeper> keeper = Keeper::Instance();
    ASSERT_TRUE(counter);
    ASSERT_TRUE(keeper);
    EXPECT_NE(&counter->sceneObject(), &keeper->sceneObject());
    EXPECT_EQ(keeper->sceneObject().name(), "(Singleton)singletontest::Keeper");
    engine.destroy(keeper->sceneObject());
    EXPECT_EQ(Counter::Instance(), counter) << "losing one type's instance leaves the other's";
}

} // namespace
