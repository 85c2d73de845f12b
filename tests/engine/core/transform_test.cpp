#include "engine/core/engine.h"
#include "engine/core/transform_watcher.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <random>
#include <utility>

using namespace engine;

TEST(Equality, VectorsAndRotationsCompareWithinTolerance) {
    // The two z values are different floats, 1e-6 apart, so this passes by tolerance and not by
    // rounding to the same number.
    EXPECT_TRUE((Vec3{1, 2, 3} == Vec3{1, 2, 3.000001f}));
    EXPECT_FALSE((Vec3{1, 2, 3} == Vec3{1, 2, 3.0001f}));
    // Rotations are compared more loosely than vectors. A difference of 0.01° gives a dot product
    // of cos(0.005°), about 1 - 4e-9, which a float cannot tell from 1; a whole degree gives
    // cos(0.5°) = 0.99996.
    EXPECT_TRUE(Quat::euler(0, 90, 0) == Quat::euler(0, 90.01f, 0));
    EXPECT_FALSE(Quat::euler(0, 90, 0) == Quat::euler(0, 91, 0));
    const Quat q = Quat::euler(10, 20, 30);
    EXPECT_TRUE(q == Quat(-q.w, -q.x, -q.y, -q.z)) << "q and -q are one rotation";
}

TEST(Euler, AnglesApplyRollThenPitchThenYawAndReadBackInRange) {
    EXPECT_TRUE((Quat::euler(0, 90, 0) * Vec3::forward()) == Vec3::right()) << "yaw +90 turns forward to +x";
    EXPECT_TRUE((Quat::euler(90, 0, 0) * Vec3::forward()) == Vec3::down()) << "pitch +90 tips forward down";
    EXPECT_TRUE((Quat::euler(0, 0, 90) * Vec3::right()) == Vec3::up());
    // Yaw is outermost: the pitch happens in the yawed frame.
    EXPECT_TRUE(Quat::euler(30, 90, 0) == Quat::euler(0, 90, 0) * Quat::euler(30, 0, 0));

    struct Case {
        Vec3 in;
        Vec3 out;
    };
    // Every pitch here lies within 90° of level, where the angles read back are the ones set,
    // wrapped to 0..360: -10 becomes 350 and 720 becomes 0. A pitch of 100 would not fit this
    // table, since (100, 0, 0) is the same rotation as (80, 180, 180).
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},         {{-10, 0, 0}, {350, 0, 0}}, {{350, 200, 10}, {350, 200, 10}},
        {{30, -90, 45}, {30, 270, 45}}, {{0, 720, 0}, {0, 0, 0}},   {{10, 20, 30}, {10, 20, 30}},
    };
    for (const Case& c : cases) {
        const Vec3 back = Quat::euler(c.in).eulerAngles();
        // For the angles expected to be 0 this also rules out a tiny negative rounding error that
        // wraps round to 359.999.
        EXPECT_NEAR(back.x, c.out.x, 1e-3) << toString(c.in);
        EXPECT_NEAR(back.y, c.out.y, 1e-3) << toString(c.in);
        EXPECT_NEAR(back.z, c.out.z, 1e-3) << toString(c.in);
        EXPECT_GE(back.x, 0.0f);
        EXPECT_LT(back.y, 360.0f);
    }
}

TEST(Interpolation, AnglesGoTheShorterWayAndVectorsTurn) {
    // The result is not wrapped: the short way from 350 to 10 is +20, and half of it gives 350 +
    // 10 = 360. The other direction is -20, which gives 10 - 10 = 0.
    EXPECT_NEAR(lerpAngle(350, 10, 0.5f), 360, 1e-4);
    EXPECT_NEAR(lerpAngle(10, 350, 0.5f), 0, 1e-4);
    EXPECT_NEAR(deltaAngle(350, 10), 20, 1e-4);
    EXPECT_FLOAT_EQ(clamp01(1.5f), 1.0f);
    // t is clamped to 1 here; without the clamp the result would be 20.
    EXPECT_FLOAT_EQ(lerp(0, 10, 2), 10.0f);
    // Half way from x (length 2) to z (length 4): the direction turns 45° and the length is 3.
    const Vec3 half = Vec3::slerp({2, 0, 0}, {0, 0, 4}, 0.5f);
    EXPECT_NEAR(half.length(), 3.0f, 1e-4);
    EXPECT_NEAR(Vec3::angle(half, {1, 0, 0}), 45.0f, 1e-3);
    EXPECT_TRUE(Vec3::slerp({2, 0, 0}, {0, 0, 4}, 2.0f) == (Vec3{0, 0, 4})) << "t is clamped";
    EXPECT_TRUE(Quat::slerp(Quat::identity(), Quat::euler(0, 90, 0), 0.5f) == Quat::euler(0, 45, 0));
}

// The products are written out by hand to be inlined; every transform composes through them, so
// they must give glm's results to the bit.
TEST(Quat, ProductsAreTheLibrarysToTheBit) {
    // The fixed seed repeats the same values on each run, so a reported index can be looked at
    // again.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> value(-3.0f, 3.0f);
    // Compares bits because == on Quat accepts small differences and the opposite sign, and == on
    // floats takes 0 and -0 as equal. Float addition is not associative, so even a reordered sum
    // in the product can fail here.
    const auto same = [](float a, float b) {
        return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
    };
    for (int i = 0; i < 2000; ++i) {
        const Quat p(value(random), value(random), value(random), value(random));
        // Even rounds use a unit quaternion, as a real rotation would be. Odd rounds leave the
        // length arbitrary, so a shortcut that holds just for unit length shows up.
        const Quat q = i % 2 == 0
                           ? Quat(value(random), value(random), value(random), value(random)).normalized()
                           : Quat(value(random), value(random), value(random), value(random));
        const Vec3 v{value(random), value(random), value(random)};
        // Both libraries are given the components in the order w, x, y, z.
        const glm::quat gp(p.w, p.x, p.y, p.z);
        const glm::quat gq(q.w, q.x, q.y, q.z);
        const glm::quat product = gp * gq;
        const Quat ours = p * q;
        EXPECT_TRUE(same(ours.w, product.w) && same(ours.x, product.x) && same(ours.y, product.y) &&
                    same(ours.z, product.z))
            << i;
        const glm::vec3 turned = gq * glm::vec3(v.x, v.y, v.z);
        const Vec3 ourTurned = q * v;
        EXPECT_TRUE(same(ourTurned.x, turned.x) && same(ourTurned.y, turned.y) && same(ourTurned.z, turned.z))
            << i;
    }
}

// A prepared span stands in for Quat::slerp in animation sampling, where a changed last bit
// would move the ragdolls and the race: it must agree bit for bit.
TEST(SlerpSpan, GivesTheSlerpOfItsPairBitForBit) {
    const Quat q = Quat::euler(10, 20, 30);
    // Each pair aims at a different situation. The first is the plain one, 90° apart with a dot
    // product of cos(45°) = 0.707. At 179.9° the dot product is cos(89.95°) = 0.0009, just short
    // of the sign change that decides which way round is shorter. The last has a length of about
    // 0.95.
    const std::pair<Quat, Quat> pairs[] = {
        {Quat::identity(), Quat::euler(0, 90, 0)},
        {Quat::euler(5, -40, 12), Quat::euler(-30, 60, 170)},
        {q, Quat(-q.w, -q.x, -q.y, -q.z)},                        // the same rotation, the other sign
        {q, Quat::euler(10, 20, 30.0001f)},                       // close enough to interpolate linearly
        {Quat::euler(0, 0, 0), Quat::euler(0, 179.9f, 0)},        // nearly half a turn
        {Quat::euler(80, 10, 0), Quat(-0.2f, 0.7f, 0.1f, -0.6f)}, // not of unit length
    };
    // Covers both ends, values right beside them and values outside 0..1, where the span must do
    // the same as Quat::slerp.
    const float times[] = {-0.5f, 0.0f, 1e-7f, 0.1f, 0.3333f, 0.5f, 0.9f, 0.9999999f, 1.0f, 3.0f};
    for (const auto& [from, to] : pairs) {
        // One span serves all the times of its pair, as it is prepared once and then sampled.
        const SlerpSpan span(from, to);
        for (const float t : times) {
            SCOPED_TRACE(t);
            const Quat expected = Quat::slerp(from, to, t);
            const Quat got = span.at(t);
            const auto bits = [](Quat r) {
                return std::array<std::uint32_t, 4>{
                    std::bit_cast<std::uint32_t>(r.w), std::bit_cast<std::uint32_t>(r.x),
                    std::bit_cast<std::uint32_t>(r.y), std::bit_cast<std::uint32_t>(r.z)};
            };
            EXPECT_EQ(bits(got), bits(expected));
        }
    }
}

TEST(Transform, WorldValuesFollowTheParent) {
    Engine engine;
    auto& parent = engine.createObject("parent");
    auto& child = engine.createObject("child", &parent);
    parent.transform().setPosition({10, 0, 0});
    parent.transform().setEulerAngles({0, 90, 0});
    parent.transform().setLocalScale({2, 2, 2});
    child.transform().setLocalPosition({0, 0, 1});
    // The local (0, 0, 1) is scaled to (0, 0, 2), turned by the yaw to (2, 0, 0) and moved by the
    // parent's 10 to x = 12.
    EXPECT_TRUE(child.transform().position() == (Vec3{12, 0, 0}));
    EXPECT_TRUE(child.transform().forward() == Vec3::right());
    child.transform().setPosition({10, 4, 0});
    // The way back: (10, 4, 0) less the parent's position is (0, 4, 0), the yaw leaves y alone,
    // and dividing by the scale of 2 gives (0, 2, 0).
    EXPECT_TRUE(child.transform().localPosition() == (Vec3{0, 2, 0}));
    EXPECT_TRUE(child.transform().inverseTransformPoint(child.transform().transformPoint({1, 2, 3})) ==
                (Vec3{1, 2, 3}));
}

TEST(Transform, ReparentKeepsWorldOrLocalPlacement) {
    Engine engine;
    auto& a = engine.createObject("a");
    auto& b = engine.createObject("b");
    auto& item = engine.createObject("item");
    b.transform().setPosition({5, 0, 0});
    b.transform().setEulerAngles({0, 90, 0});
    item.transform().setPosition({1, 1, 1});

    // With true the world placement stays and the local one is recomputed. The offset from b is
    // (-4, 1, 1), which in b's turned frame is (-1, 1, -4).
    item.setParent(&b, true);
    EXPECT_TRUE(item.transform().position() == (Vec3{1, 1, 1}));
    EXPECT_TRUE(item.transform().rotation() == Quat::identity());
    EXPECT_EQ(b.childCount(), 1);

    const Vec3 local = item.transform().localPosition();
    // With false the local values stay, so the item jumps in the world, to (-1, 1, -4) as a sits
    // unrotated at the origin.
    item.setParent(&a, false);
    EXPECT_TRUE(item.transform().localPosition() == local);
    EXPECT_EQ(b.childCount(), 0);
    EXPECT_EQ(&a.child(0), &item);
    EXPECT_THROW(a.child(1), std::out_of_range);

    item.setParent(nullptr);
    a.setParent(&item); // fine: a is not item's descendant any more
    EXPECT_EQ(a.parent(), &item);
    // a hangs below item at this point, so accepting this would close a loop that a walk up the
    // parents could not leave. The refusal leaves item's parent as it was.
    item.setParent(&a); // a cycle: refused
    EXPECT_EQ(item.parent(), nullptr);
}

TEST(Transform, LookAtPointsForwardAtTheTargetWithTheUpAxisUp) {
    Engine engine;
    auto& eye = engine.createObject("eye");
    eye.transform().setPosition({0, 0, 0});
    eye.transform().lookAt(Vec3{10, 0, 10});
    EXPECT_TRUE(eye.transform().forward() == Vec3(1, 0, 1).normalized());
    EXPECT_NEAR(Vec3::dot(eye.transform().up(), Vec3::up()), 1.0f, 1e-5);
    EXPECT_NEAR(eye.transform().eulerAngles().y, 45.0f, 1e-3);
    // Almost straight down: the direction is nearly parallel to the up axis, so their cross
    // product nearly vanishes and gives little to build a sideways axis from. Forward still has to
    // be exact.
    eye.transform().lookAt(Vec3{0, -10, 0.0001f});
    EXPECT_TRUE(eye.transform().forward() == Vec3(0, -10, 0.0001f).normalized());
}

TEST(Euler, HalfTurnsReadBackAsSet) {
    // The same rotation can be written as (180, 0, 0); the form with the level pitch is the one
    // expected back.
    const Vec3 back = Quat::euler(0, 180, 180).eulerAngles();
    EXPECT_NEAR(back.y, 180.0f, 1e-4);
    EXPECT_NEAR(back.z, 180.0f, 1e-4);
}

// World values are cached: every change above a transform must reach it, whichever was read last.
TEST(Transform, ReadWorldValuesFollowEveryChangeUpTheChain) {
    Engine engine;
    auto& root = engine.createObject("root");
    auto& middle = engine.createObject("middle", &root);
    auto& leaf = engine.createObject("leaf", &middle);
    auto& other = engine.createObject("other");
    other.transform().setPosition({0, 100, 0});
    middle.transform().setLocalPosition({0, 0, 1});
    leaf.transform().setLocalPosition({0, 0, 1});
    // Reading the leaf before each change matters, because it fills the cache that the change then
    // has to make stale.
    EXPECT_TRUE(leaf.transform().position() == (Vec3{0, 0, 2}));

    root.transform().setPosition({5, 0, 0}); // two levels up
    EXPECT_TRUE(leaf.transform().position() == (Vec3{5, 0, 2}));
    root.transform().setEulerAngles({0, 90, 0});
    // The root's yaw turns the leaf's offset (0, 0, 2) into (2, 0, 0), added to x = 5.
    EXPECT_TRUE(leaf.transform().position() == (Vec3{7, 0, 0}));
    EXPECT_TRUE(leaf.transform().forward() == Vec3::right());
    middle.transform().setLocalScale({3, 3, 3});
    EXPECT_TRUE(leaf.transform().lossyScale() == (Vec3{3, 3, 3}));
    // middle stays at x = 5 + 1 = 6. Its scale applies to what hangs below it, so the leaf's
    // offset grows from 1 to 3.
    EXPECT_TRUE(leaf.transform().position() == (Vec3{9, 0, 0}));

    middle.setParent(&other, false); // keeps the local values under a new parent
    // The root's position and yaw no longer count: z is 1 for middle plus the scaled 3 for the
    // leaf, above other's y of 100.
    EXPECT_TRUE(leaf.transform().position() == (Vec3{0, 100, 4}));
    SceneObject& copy = engine.clone(middle, &other);
    EXPECT_TRUE(copy.child(0).transform().position() == (Vec3{0, 100, 4}));
    // The clone has been read once, so its cached values must follow the new parent just as the
    // original's do.
    other.transform().setPosition({0, 0, 0});
    EXPECT_TRUE(copy.child(0).transform().position() == (Vec3{0, 0, 4}));
    EXPECT_TRUE(leaf.transform().position() == (Vec3{0, 0, 4}));
}

// The world stamp tells a reader whether anything up the chain changed since it last looked,
// whatever was read in between and however often the chain changed while nobody looked.
TEST(Transform, WorldStampChangesExactlyWhenThePlacementMayHaveChanged) {
    Engine engine;
    auto& root = engine.createObject("root");
    auto& middle = engine.createObject("middle", &root);
    auto& leaf = engine.createObject("leaf", &middle);
    auto& other = engine.createObject("other");
    const Transform& watched = leaf.transform();

    std::uint64_t seen = watched.worldStamp();
    EXPECT_NE(seen, 0u);
    EXPECT_NE(seen, other.transform().worldStamp()) << "no two transforms share a stamp";
    EXPECT_EQ(watched.worldStamp(), seen) << "nothing changed";
    other.transform().setPosition({1, 0, 0});
    EXPECT_EQ(watched.worldStamp(), seen) << "a transform outside the chain moved";

    // Applies one change and expects a stamp different from the last one seen, then remembers it,
    // so that each step is judged on its own.
    const auto changes = [&](const char* what, auto&& change) {
        change();
        const std::uint64_t now = watched.worldStamp();
        EXPECT_NE(now, seen) << what;
        seen = now;
    };
    changes("own position", [&] { leaf.transform().setLocalPosition({0, 1, 0}); });
    changes("parent rotation", [&] { middle.transform().setEulerAngles({0, 45, 0}); });
    changes("two levels up", [&] { root.transform().setLocalScale({2, 2, 2}); });
    // The leaf is not read between the two moves, but its parent is. The second move must still
    // get past a middle that was refreshed and a leaf that was already out of date.
    changes("up the chain, twice while nobody looked", [&] {
        root.transform().setPosition({3, 0, 0});
        (void)middle.transform().position(); // someone else reads in between
        root.transform().setPosition({4, 0, 0});
    });
    changes("reparented", [&] { middle.setParent(&other, false); });
    changes("the new parent moved", [&] { other.transform().setPosition({0, 2, 0}); });
    // other's height of 2 plus the leaf's own 1. middle's yaw does not affect y, and the root's
    // scale and position are gone with the old parent.
    EXPECT_TRUE(watched.position() == (Vec3{0, 3, 0}));
}

namespace {

class CountingWatcher : public TransformWatcher {
  public:
    int heard = 0;

  protected:
    void worldTurnedStale() override { ++heard; }
};

} // namespace

// A watcher hears each time the placement turns stale: once per change after a read, whoever
// read it, and for changes up the chain and of the parent too.
TEST(Transform, WatchersHearEachTurnToStaleOnce) {
    Engine engine;
    auto& root = engine.createObject("root");
    auto& leaf = engine.createObject("leaf", &root);
    auto& other = engine.createObject("other");
    CountingWatcher onLeaf;
    CountingWatcher alsoOnLeaf;
    CountingWatcher onRoot;
    onLeaf.watch(leaf.transform());
    alsoOnLeaf.watch(leaf.transform());
    onRoot.watch(root.transform());
    (void)leaf.transform().position(); // made stale: a fresh transform was never read

    struct Step {
        const char* what;
        std::function<void()> change;
        int leafHears; // how many more times the leaf's watchers hear
        int rootHears;
    };
    const Step steps[] = {
        {"the root moved",
         [&] {
             root.transform().setPosition({1, 0, 0});
         },
         1, 1},
        {"again before anyone read",
         [&] {
             root.transform().setPosition({2, 0, 0});
         },
         0, 0},
        {"the leaf read, the root moved",
         [&] {
             (void)leaf.transform().position();
             root.transform().setPosition({3, 0, 0});
         },
         1, 1}, // reading the leaf reads the chain above it
        {"both read, the leaf moved",
         [&] {
             (void)leaf.transform().worldStamp();
             (void)root.transform().rotation();
             leaf.transform().setLocalPosition({0, 1, 0});
         },
         1, 0},
        {"read, set to what it holds",
         [&] {
             (void)leaf.transform().position();
             leaf.transform().setLocalPosition({0, 1, 0});
         },
         0, 0},
        {"another object moved",
         [&] {
             other.transform().setPosition({5, 0, 0});
         },
         0, 0},
        {"a new parent", [&] { leaf.setParent(&other, false); }, 1, 0},
    };
    int leafHeard = 0;
    int rootHeard = 0;
    for (const Step& step : steps) {
        step.change();
        leafHeard += step.leafHears;
        rootHeard += step.rootHears;
        EXPECT_EQ(onLeaf.heard, leafHeard) << step.what;
        EXPECT_EQ(alsoOnLeaf.heard, leafHeard) << step.what;
        EXPECT_EQ(onRoot.heard, rootHeard) << step.what;
    }

    alsoOnLeaf.stopWatching();
    onLeaf.watch(other.transform()); // watches one transform at a time
    (void)leaf.transform().position();
    (void)other.transform().position();
    leaf.transform().setLocalPosition({0, 2, 0});
    EXPECT_EQ(onLeaf.heard, leafHeard);
    EXPECT_EQ(alsoOnLeaf.heard, leafHeard);
    other.transform().setPosition({6, 0, 0});
    EXPECT_EQ(onLeaf.heard, leafHeard + 1);
}

// Either side may go first: a watcher gone leaves the transform's other watchers in place, and a
// transform gone leaves its watchers watching nothing.
TEST(Transform, WatchersAndTransformsMayEndInEitherOrder) {
    Engine engine;
    auto& object = engine.createObject("watched");
    CountingWatcher staying;
    CountingWatcher outliving;
    staying.watch(object.transform());
    {
        CountingWatcher brief;
        brief.watch(object.transform());
        outliving.watch(object.transform());
    }
    (void)object.transform().position();
    object.transform().setPosition({1, 0, 0});
    EXPECT_EQ(staying.heard, 1);
    EXPECT_EQ(outliving.heard, 1);

    staying.stopWatching();
    engine.destroy(object);
    engine.frame(0.02f);
    EXPECT_EQ(outliving.watched(), nullptr);
    EXPECT_EQ(staying.watched(), nullptr);
}

// Setting a value a transform already holds is no change: an animation writes every bone every
// frame, and a reader of the stamp or the version must not see a move where there was none.
TEST(Transform, SettingTheValueItHoldsChangesNothing) {
    Engine engine;
    auto& parent = engine.createObject("parent");
    auto& child = engine.createObject("child", &parent);
    Transform& own = parent.transform();
    own.setLocalPosition({1, 2, 3});
    own.setLocalRotation(Quat::euler(10, 20, 30));
    own.setLocalScale({2, 2, 2});
    const std::uint64_t stamp = child.transform().worldStamp();
    const unsigned long long version = own.version();

    own.setLocalPosition({1, 2, 3});
    own.setLocalRotation(own.localRotation());
    own.setLocalScale({2, 2, 2});
    EXPECT_EQ(own.version(), version);
    EXPECT_EQ(child.transform().worldStamp(), stamp);

    own.setLocalPosition({1, 2, 3.0001f});
    EXPECT_EQ(own.version(), version + 1);
    EXPECT_NE(child.transform().worldStamp(), stamp) << "the smallest change still counts";
}
