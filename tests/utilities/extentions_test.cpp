// The array and object helpers of the utility library.

#include "engine/core/engine.h"
#include "utilities/extentions.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using engine::Engine;
using engine::MissingObjectError;
using engine::Ref;
using engine::SceneObject;
using engine::Vec3;
using ORLAMO::Extentions;

namespace {

using Strings = std::vector<std::string>;

// Tells the test whether to compare the returned array or to expect std::out_of_range; in the
// second case `expected` is not looked at.
enum class Outcome { Result, OutOfRange };

// One row of the table. `run` wraps a single helper call with its item and index already filled
// in, so helpers with different parameters fit the same test.
struct ArrayCase {
    const char* name;
    Strings input;
    std::function<Strings(const Strings&)> run;
    Outcome outcome;
    Strings expected;
};

class ArrayHelper : public ::testing::TestWithParam<ArrayCase> {};

TEST_P(ArrayHelper, GivesANewArrayAndLeavesTheInput) {
    const ArrayCase& c = GetParam();
    // The helper works on this copy, and the row keeps the original to compare with afterwards.
    // That comparison also runs after a throw, so a helper that changed its input before failing
    // would be noticed.
    const Strings input = c.input;
    if (c.outcome == Outcome::OutOfRange) {
        EXPECT_THROW(c.run(input), std::out_of_range);
    } else {
        EXPECT_EQ(c.run(input), c.expected);
    }
    EXPECT_EQ(input, c.input) << "the input is never changed";
}

// Operands shared by several rows and by the Contains test. They are constant and the rows hold
// copies, so no case can affect another.
const Strings ab{"a", "b"};
const Strings abc{"a", "b", "c"};

// The rows fix the index limits and the length of each result. AddAt accepts 0 up to and including
// the length, so 2 on a two-element array appends, while Insert overwrites and stops at length -
// 1. Remove returns one element fewer however many match: {"a","b","a"} without "a" has length 2,
// with the kept "b" moved to the front and an empty string filling the rest. An item that is not
// there makes it fail. The last argument takes each row's name as the test name, so names must be
// unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Table, ArrayHelper,
    ::testing::Values(ArrayCase{"AddAppends", ab, [](const Strings& s) { return Extentions::Add(s, "c"); },
                                Outcome::Result, abc},
                      ArrayCase{"AddToEmpty",
                                {},
                                [](const Strings& s) { return Extentions::Add(s, "a"); },
                                Outcome::Result,
                                {"a"}},
                      ArrayCase{"AddAtMiddle",
                                ab,
                                [](const Strings& s) { return Extentions::AddAt(s, "c", 1); },
                                Outcome::Result,
                                {"a", "c", "b"}},
                      ArrayCase{"AddAtEndAppends", ab,
                                [](const Strings& s) { return Extentions::AddAt(s, "c", 2); },
                                Outcome::Result, abc},
                      ArrayCase{"AddAtFront",
                                ab,
                                [](const Strings& s) { return Extentions::AddAt(s, "c", 0); },
                                Outcome::Result,
                                {"c", "a", "b"}},
                      ArrayCase{"AddAtPastEnd",
                                ab,
                                [](const Strings& s) { return Extentions::AddAt(s, "c", 3); },
                                Outcome::OutOfRange,
                                {}},
                      ArrayCase{"AddAtNegative",
                                ab,
                                [](const Strings& s) { return Extentions::AddAt(s, "c", -1); },
                                Outcome::OutOfRange,
                                {}},
                      ArrayCase{"InsertReplacesKeepingLength",
                                ab,
                                [](const Strings& s) { return Extentions::Insert(s, "c", 0); },
                                Outcome::Result,
                                {"c", "b"}},
                      ArrayCase{"InsertLast",
                                ab,
                                [](const Strings& s) { return Extentions::Insert(s, "c", 1); },
                                Outcome::Result,
                                {"a", "c"}},
                      ArrayCase{"InsertAtLength",
                                ab,
                                [](const Strings& s) { return Extentions::Insert(s, "c", 2); },
                                Outcome::OutOfRange,
                                {}},
                      ArrayCase{"InsertIntoEmpty",
                                {},
                                [](const Strings& s) { return Extentions::Insert(s, "c", 0); },
                                Outcome::OutOfRange,
                                {}},
                      ArrayCase{"RemoveOne",
                                abc,
                                [](const Strings& s) { return Extentions::Remove(s, "b"); },
                                Outcome::Result,
                                {"a", "c"}},
                      ArrayCase{"RemoveTwiceLeavesAnEmptyValue",
                                {"a", "b", "a"},
                                [](const Strings& s) { return Extentions::Remove(s, "a"); },
                                Outcome::Result,
                                {"b", ""}},
                      ArrayCase{"RemoveAllEqual",
                                {"a", "a", "a"},
                                [](const Strings& s) { return Extentions::Remove(s, "a"); },
                                Outcome::Result,
                                {"", ""}},
                      ArrayCase{"RemoveMissing",
                                ab,
                                [](const Strings& s) { return Extentions::Remove(s, "c"); },
                                Outcome::OutOfRange,
                                {}},
                      ArrayCase{"RemoveFromEmpty",
                                {},
                                [](const Strings& s) { return Extentions::Remove(s, "a"); },
                                Outcome::OutOfRange,
                                {}},
                      ArrayCase{"RemoveAtMiddle",
                                abc,
                                [](const Strings& s) { return Extentions::RemoveAt(s, 1); },
                                Outcome::Result,
                                {"a", "c"}},
                      ArrayCase{"RemoveAtFirst",
                                abc,
                                [](const Strings& s) { return Extentions::RemoveAt(s, 0); },
                                Outcome::Result,
                                {"b", "c"}},
                      ArrayCase{"RemoveAtLast", abc,
                                [](const Strings& s) { return Extentions::RemoveAt(s, 2); }, Outcome::Result,
                                ab},
                      ArrayCase{"RemoveAtLength",
                                abc,
                                [](const Strings& s) { return Extentions::RemoveAt(s, 3); },
                                Outcome::OutOfRange,
                                {}},
                      ArrayCase{"RemoveAtNegative",
                                abc,
                                [](const Strings& s) { return Extentions::RemoveAt(s, -1); },
                                Outcome::OutOfRange,
                                {}},
                      ArrayCase{"ClearGivesEmpty",
                                abc,
                                [](const Strings& s) { return Extentions::Clear(s); },
                                Outcome::Result,
                                {}}),
    [](const auto& info) { return std::string(info.param.name); });

// An empty array contains nothing, not even the empty value, but an empty string stored as an
// element is found like any other.
TEST(Contains, ScansFromTheFirst) {
    const struct {
        Strings input;
        std::string item;
        bool expected;
    } cases[] = {{abc, "a", true}, {abc, "c", true}, {abc, "d", false}, {{}, "a", false}, {{""}, "", true}};
    for (const auto& c : cases) {
        EXPECT_EQ(Extentions::Contains(c.input, c.item), c.expected) << c.item;
    }
}

// Handles as elements: the empty value is an empty handle, and an absent element cannot be compared.
class HandleArrays : public ::testing::Test {
  protected:
    // The engine is declared first because the handles below are made from it; members are built
    // in this order and destroyed in the reverse one.
    Engine engine;
    Ref<SceneObject> a = engine.createObject("a");
    Ref<SceneObject> b = engine.createObject("b");
    Ref<SceneObject> gone = engine.createObject("gone");
    // Only the object goes. The handle `gone` stays and now refers to something destroyed, which
    // is different from a handle that was never set.
    void SetUp() override { engine.destroy(*gone); }
};

TEST_F(HandleArrays, RemoveFillsWithEmptyHandles) {
    // Both matches are dropped but the length falls by one only, so {a, b, a} becomes b followed
    // by an empty handle.
    const std::vector<Ref<SceneObject>> result =
        Extentions::Remove(std::vector<Ref<SceneObject>>{a, b, a}, a);
    ASSERT_EQ(result.size(), 2u);
    EXPECT_EQ(result[0], b);
    EXPECT_FALSE(result[1]);
}

TEST_F(HandleArrays, AnAbsentElementFailsWhenItIsCompared) {
    // The destroyed element sits in the middle, so a search for `b` must pass it while a search
    // for `a` ends before it.
    const std::vector<Ref<SceneObject>> withGone{a, gone, b};
    EXPECT_THROW(Extentions::Remove(withGone, b), MissingObjectError);
    EXPECT_THROW(Extentions::Contains(withGone, b), MissingObjectError);
    EXPECT_TRUE(Extentions::Contains(withGone, a)) << "the scan stops before the absent element";
    // A handle that was never set counts as absent too, and so does the null pointer in the next
    // check.
    EXPECT_THROW(Extentions::Contains(std::vector<Ref<SceneObject>>{Ref<SceneObject>()}, a),
                 MissingObjectError);
    EXPECT_THROW(Extentions::Contains(std::vector<SceneObject*>{nullptr}, &*a), MissingObjectError);
    // An absent item is only an argument: it equals nothing present.
    EXPECT_FALSE(Extentions::Contains(std::vector<Ref<SceneObject>>{a, b}, Ref<SceneObject>()));
    // Every element here is present, so the comparisons succeed without a match, and the failure
    // is the ordinary one for an item not found.
    EXPECT_THROW(Extentions::Remove(std::vector<Ref<SceneObject>>{a, b}, Ref<SceneObject>()),
                 std::out_of_range);
    // Copying absent elements without comparing them is fine.
    EXPECT_EQ(Extentions::Add(withGone, a).size(), 4u);
    // Removing by index needs no comparison, so it is a way to drop an absent element that Remove
    // cannot get past.
    EXPECT_EQ(Extentions::RemoveAt(withGone, 1), (std::vector<Ref<SceneObject>>{a, b}));
}

// A component without behaviour, enough to test the forms that reach an object through one of its
// components.
class Marker : public engine::ComponentOf<Marker> {};

// Each test gets a new engine with one object and one component on it. The order of the members
// matters, because each initialiser uses the one before it.
class ShowHide : public ::testing::Test {
  protected:
    Engine engine;
    SceneObject& object = engine.createObject("panel");
    Marker& marker = object.addComponent<Marker>();
};

TEST_F(ShowHide, AcceptsObjectsTransformsAndComponentsInEveryForm) {
    // Every entry reaches the same object by another route: directly, through its transform or
    // through its component, each as the helper's callers may hold it. The closures capture by
    // reference and are used only inside this test.
    const std::vector<std::pair<const char*, std::function<void(bool)>>> forms = {
        {"object reference", [&](bool on) { on ? Extentions::Show(object) : Extentions::Hide(object); }},
        {"object pointer", [&](bool on) { on ? Extentions::Show(&object) : Extentions::Hide(&object); }},
        {"object handle",
         [&](bool on) { on ? Extentions::Show(object.ref()) : Extentions::Hide(object.ref()); }},
        {"transform",
         [&](bool on) { on ? Extentions::Show(object.transform()) : Extentions::Hide(object.transform()); }},
        {"component", [&](bool on) { on ? Extentions::Show(marker) : Extentions::Hide(marker); }},
        {"component pointer", [&](bool on) { on ? Extentions::Show(&marker) : Extentions::Hide(&marker); }},
        {"component handle",
         [&](bool on) {
             on ? Extentions::Show(Ref<Marker>(marker)) : Extentions::Hide(Ref<Marker>(marker));
         }},
    };
    for (const auto& [name, toggle] : forms) {
        // Hiding comes before showing. Each form leaves the object active for the next one, so
        // from the second form on both calls must really change the state to pass.
        toggle(false);
        EXPECT_FALSE(object.activeSelf()) << name;
        toggle(true);
        EXPECT_TRUE(object.activeSelf()) << name;
    }
}

TEST_F(ShowHide, AbsentTargetsFail) {
    // The handles are taken before the destruction, as they are what is left to pass to the
    // helpers afterwards.
    Ref<Marker> destroyed = marker;
    SceneObject& other = engine.createObject("other");
    Ref<SceneObject> otherRef = other;
    // This destroys the component only, and `object` lives on. Showing through the handle must
    // still fail, since the route to the object is gone.
    engine.destroy(marker);
    engine.destroy(other);
    EXPECT_THROW(Extentions::Show(destroyed), MissingObjectError);
    EXPECT_THROW(Extentions::Hide(otherRef), MissingObjectError);
    EXPECT_THROW(Extentions::Show(Ref<SceneObject>()), MissingObjectError);
    // The cast gives the null a component type and so tests the pointer form; the bare nullptr in
    // the next check has no such type and must be accepted by the call as well.
    EXPECT_THROW(Extentions::Hide(static_cast<Marker*>(nullptr)), MissingObjectError);
    EXPECT_THROW(Extentions::Show(nullptr), MissingObjectError);
}

TEST_F(ShowHide, SetActiveWalksTheArrayInOrder) {
    SceneObject& second = engine.createObject("second");
    Marker& secondMarker = second.addComponent<Marker>();
    SceneObject& third = engine.createObject("third");
    Marker& thirdMarker = third.addComponent<Marker>();
    // All three objects are switched off first, so the later call with true can show exactly how
    // far it got.
    Extentions::SetActive(std::vector<Ref<Marker>>{marker, secondMarker, thirdMarker}, false);
    EXPECT_FALSE(object.activeSelf());
    EXPECT_FALSE(second.activeSelf());
    EXPECT_FALSE(third.activeSelf());

    // An absent entry stops the walk there: the ones before it are already changed.
    EXPECT_THROW(Extentions::SetActive(std::vector<Marker*>{&marker, nullptr, &thirdMarker}, true),
                 MissingObjectError);
    // The first entry was switched on before the null was met and is not switched back; the third
    // was never reached.
    EXPECT_TRUE(object.activeSelf());
    EXPECT_FALSE(third.activeSelf());
    // An empty array is no error, as there is no entry that could be absent.
    EXPECT_NO_THROW(Extentions::SetActive(std::vector<Ref<Marker>>{}, true));
}

TEST(DirectionTo, IsTheUnitVectorBetweenWorldPositions) {
    Engine engine;
    SceneObject& parent = engine.createObject("parent");
    parent.transform().setPosition({10, 0, 0});
    SceneObject& from = engine.createObject("from", &parent);
    // A local position of zero under a parent at (10,0,0) puts this object at world (10,0,0). The
    // vector to (10,0,-4) is then (0,0,-4), of length 4, which gives (0,0,-1); local positions
    // would give a slanted direction instead.
    from.transform().setLocalPosition({0, 0, 0});
    SceneObject& to = engine.createObject("to");
    to.transform().setPosition({10, 0, -4});
    EXPECT_EQ(Extentions::DirectionTo(from.transform(), to.transform()), Vec3(0, 0, -1));

    // The difference is (3,4,0) with length 5, so the unit vector is (0.6, 0.8, 0).
    to.transform().setPosition({13, 4, 0});
    EXPECT_EQ(Extentions::DirectionTo(from.transform(), to.transform()), Vec3(0.6f, 0.8f, 0));
    // Both are now at the same world position. The difference has length 0 and no direction, and
    // the result must be the zero vector rather than a division by zero.
    to.transform().setPosition({10, 0, 0});
    EXPECT_EQ(Extentions::DirectionTo(from.transform(), to.transform()), Vec3::zero())
        << "coinciding positions";
    EXPECT_THROW(Extentions::DirectionTo(Ref<engine::Transform>(), to.transform()), MissingObjectError);
}

} // namespace
