// The library world follows every change of the scene, whichever way it comes between two
// syncs (a step or a query): moves read or unread in between, entries removed while moved,
// settings, layers and velocities changed with nothing else moving.

#include "physics_fixture.h"

#include <functional>
#include <memory>

namespace physicstest {
namespace {

using engine::RayQuery;

class SyncTest : public PhysicsTest {
  protected:
    // The distance along +z from the origin to the first collider hit, -1 for none.
    static float distanceAhead(engine::PhysicsWorld& in) {
        const auto hit = in.raycast(RayQuery{.origin = {0, 0, 0}, .direction = {0, 0, 1}});
        return hit ? hit->distance : -1.0f;
    }
    float distanceAhead() { return distanceAhead(world); }
};

// A wall held by a body (physics-driven or kinematic), moved by itself, through its holder, or
// both, once or twice, with or without a read between the moves.
TEST_F(SyncTest, MovesBetweenTwoQueriesReachTheWorld) {
    struct Case {
        const char* what;
        std::function<void(SceneObject& wall, SceneObject& holder)> change;
        float expected;
    };
    const Case cases[] = {
        {"nothing", [](SceneObject&, SceneObject&) {}, 9.5f},
        {"the wall twice, nobody reading",
         [](SceneObject& wall, SceneObject&) {
             wall.transform().setLocalPosition({0, 0, 6});
             wall.transform().setLocalPosition({0, 0, 7});
         },
         11.5f},
        {"the wall twice, read between",
         [](SceneObject& wall, SceneObject&) {
             wall.transform().setLocalPosition({0, 0, 6});
             (void)wall.transform().position();
             wall.transform().setLocalPosition({0, 0, 7});
         },
         11.5f},
        {"the wall away and back",
         [](SceneObject& wall, SceneObject&) {
             wall.transform().setLocalPosition({0, 0, 6});
             (void)wall.transform().position();
             wall.transform().setLocalPosition({0, 0, 5});
         },
         9.5f},
        {"the holder, then the wall",
         [](SceneObject& wall, SceneObject& holder) {
             holder.transform().setPosition({0, 0, 6});
             (void)wall.transform().position();
             wall.transform().setLocalPosition({0, 0, 3});
         },
         8.5f},
        {"the holder twice, the wall read between",
         [](SceneObject& wall, SceneObject& holder) {
             holder.transform().setPosition({0, 0, 8});
             (void)wall.transform().position();
             holder.transform().setPosition({0, 0, 2});
         },
         6.5f},
    };
    for (const bool kinematicHolder : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (kinematicHolder ? ", kinematic holder" : ", driven holder"));
            engine::Engine fresh;
            fresh.setFixedStep(kStep);
            auto& queries = fresh.system<engine::PhysicsWorld>();
            SceneObject& holder = fresh.createObject("holder");
            holder.transform().setPosition({0, 0, 5});
            holder.addComponent<RigidBody>(kinematicHolder ? kinematic() : noGravity());
            // A second solid keeps the body a compound, so that the wall moves within it.
            fresh.createObject("stub", &holder).transform().setLocalPosition({0, 5, 0});
            holder.child(0).addComponent<Collider>(sphere(0.2f));
            SceneObject& wall = fresh.createObject("wall", &holder);
            wall.transform().setLocalPosition({0, 0, 5});
            wall.addComponent<Collider>(box({1, 1, 1}));
            fresh.runFrames(2, kStep);
            ASSERT_NEAR(distanceAhead(queries), 9.5f, 1e-3f);

            c.change(wall, holder);
            EXPECT_NEAR(distanceAhead(queries), c.expected, 1e-3f) << "at the next query";
            fresh.runFrames(1, kStep);
            EXPECT_NEAR(distanceAhead(queries), c.expected, 1e-3f) << "after the next step";
        }
    }
}

// Removing a collider puts the last one in its place: a move that one made just before still
// reaches the world.
TEST_F(SyncTest, AColliderMovedJustBeforeAnotherIsRemovedIsFollowed) {
    SceneObject& first = staticCollider("first", {5, 0, 0}, box({1, 1, 1}));
    staticCollider("second", {6, 0, 0}, box({1, 1, 1}));
    SceneObject& last = staticCollider("last", {0, 0, 10}, box({1, 1, 1}));
    step();
    ASSERT_NEAR(distanceAhead(), 9.5f, 1e-3f);

    last.transform().setPosition({0, 0, 20});
    first.getComponent<Collider>()->setEnabled(false);
    EXPECT_NEAR(distanceAhead(), 19.5f, 1e-3f);
    last.transform().setPosition({0, 0, 4});
    engine.destroy(*first.getComponent<Collider>());
    step();
    EXPECT_NEAR(distanceAhead(), 3.5f, 1e-3f);
    EXPECT_EQ(world.colliderCount(), 2);
}

// Settings and velocities changed while nothing moves reach the body at the next step.
TEST_F(SyncTest, EditsWithNothingMovedReachTheBody) {
    struct Case {
        const char* what;
        std::function<void(RigidBody& body)> edit;
        float expectedZ; // after a second
    };
    const Case cases[] = {
        {"nothing", [](RigidBody&) {}, 0},
        {"a velocity",
         [](RigidBody& body) {
             body.setVelocity({0, 0, 2});
         },
         2},
        {"a velocity change",
         [](RigidBody& body) {
             body.addVelocityChange({0, 0, -3});
         },
         -3},
        {"made kinematic after a push",
         [](RigidBody& body) {
             body.setVelocity({0, 0, 2});
             body.setKinematic(true);
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Engine fresh;
        fresh.setFixedStep(kStep);
        SceneObject& ball = fresh.createObject("ball");
        auto& body = ball.addComponent<RigidBody>(noGravity());
        ball.addComponent<Collider>(sphere(0.5f));
        fresh.runFrames(3, kStep);
        (void)distanceAhead(fresh.system<engine::PhysicsWorld>()); // a sync with nothing to do
        c.edit(body);
        fresh.runFrames(50, kStep);
        EXPECT_NEAR(ball.transform().position().z, c.expectedZ, 0.05f);
    }
}

// A kinematic body without solid colliders stays out of the library world (an animated bone):
// moved there any number of times, it joins where its transform is when it gets a collider.
TEST_F(SyncTest, ABodyOutOfTheWorldJoinsWhereItWasMovedTo) {
    SceneObject& bone = object("bone", {0, 0, 3});
    auto& body = bone.addComponent<RigidBody>(kinematic());
    step();
    ASSERT_FALSE(body.isSimulated());
    for (int i = 0; i < 5; ++i) {
        bone.transform().setPosition({0, 0, 4.0f + static_cast<float>(i)});
        step();
    }
    (void)bone.transform().position();
    bone.transform().setPosition({0, 0, 12});
    object("limb", {0, 0, 12}, &bone).addComponent<Collider>(box({1, 1, 1}));
    EXPECT_NEAR(distanceAhead(), 11.5f, 1e-3f);
    step();
    EXPECT_TRUE(body.isSimulated());
    bone.transform().setPosition({0, 0, 7});
    EXPECT_NEAR(distanceAhead(), 6.5f, 1e-3f);
}

// Each engine's world follows its own scene only.
TEST_F(SyncTest, EachEngineFollowsItsOwnScene) {
    auto other = std::make_unique<engine::Engine>();
    other->setFixedStep(kStep);
    auto& otherWorld = other->system<engine::PhysicsWorld>();
    SceneObject& here = staticCollider("here", {0, 0, 10}, box({1, 1, 1}));
    SceneObject& there = other->createObject("there");
    there.transform().setPosition({0, 0, 20});
    there.addComponent<Collider>(box({1, 1, 1}));
    step();
    other->runFrames(1, kStep);
    ASSERT_NEAR(distanceAhead(), 9.5f, 1e-3f);
    ASSERT_NEAR(distanceAhead(otherWorld), 19.5f, 1e-3f);

    there.transform().setPosition({0, 0, 30});
    EXPECT_NEAR(distanceAhead(), 9.5f, 1e-3f);
    EXPECT_NEAR(distanceAhead(otherWorld), 29.5f, 1e-3f);
    here.transform().setPosition({0, 0, 5});
    other.reset(); // the other engine ends first
    EXPECT_NEAR(distanceAhead(), 4.5f, 1e-3f);
}

} // namespace
} // namespace physicstest
