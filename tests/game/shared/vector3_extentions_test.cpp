// The game's object helpers: rotation display, layer moves, nearest-first sorting.

#include "engine/core/engine.h"
#include "game/shared/vector3_extentions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Engine;
using engine::MissingObjectError;
using engine::Ref;
using engine::SceneObject;
using engine::Transform;
using engine::Vec3;

namespace {

// Checks the helpers against small hand-made scenes, each with its own engine. Angles are compared
// with what an editor would display, layers are checked object by object after a move down the
// tree, and sorting is read back as a string of start indices. References to absent objects must
// throw MissingObjectError rather than be skipped.
TEST(GetInspectorRotation, SignsTheAnglesAsAnEditorShowsThem) {
    // A roll beyond 90 degrees either way counts as upside down, and x then becomes 180 - x: 30
    // gives 150, 300 gives -120. Upright, an x of 350 becomes 350 - 360 = -10. For y and z, values
    // above 180 lose 360, so 270 gives -90 and 190 gives -170.
    const struct {
        Vec3 euler;
        Vec3 expected;
        const char* note;
    } cases[] = {
        {{350, 200, 10}, {-10, -160, 10}, "upright: x past 270 and y past 180 turn negative"},
        {{350, 180, 10}, {-10, 180, 10}, "180 stays 180"},
        {{30, 0, 180}, {150, 0, 180}, "upside down: x mirrored through 180"},
        {{10, 270, 190}, {170, -90, -170}, "upside down with a roll past 180"},
        {{300, 90, 170}, {-120, 90, 170}, "upside down with x past 270"},
        {{0, 0, 0}, {0, 0, 0}, "identity"},
        {{45, 30, 20}, {45, 30, 20}, "small angles pass through"},
    };
    Engine engine;
    // One object serves all cases, since each one overwrites the whole rotation.
    SceneObject& object = engine.createObject("o");
    for (const auto& c : cases) {
        object.transform().setEulerAngles(c.euler);
        const Vec3 got = Vector3Extentions::GetInspectorRotation(object.transform());
        // The angles pass through the stored rotation and back, so they return with small rounding
        // errors.
        EXPECT_NEAR(got.x, c.expected.x, 1e-3) << c.note;
        EXPECT_NEAR(got.y, c.expected.y, 1e-3) << c.note;
        EXPECT_NEAR(got.z, c.expected.z, 1e-3) << c.note;
    }
}

TEST(GetInspectorRotation, ReadsTheWorldRotation) {
    Engine engine;
    SceneObject& parent = engine.createObject("parent");
    parent.transform().setEulerAngles({0, 200, 0});
    SceneObject& child = engine.createObject("child", &parent);
    child.transform().setLocalEulerAngles({0, 10, 0});
    // Parent and child add up to 210 degrees, shown as 210 - 360 = -150. The local angle alone
    // would give 10.
    EXPECT_NEAR(Vector3Extentions::GetInspectorRotation(child.transform()).y, -150, 1e-3);
    EXPECT_THROW(Vector3Extentions::GetInspectorRotation(Ref<Transform>()), MissingObjectError);
}

TEST(ChangeLayer, MovesActiveDescendantsOnly) {
    Engine engine;
    SceneObject& root = engine.createObject("root");
    SceneObject& active = engine.createObject("active", &root);
    SceneObject& activeChild = engine.createObject("activeChild", &active);
    SceneObject& inactive = engine.createObject("inactive", &root);
    SceneObject& belowInactive = engine.createObject("belowInactive", &inactive);
    // Already on the target layer, to show that the move leaves it there.
    SceneObject& already = engine.createObject("already", &root);
    inactive.setActive(false);
    already.setLayer(10);
    // All begin on 8, so an object still on 8 after the call was not touched.
    for (SceneObject* o : {&root, &active, &activeChild, &inactive, &belowInactive}) {
        o->setLayer(8);
    }

    Vector3Extentions::ChangeLayer(root, 10);
    EXPECT_EQ(root.layer(), 8) << "the root keeps its layer";
    EXPECT_EQ(active.layer(), 10);
    EXPECT_EQ(activeChild.layer(), 10);
    EXPECT_EQ(already.layer(), 10);
    EXPECT_EQ(inactive.layer(), 8) << "an inactive child is skipped";
    // This object's own active flag is still on; it is left out because the walk stops at its
    // inactive parent.
    EXPECT_EQ(belowInactive.layer(), 8) << "and so is everything below it";

    root.setActive(false);
    Vector3Extentions::ChangeLayer(root, 3);
    // Still 10 from the first call rather than 3, although this child's own flag is on.
    EXPECT_EQ(active.layer(), 10) << "nothing below an inactive root changes";
    EXPECT_THROW(Vector3Extentions::ChangeLayer(Ref<SceneObject>(), 3), MissingObjectError);
}

// Transforms at x = each distance from a hit point at the origin, named by their start index.
class SortList : public ::testing::Test {
  protected:
    // The list index becomes the object's name, so order() can tell where each entry started. Keep
    // lists to ten entries or fewer, as two-digit names would make the joined string ambiguous.
    std::vector<Ref<Transform>> place(const std::vector<float>& distances) {
        std::vector<Ref<Transform>> list;
        for (size_t i = 0; i < distances.size(); ++i) {
            SceneObject& o = engine.createObject(std::to_string(i));
            o.transform().setPosition({distances[i], 0, 0});
            list.emplace_back(o.transform());
        }
        return list;
    }
    // Joins the names in list order: distances 5, 1, 3 sorted nearest first read "120", as entry 1
    // is nearest, then 2, then 0.
    static std::string order(const std::vector<Ref<Transform>>& list) {
        std::string names;
        for (const auto& t : list) {
            names += t->sceneObject().name();
        }
        return names;
    }
    Engine engine;
};

// The tie cases fix an exact order, so replacing the sort with a stable one would fail here: equal
// distances would then keep "01" instead of "10".
TEST_F(SortList, OrdersNearestFirstAndReversesTies) {
    const struct {
        std::vector<float> distances;
        std::string expected;
        const char* note;
    } cases[] = {
        {{5, 1, 3}, "120", "ascending distance"},
        {{2, 2}, "10", "two equal distances swap"},
        {{2, 2, 2}, "210", "three equal distances come out reversed"},
        {{1, 2, 3}, "012", "already sorted stays"},
        {{-4, 3, 1}, "210", "distance, not coordinate"},
        {{7}, "0", "one element"},
        {{}, "", "empty"},
    };
    for (const auto& c : cases) {
        // Objects from earlier cases stay in the engine but do not matter, because only the
        // entries of this list are sorted.
        std::vector<Ref<Transform>> list = place(c.distances);
        Vector3Extentions::SortList(list, Vec3::zero());
        EXPECT_EQ(order(list), c.expected) << c.note;
    }
}

TEST_F(SortList, MeasuresFromTheHitPointInWorldSpace) {
    std::vector<Ref<Transform>> list = place({0, 10, 20});
    // Seen from x = 19 the distances are 19, 9 and 1, which reverses the list. Measured from the
    // origin it would stay "012".
    Vector3Extentions::SortList(list, {19, 0, 0});
    EXPECT_EQ(order(list), "210");
}

TEST_F(SortList, AnAbsentEntryFails) {
    std::vector<Ref<Transform>> list = place({1, 2});
    // The list keeps its entry, but the object behind it is gone, and sorting has to read that
    // entry's position.
    engine.destroy(list[1]->sceneObject());
    EXPECT_THROW(Vector3Extentions::SortList(list, Vec3::zero()), MissingObjectError);
}

TEST(Vector3Extentions, DistanceEnableDisableAndTheSharedHelpers) {
    // The differences are 3, 4 and 0, so the distance is 5.
    EXPECT_FLOAT_EQ(Vector3Extentions::GetDistance({1, 1, 1}, {4, 5, 1}), 5.0f);
    EXPECT_FLOAT_EQ(Vector3Extentions::GetDistance({2, 3, 4}, {2, 3, 4}), 0.0f);

    Engine engine;
    SceneObject& panel = engine.createObject("panel");
    Vector3Extentions::SetDisable(panel);
    EXPECT_FALSE(panel.activeSelf());
    Vector3Extentions::SetEnable(panel);
    EXPECT_TRUE(panel.activeSelf());
    Vector3Extentions::Hide(panel);
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_THROW(Vector3Extentions::SetEnable(Ref<SceneObject>()), MissingObjectError);
    EXPECT_THROW(Vector3Extentions::SetDisable(nullptr), MissingObjectError);

    // The value comes before the index: 3 goes in at position 1 and pushes the 2 back.
    EXPECT_EQ(Vector3Extentions::AddAt(std::vector<int>{1, 2}, 3, 1), (std::vector<int>{1, 3, 2}));
    // Index 1 is one past the end of a single-element list, the first index that must be refused.
    EXPECT_THROW(Vector3Extentions::RemoveAt(std::vector<int>{1}, 1), std::out_of_range);
}

} // namespace
