/*
 * Checks ray casts and sphere overlaps against small scenes whose distances can be worked out by
 * hand. A test places colliders, with the fixture's builders or in an engine of its own, queries
 * the PhysicsWorld and compares the collider names, distances and normals that come back. Many
 * tests move, add or edit something and query again with no step between, because a query has to
 * answer for the scene as it stands at that moment. The scene grows within a test, so the order of
 * statements matters: a collider placed earlier can block or join a later query unless it is
 * hidden or out of reach.
 */
#include "physics_fixture.h"

#include <ostream>

#include "engine/core/log.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace physicstest {
namespace {

using engine::layerBit;
using engine::LayerMask;
using engine::RayQuery;
using engine::SphereQuery;
using engine::TriggerQuery;

std::vector<std::string> namesOf(const std::vector<engine::RaycastHit>& hits) {
    std::vector<std::string> names;
    names.reserve(hits.size());
    for (const auto& hit : hits) {
        names.push_back(hit.collider ? hit.collider->name() : "<none>");
    }
    return names;
}

// Sorts by name, so callers write their expected lists alphabetically and the order of the overlap
// result goes unchecked. The pointers are dereferenced without a test and must not be null.
std::vector<std::string> namesOf(const std::vector<Collider*>& colliders) {
    std::vector<std::string> names;
    names.reserve(colliders.size());
    for (const Collider* collider : colliders) {
        names.push_back(collider->name());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Adds nothing to the fixture; it gives these tests a suite name of their own and is the base of
// the parameterised suite below.
class QueryTest : public PhysicsTest {};

TEST_F(QueryTest, RaycastReportsTheNearestHit) {
    // Box sizes are full edge lengths: a box of 1 centred at z = 5 has its near face at 4.5.
    staticCollider("near", {0, 0, 5}, box({1, 1, 1}));
    staticCollider("far", {0, 0, 10}, box({1, 1, 1}));

    // The direction has length 2 on purpose: the distance must come back in world units, 4.5, and
    // not as the multiple of the direction, 2.25.
    const auto hit = world.raycast({.origin = {0, 0, 0}, .direction = {0, 0, 2}});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider->name(), "near");
    EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit->point.z, 4.5f, 1e-3f);
    EXPECT_NEAR(hit->normal.z, -1, 1e-3f);

    // A limit of 4 ends the ray half a unit short of the near face at 4.5.
    EXPECT_FALSE(world.raycast({.origin = {0, 0, 0}, .direction = {0, 0, 1}, .maxDistance = 4}).has_value());
    EXPECT_FALSE(world.raycast({.origin = {0, 0, 0}, .direction = {0, 0, -1}}).has_value());
}

// Each shape where the ray meets it: the distance, the point and the surface's normal there.
TEST_F(QueryTest, RaysMeetEachShapeOnItsSurface) {
    struct Case {
        const char* name;
        Vec3 at;
        ColliderSettings shape;
        Vec3 euler;
        float distance;
        Vec3 normal;
    };
    // 0.5 / cos 30° is about 0.577, so the ray along the z axis meets the turned box at about 6 -
    // 0.577 = 5.423, nearer than the 5.5 of an unturned one.
    const float slant = 0.5f / std::cos(30 * 0.017453292f); // half the box across its turned face
    // A capsule's height includes its caps: with radius 0.5 and height 3 it reaches 1.5 from its
    // centre along its axis, hence 6 - 1.5 = 4.5 for the end and 6 - 0.5 = 5.5 for the side. The
    // box's normal turns with it: (0, 0, -1) turned 30 degrees about y has x = -sin 30° = -0.5 and
    // z = -cos 30°.
    const Case cases[] = {
        {"sphere", {0, 0, 6}, sphere(1), {}, 5, {0, 0, -1}},
        {"capsuleSide", {0, 0, 6}, capsule(0.5f, 3), {}, 5.5f, {0, 0, -1}},
        {"capsuleEnd", {0, 0, 6}, capsule(0.5f, 3, engine::Axis::Z), {}, 4.5f, {0, 0, -1}},
        {"box", {0, 0, 6}, box({2, 2, 2}), {}, 5, {0, 0, -1}},
        {"turnedBox", {0, 0, 6}, box({1, 1, 1}), {0, 30, 0}, 6 - slant, {-0.5f, 0, -0.8660254f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject& made = staticCollider(c.name, c.at, c.shape);
        // The turn comes after the collider was added and no step follows, so the cast below also
        // depends on the query picking up the new rotation.
        made.transform().setEulerAngles(c.euler);
        const auto hit = world.raycast({.origin = {0, 0, 0}, .direction = {0, 0, 1}});
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->collider->name(), c.name);
        EXPECT_NEAR(hit->distance, c.distance, 1e-4f);
        EXPECT_NEAR(hit->point.z, c.distance, 1e-4f);
        EXPECT_NEAR(hit->normal.x, c.normal.x, 1e-4f);
        EXPECT_NEAR(hit->normal.z, c.normal.z, 1e-4f);
        // The tallest shape, the upright capsule, ends at y = 1.5, so a ray at 2.1 clears all
        // five.
        EXPECT_FALSE(world.raycast({.origin = {0, 2.1f, 0}, .direction = {0, 0, 1}}).has_value())
            << "a ray passing above it";
        // Every case stands at the same spot; without hiding this one it would still be in the way
        // of the next case's ray.
        made.setActive(false);
    }
}

TEST_F(QueryTest, RayStartingInsideAColliderDoesNotHitIt) {
    staticCollider("around", {0, 0, 0}, box({2, 2, 2}));
    staticCollider("beyond", {0, 0, 5}, sphere(0.5f));
    // The origin is the centre of "around". Neither its entry nor its exit face may count, so the
    // first hit is the sphere behind it.
    const auto hit = world.raycast({.origin = {0, 0, 0}, .direction = {0, 0, 1}});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider->name(), "beyond");
    EXPECT_EQ(namesOf(world.raycastAll({.origin = {0, 0, 0}, .direction = {0, 0, 1}})),
              (std::vector<std::string>{"beyond"}));
}

TEST_F(QueryTest, UnlimitedRayReachesFarColliders) {
    staticCollider("distant", {0, 0, 5000}, box({1, 1, 1}));
    // Goes through the free function that takes the engine, not through the world. No maxDistance
    // is given, so the default must reach at least 5000 units; the tolerance is wider than
    // elsewhere because floats are coarser at this size.
    const auto hit = engine::raycast(engine, {.origin = {0, 0, 0}, .direction = {0, 0, 1}});
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->distance, 4999.5f, 0.05f);
}

// All hits along a ray, nearest first, filtered by the mask; hidden objects and (unless asked
// for) triggers are never hit.
struct AllHitsCase {
    const char* name;
    LayerMask layers;
    TriggerQuery triggers;
    // Names in the order the ray meets them, not in the order of creation.
    std::vector<std::string> expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// AllHitsCase. It prints the case name in place of the raw bytes of the struct.
void PrintTo(const AllHitsCase& c, std::ostream* os) {
    *os << c.name;
}

class RaycastAll : public QueryTest, public ::testing::WithParamInterface<AllHitsCase> {};

TEST_P(RaycastAll, SortsAndFilters) {
    // Created out of order, 9 before 3 before 6, so that a result in creation order would fail.
    // The near faces lie at 2.5 (c3), 5.5 (c6), 7.9 (gate), 8.5 (c9) and 11.5 (moving).
    staticCollider("c9", {0, 0, 9}, box({1, 1, 1}), 1);
    staticCollider("c3", {0, 0, 3}, box({1, 1, 1}), 1);
    staticCollider("c6", {0, 0, 6}, box({1, 1, 1}), 2);
    staticCollider("hidden", {0, 0, 7}, box({1, 1, 1}), 1).setActive(false);
    staticCollider("gate", {0, 0, 8}, box({1, 1, 0.2f}, true), 1);
    bodyObject("moving", {0, 0, 12}, sphere(0.5f), noGravity(), 2);
    step();

    const auto hits = world.raycastAll({.origin = {0, 0, 0},
                                        .direction = {0, 0, 1},
                                        .layers = GetParam().layers,
                                        .triggers = GetParam().triggers});
    EXPECT_EQ(namesOf(hits), GetParam().expected);
    // Starting at 1 compares each hit with the one before it and does nothing for an empty list,
    // as the "noLayer" case yields. The comparison can be strict because no two near faces share a
    // distance.
    for (size_t i = 1; i < hits.size(); ++i) {
        EXPECT_LT(hits[i - 1].distance, hits[i].distance);
    }
}

// The last argument turns each case name into part of the test name, so names must be unique and
// made of letters, digits or underscores only. "noLayer" includes triggers to show that an empty
// mask wins over that setting.
INSTANTIATE_TEST_SUITE_P(
    Masks, RaycastAll,
    ::testing::Values(
        AllHitsCase{"everything", engine::kAllLayers, TriggerQuery::Ignore, {"c3", "c6", "c9", "moving"}},
        AllHitsCase{"layerOne", layerBit(1), TriggerQuery::Ignore, {"c3", "c9"}},
        AllHitsCase{"layerOneWithTriggers", layerBit(1), TriggerQuery::Include, {"c3", "gate", "c9"}},
        AllHitsCase{"layerTwo", layerBit(2), TriggerQuery::Ignore, {"c6", "moving"}},
        AllHitsCase{"noLayer", 0, TriggerQuery::Include, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(QueryTest, CollidersOfOneBodyAreJudgedEachOnItsOwn) {
    SceneObject& rack = object("rack", {0, 0, 0});
    rack.addComponent<RigidBody>(noGravity());
    SceneObject& front = object("front", {0, 0, 3}, &rack);
    // The layers sit on the child objects, not on the body's own object, so a filter that judged
    // the body as a whole could not tell the two boxes apart.
    front.setLayer(4);
    front.addComponent<Collider>(box({1, 1, 1}));
    SceneObject& back = object("back", {0, 0, 6}, &rack);
    back.setLayer(5);
    back.addComponent<Collider>(box({1, 1, 1}));

    // "front" is nearer, at 2.5, but is masked out; the ray has to go on through the same body and
    // report "back" at 6 - 0.5 = 5.5.
    const auto masked = world.raycast({.origin = {0, 0, 0}, .direction = {0, 0, 1}, .layers = layerBit(5)});
    ASSERT_TRUE(masked.has_value());
    EXPECT_EQ(masked->collider->name(), "back");
    EXPECT_NEAR(masked->distance, 5.5f, 1e-3f);
    // One body may give several hits in a single cast, one for each collider met.
    EXPECT_EQ(namesOf(world.raycastAll({.origin = {0, 0, 0}, .direction = {0, 0, 1}})),
              (std::vector<std::string>{"front", "back"}));
}

// A collider on a child object moved within its body (an animated limb) is followed, whether it
// is the body's only collider or one of several.
TEST_F(QueryTest, ColliderMovedWithinItsBodyIsFollowed) {
    for (bool second : {false, true}) {
        // The second rack stands at x = 10, so the first one, still in the world, is not in its
        // ray.
        SceneObject& rack = object(second ? "rackOfTwo" : "rackOfOne", {second ? 10.0f : 0.0f, 0, 0});
        rack.addComponent<RigidBody>(kinematic());
        SceneObject& arm = object("arm", rack.transform().position(), &rack); // at the body's origin at first
        arm.addComponent<Collider>(box({1, 1, 1}));
        if (second) {
            // Sits 5 above the ray and is never hit; it is there only to give the body a second
            // collider.
            object("stub", rack.transform().position() + Vec3{0, 5, 0}, &rack)
                .addComponent<Collider>(sphere(0.2f));
        }
        // Starts 3 in front of the rack, so the box's near face is at 3 - 0.5 = 2.5. The origin is
        // fixed here, before the rack moves, which is why the last distance below grows with the
        // rack.
        const RayQuery along{.origin = rack.transform().position() - Vec3{0, 0, 3}, .direction = {0, 0, 1}};
        step();
        ASSERT_TRUE(world.raycast(along).has_value());
        EXPECT_NEAR(world.raycast(along)->distance, 2.5f, 1e-3f) << second;
        // Moves the limb and not the body: 3 + 4 - 0.5 = 6.5. It is checked before a step and
        // again after one, since the step must not put the collider back where it was.
        arm.transform().setLocalPosition({0, 0, 4});
        EXPECT_NEAR(world.raycast(along)->distance, 6.5f, 1e-3f) << second;
        step();
        EXPECT_NEAR(world.raycast(along)->distance, 6.5f, 1e-3f) << second;
        // Now the body moves and the limb keeps its place within it, which adds 1 to the distance.
        rack.transform().translate({0, 0, 1});
        EXPECT_NEAR(world.raycast({.origin = along.origin, .direction = {0, 0, 1}})->distance, 7.5f, 1e-3f)
            << second;
    }
}

TEST_F(QueryTest, QueriesSeeWhatCodeMovedSinceTheLastStep) {
    SceneObject& door = staticCollider("door", {0, 0, 5}, box({1, 1, 1}));
    step();
    door.transform().setPosition({0, 0, 20});
    const auto hit = world.raycast({.origin = {0, 0, 0}, .direction = {0, 0, 1}});
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->distance, 19.5f, 1e-3f);
    // Created after the last step and nearer than the door, so it must be the first hit although
    // no step has run since.
    staticCollider("new", {0, 0, 2}, sphere(0.5f));
    EXPECT_EQ(world.raycast({.origin = {0, 0, 0}, .direction = {0, 0, 1}})->collider->name(), "new");
}

TEST_F(QueryTest, OverlapSphereFindsCollidersAtItsEdge) {
    staticCollider("justInside", {2.49f, 0, 0}, box({1, 1, 1}));   // near face at 1.99
    staticCollider("justOutside", {-2.55f, 0, 0}, box({1, 1, 1})); // near face at 2.05
    staticCollider("within", {0, 0.5f, 0}, sphere(0.2f));
    staticCollider("edgeSphere", {0, 0, 2.49f}, sphere(0.5f)); // reaches to 1.99
    staticCollider("zone", {0, -1.5f, 0}, box({1, 1, 1}, true));
    // Its lower face is at y = 1, well within the radius, so only the mask keeps it out of the
    // first two results.
    staticCollider("otherLayer", {0, 1.5f, 0}, box({1, 1, 1}), 7);
    SceneObject& rack = object("rack", {0, 0, -1});
    rack.addComponent<RigidBody>(noGravity());
    // Two colliders of one body: both must be listed, each under its own name, and not the body
    // once.
    object("left", {-0.5f, 0, -1}, &rack).addComponent<Collider>(box({0.5f, 0.5f, 0.5f}));
    object("right", {0.5f, 0, -1}, &rack).addComponent<Collider>(box({0.5f, 0.5f, 0.5f}));

    const LayerMask mask = engine::kAllLayers & ~layerBit(7);
    EXPECT_EQ(namesOf(world.overlapSphere({.center = {0, 0, 0}, .radius = 2, .layers = mask})),
              (std::vector<std::string>{"edgeSphere", "justInside", "left", "right", "within"}));
    // The same question through the free function, now with triggers, adds just "zone".
    EXPECT_EQ(
        namesOf(engine::overlapSphere(
            engine, {.center = {0, 0, 0}, .radius = 2, .layers = mask, .triggers = TriggerQuery::Include})),
        (std::vector<std::string>{"edgeSphere", "justInside", "left", "right", "within", "zone"}));
    EXPECT_EQ(namesOf(world.overlapSphere({.center = {0, 0, 0}, .radius = 2, .layers = layerBit(7)})),
              (std::vector<std::string>{"otherLayer"}));
}

// Each shape as it stands: a capsule by its rounded ends and along its axis, a turned box by its
// turned faces and corners, a collider offset within its body by where it sits.
TEST_F(QueryTest, OverlapSphereJudgesEachShapeWhereItStands) {
    struct Case {
        const char* name;
        Vec3 at;
        ColliderSettings shape;
        Vec3 euler;
        bool found;
    };
    // The cases are chosen so that a rougher test would fail. The corner of "boxCornerOut" is
    // nearest at (1.5, 1.5, 0), 2.12 away, though its bounding box overlaps that of the sphere.
    // "turnedBoxIn" reaches in by its half diagonal, 2.6 - 0.707 = 1.893, where an unturned box
    // would stop at 2.1.
    const Case cases[] = {
        {"capsuleEndIn", {0, 3.4f, 0}, capsule(0.5f, 3), {}, true},                  // lower cap reaches 1.9
        {"capsuleEndOut", {0, 3.6f, 0}, capsule(0.5f, 3), {}, false},                // lower cap reaches 2.1
        {"capsuleSideIn", {2.45f, 0, 0}, capsule(0.5f, 3), {}, true},                // side at 1.95
        {"lyingCapsule", {0, 0, 3.9f}, capsule(0.5f, 4, engine::Axis::Z), {}, true}, // end at 1.9
        {"boxCornerOut", {2, 2, 0}, box({1, 1, 1}), {}, false},           // faces within 2, corner 2.12 away
        {"turnedBoxIn", {0, 0, -2.6f}, box({1, 1, 1}), {0, 45, 0}, true}, // edge at 1.89
        {"turnedBoxOut", {0, -2.8f, 0}, box({1, 1, 1}), {45, 0, 0}, false}, // edge at 2.09
    };
    // All shapes stand in the world together and a single query judges them; overlaps among
    // themselves do not matter.
    for (const Case& c : cases) {
        SceneObject& made = staticCollider(c.name, c.at, c.shape);
        made.transform().setEulerAngles(c.euler);
    }
    // The body's origin is 10 away, far out of reach, while its collider is held at 2.3: the
    // answer must come from the collider's place.
    SceneObject& carrier = object("carrier", {-10, 0, 0});
    carrier.addComponent<RigidBody>(noGravity());
    object("held", {-2.3f, 0, 0}, &carrier).addComponent<Collider>(sphere(0.5f)); // reaches to 1.8

    std::vector<std::string> expected;
    for (const Case& c : cases) {
        if (c.found) {
            expected.emplace_back(c.name);
        }
    }
    expected.emplace_back("held");
    // namesOf returns its names sorted, so the expected list has to be sorted as well.
    std::sort(expected.begin(), expected.end());
    std::vector<std::string> found = namesOf(world.overlapSphere({.center = {0, 0, 0}, .radius = 2}));
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, expected);
}

// The colliders of layers that hold few of them are judged one by one, those of crowded layers
// through a walk of the broadphase: the two must give the same colliders in the same order (that
// of their joining the world). Each scene is built alone, then again beside many far-away
// colliders on the same layers.
TEST_F(QueryTest, OverlapSphereAnswersAlikeOnQuietAndCrowdedLayers) {
    constexpr int kOn = 5;
    constexpr int kAlso = 6;
    struct Ask {
        const char* what;
        LayerMask layers;
        TriggerQuery triggers;
        std::vector<std::string> expected;
    };
    // Listed in the order the colliders are made below, which is the order being tested; "moved"
    // keeps its place although it comes within reach only later.
    const std::vector<std::string> solidsOnFive = {"touching", "child", "runner", "moved", "late"};
    const Ask asks[] = {
        {"one layer", layerBit(kOn), TriggerQuery::Ignore, solidsOnFive},
        {"with triggers",
         layerBit(kOn),
         TriggerQuery::Include,
         {"touching", "zone", "child", "runner", "moved", "late"}},
        {"two layers",
         layerBit(kOn) | layerBit(kAlso),
         TriggerQuery::Ignore,
         {"touching", "child", "childOnSix", "runner", "moved", "late"}},
        {"the other layer", layerBit(kAlso), TriggerQuery::Ignore, {"childOnSix"}},
        {"no layer", 0, TriggerQuery::Include, {}},
    };
    // Unlike namesOf this does not sort, because the order of the answer is part of what is
    // compared.
    const auto orderedNames = [](const std::vector<Collider*>& colliders) {
        std::vector<std::string> names;
        names.reserve(colliders.size());
        for (const Collider* collider : colliders) {
            names.push_back(collider->name());
        }
        return names;
    };
    // Holds the answers of the pass before, so the crowded pass can be compared with the quiet
    // one.
    std::vector<std::vector<std::string>> quiet;
    for (const bool crowded : {false, true}) {
        SCOPED_TRACE(crowded ? "crowded" : "quiet");
        engine::Engine fresh;
        fresh.setFixedStep(kStep);
        auto& queries = fresh.system<engine::PhysicsWorld>();
        const auto make = [&](const std::string& name, Vec3 at, const ColliderSettings& shape, int layer,
                              SceneObject* parent = nullptr) -> SceneObject& {
            SceneObject& made = fresh.createObject(name, parent);
            made.transform().setPosition(at);
            made.setLayer(layer);
            made.addComponent<Collider>(shape);
            return made;
        };
        if (crowded) {
            // Puts 50 colliders on each of the two layers, at x from 100 to 199, where a sphere of
            // radius 2 at the origin cannot reach them. They can change how the answer is found
            // but not what it is.
            for (int i = 0; i < 100; ++i) {
                make("far", {100.0f + static_cast<float>(i), 0, 0}, sphere(0.5f), i % 2 == 0 ? kOn : kAlso);
            }
        }
        // The surface is at 2.5 - 0.5 = 2, values that floats hold exactly, so contact at the very
        // radius counts as overlap. "missing" comes only to about 2.001 and must stay out.
        make("touching", {2.5f, 0, 0}, sphere(0.5f), kOn); // exactly at the sphere's reach
        make("missing", {2.501f, 0, 0.01f}, sphere(0.5f), kOn);
        make("zone", {0, -1, 0}, box({1, 1, 1}, true), kOn);
        make("elsewhere", {0, 0, 0}, sphere(0.5f), 7);
        // This one and the next lie at the sphere's centre, so nothing but being inactive or
        // switched off can exclude them.
        make("hidden", {0, 0, 0}, sphere(0.5f), kOn).setActive(false);
        make("disabled", {0, 0, 0}, sphere(0.5f), kOn).getComponent<Collider>()->setEnabled(false);
        // A body of three colliders: two within reach on two layers, one beyond it.
        SceneObject& rack = fresh.createObject("rack");
        rack.transform().setPosition({0, 0, -1});
        rack.addComponent<RigidBody>(noGravity());
        // The near face is at z = -1.95, just inside the radius, while that of "beyondChild" is at
        // -4.75.
        make("child", {0, 0, -2.2f}, box({0.5f, 0.5f, 0.5f}), kOn, &rack);
        make("childOnSix", {0.5f, 0, -1}, box({0.5f, 0.5f, 0.5f}), kAlso, &rack);
        make("beyondChild", {0, 0, -5}, box({0.5f, 0.5f, 0.5f}), kOn, &rack);
        // A body whose one collider sits at its origin, so that the collider's shape is its own.
        SceneObject& runner = make("runner", {-1.5f, 0, 0}, capsule(0.3f, 1.8f), kOn);
        runner.addComponent<RigidBody>(noGravity());
        // Starts out of reach and takes part in the step there; the move that follows brings its
        // lower face to y = 0.7, so a query using the stepped position would miss it.
        SceneObject& moved = make("moved", {30, 0, 0}, box({1, 1, 1}), kOn);
        fresh.runFrames(1, kStep);
        moved.transform().setPosition({0, 1.2f, 0});   // since the last step
        make("late", {0, 0, 1.5f}, sphere(0.5f), kOn); // joins at the query, after the step

        std::vector<std::vector<std::string>> answers;
        for (const Ask& ask : asks) {
            SCOPED_TRACE(ask.what);
            const auto found = orderedNames(queries.overlapSphere(
                {.center = {0, 0, 0}, .radius = 2, .layers = ask.layers, .triggers = ask.triggers}));
            EXPECT_EQ(found, ask.expected);
            answers.push_back(found);
        }
        if (crowded) {
            EXPECT_EQ(answers, quiet);
        }
        quiet = answers;
    }
}

// The colliders a layer holds are told anew after each change of membership or layer.
TEST_F(QueryTest, OverlapSphereFollowsCollidersOntoAndOffItsLayers) {
    // Asks anew at each call, so every check below shows the layer's members at that moment.
    const auto on = [&](int layer) {
        return namesOf(world.overlapSphere({.center = {0, 0, 0}, .radius = 1, .layers = layerBit(layer)}));
    };
    using Names = std::vector<std::string>;
    SceneObject& first = staticCollider("first", {0, 0, 0}, sphere(0.5f), 3);
    EXPECT_EQ(on(3), Names{"first"});
    // The collider has to leave layer 3 as well as join layer 4; both sides are checked.
    first.setLayer(4);
    EXPECT_EQ(on(3), Names{});
    EXPECT_EQ(on(4), Names{"first"});
    SceneObject& second = staticCollider("second", {0, 0.2f, 0}, sphere(0.5f), 4);
    EXPECT_EQ(on(4), (Names{"first", "second"}));
    first.setActive(false);
    EXPECT_EQ(on(4), Names{"second"});
    engine.destroy(second);
    step();
    EXPECT_EQ(on(4), Names{});
    // The object kept layer 4 while it was inactive. It is looked for before the step and after
    // it, so rejoining must not depend on a step, nor be undone or doubled by one.
    first.setActive(true);
    EXPECT_EQ(on(4), Names{"first"});
    step();
    EXPECT_EQ(on(4), Names{"first"});
}

// Shape, size, centre and the object's scale all count, and changes show at the next query.
TEST_F(QueryTest, CollidersFollowTheirSettingsAndScale) {
    SceneObject& wall = staticCollider("wall", {0, 0, 10}, box({1, 1, 1}));
    auto distance = [&] {
        const auto hit = world.raycast({.origin = {0, 0, 0}, .direction = {0, 0, 1}});
        // A miss becomes -1, which cannot be mistaken for a real distance.
        return hit ? hit->distance : -1.0f;
    };
    EXPECT_NEAR(distance(), 9.5f, 1e-3f);
    // The depth becomes 4, so the near face moves from 9.5 to 10 - 2 = 8.
    wall.transform().setLocalScale({1, 1, 4});
    EXPECT_NEAR(distance(), 8.0f, 1e-3f);
    ColliderSettings moved = box({1, 1, 1});
    // The offset of -1 is scaled by 4, which puts the centre at z = 6 and the near face at 6 - 2 =
    // 4.
    moved.center = {0, 0, -1};
    wall.getComponent<Collider>()->setSettings(moved);
    EXPECT_NEAR(distance(), 4.0f, 1e-3f) << "the centre is scaled too";
    // Settings are replaced as a whole: the offset set before is gone, so the sphere is centred at
    // 10 again, with radius 0.5 * 4 = 2.
    wall.getComponent<Collider>()->setSettings(sphere(0.5f));
    EXPECT_NEAR(distance(), 10 - 0.5f * 4, 1e-3f) << "a sphere takes the largest scale";
    // Casts skip triggers unless asked, so the wall is no longer found.
    wall.getComponent<Collider>()->setTrigger(true);
    EXPECT_FLOAT_EQ(distance(), -1.0f);
}

// Two queries with nothing done between them see the same world; anything done between them
// shows at the second.
TEST_F(QueryTest, EveryKindOfChangeBetweenTwoQueriesShowsAtTheSecond) {
    struct Case {
        const char* what;
        std::function<void(SceneObject& wall, SceneObject& holder)> change;
        float expected; // distance to the first hit along +z, -1 for none
    };
    // The wall starts at z = 5 + 5 = 10. With the holder at 2 it stands at 7, hence 6.5. The false
    // passed to setParent keeps the local position, so without its parent the wall stands at 5,
    // hence 4.5.
    const std::vector<Case> cases = {
        {"nothing", [](SceneObject&, SceneObject&) {}, 9.5f},
        {"its layer", [](SceneObject& wall, SceneObject&) { wall.setLayer(7); }, -1},
        {"its parent moved",
         [](SceneObject&, SceneObject& holder) {
             holder.transform().setPosition({0, 0, 2});
         },
         6.5f},
        {"reparented", [](SceneObject& wall, SceneObject&) { wall.setParent(nullptr, false); }, 4.5f},
        {"disabled",
         [](SceneObject& wall, SceneObject&) { wall.getComponent<Collider>()->setEnabled(false); }, -1},
        {"hidden", [](SceneObject&, SceneObject& holder) { holder.setActive(false); }, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new engine for each case, so that no change carries over into the next.
        engine::Engine fresh;
        fresh.setFixedStep(kStep);
        auto& queries = fresh.system<engine::PhysicsWorld>();
        SceneObject& holder = fresh.createObject("holder");
        holder.transform().setPosition({0, 0, 5});
        SceneObject& wall = fresh.createObject("wall", &holder);
        wall.transform().setLocalPosition({0, 0, 5});
        wall.addComponent<Collider>(box({1, 1, 1}));
        // Leaves out layer 7, so that moving the wall there makes it vanish from the casts.
        const LayerMask layers = engine::kAllLayers & ~layerBit(7);
        const auto distance = [&] {
            const auto hit = queries.raycast({.origin = {0, 0, 0}, .direction = {0, 0, 1}, .layers = layers});
            return hit ? hit->distance : -1.0f;
        };
        fresh.runFrames(2, kStep);
        // More than a check of the start: this is the first of the two queries, after which the
        // world is up to date and the change has to be noticed on its own.
        ASSERT_NEAR(distance(), 9.5f, 1e-3f);
        c.change(wall, holder);
        EXPECT_NEAR(distance(), c.expected, 1e-3f);
    }
}

TEST_F(QueryTest, BadQueriesAreErrorsWithoutResults) {
    // Has to exist before the bad queries, since their errors are counted through it.
    engine::LogCapture capture;
    // The wall is placed so that the second and third queries would find it with a valid distance
    // or radius; their empty results come from being refused.
    staticCollider("wall", {0, 0, 5}, box({1, 1, 1}));
    EXPECT_FALSE(world.raycast({.origin = {0, 0, 0}, .direction = Vec3::zero()}).has_value());
    EXPECT_TRUE(world.raycastAll({.origin = {0, 0, 0}, .direction = {0, 0, 1}, .maxDistance = -1}).empty());
    EXPECT_TRUE(world.overlapSphere({.center = {0, 0, 5}, .radius = -1}).empty());
    // One error for each refused query. The count is taken before the last query, whose radius of
    // 0 is valid.
    EXPECT_EQ(capture.count(engine::LogLevel::Error), 3);
    EXPECT_EQ(world.overlapSphere({.center = {0, 0, 5}, .radius = 0}).size(), 1u) << "a point inside counts";
}

} // namespace
} // namespace physicstest
