/*
 * Sets up a Bullet world in code and keeps it, with the shapes and bodies it points to, in one
 * private struct. The constructor lays the course and stands the runners at its start. After that,
 * each step resets the runners' velocities, advances the world and reads the poses back, while the
 * mean distance is taken straight from the bodies.
 */
#include "bench/race/raw_bullet_world.h"

#include <btBulletDynamicsCommon.h>

#include <vector>

namespace {

// 400 / 20 = 20 units a tile. The constructor's loop lays the same 20 tiles, so the two numbers
// must change together or the floor no longer fits the course.
constexpr float kTileLength = RawBulletWorld::kCourseLength / 20;
constexpr float kTrackHalfWidth = 6;
constexpr float kRunnerSpeed = 9;     // a runner's speed on open track
constexpr float kRunnerRadius = 0.4f; // the racers' capsules, 1.8 high in all
constexpr float kRunnerHeight = 1.0f; // between the caps' centres

} // namespace

// Member order matters: the world takes the addresses of the four members above it and must be
// destroyed before them. Bullet does not own shapes or bodies, so they are held here too.
struct RawBulletWorld::Parts {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};

    btBoxShape tileShape{btVector3(kTrackHalfWidth, 0.5f, kTileLength / 2)};
    btBoxShape blockShape{btVector3(0.5f, 1.0f, kTileLength / 4)};
    btBoxShape volumeShape{btVector3(kTrackHalfWidth, 1.5f, 0.5f)};
    btCapsuleShape runnerShape{kRunnerRadius, kRunnerHeight};

    std::vector<std::unique_ptr<btRigidBody>> statics;
    std::vector<std::unique_ptr<btCollisionObject>> volumes;
    std::vector<std::unique_ptr<btRigidBody>> runners;
    std::vector<std::unique_ptr<btDefaultMotionState>> motions;

    // The bodies are declared after the world and so die before it; taking them out first keeps
    // the world from holding dangling pointers when its own destructor runs.
    ~Parts() {
        for (auto& runner : runners) {
            world.removeRigidBody(runner.get());
        }
        for (auto& volume : volumes) {
            world.removeCollisionObject(volume.get());
        }
        for (auto& body : statics) {
            world.removeRigidBody(body.get());
        }
    }

    // Mass 0 makes the body static. With no motion state, its place comes from the start transform
    // alone.
    void addStatic(btCollisionShape& shape, const btVector3& at) {
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, &shape);
        info.m_startWorldTransform.setOrigin(at);
        statics.push_back(std::make_unique<btRigidBody>(info));
        world.addRigidBody(statics.back().get());
    }
};

RawBulletWorld::RawBulletWorld() : parts_(std::make_unique<Parts>()) {
    Parts& p = *parts_;
    p.world.setGravity(btVector3(0, -9.81f, 0));
    p.world.getSolverInfo().m_numIterations = 20; // as the race's world
    for (int i = 0; i < 20; ++i) {
        const float z = (static_cast<float>(i) + 0.5f) * kTileLength;
        p.addStatic(p.tileShape, btVector3(0, -0.5f, z));
        // Two blocks a side per tile: the track's edges.
        for (const float side : {-1.0f, 1.0f}) {
            // The block's centre lies at 6 + 0.5 = 6.5, so its inner face meets the floor's edge
            // at 6. Each block is 10 long; centres 5 before and after the tile's middle cover all
            // 20 units.
            p.addStatic(p.blockShape, btVector3(side * (kTrackHalfWidth + 0.5f), 1, z - kTileLength / 4));
            p.addStatic(p.blockShape, btVector3(side * (kTrackHalfWidth + 0.5f), 1, z + kTileLength / 4));
        }
    }
    for (int i = 0; i < kTriggerVolumes; ++i) {
        auto volume = std::make_unique<btCollisionObject>();
        volume->setCollisionShape(&p.volumeShape);
        btTransform at;
        at.setIdentity();
        at.setOrigin(btVector3(0, 1.5f, (static_cast<float>(i) + 0.75f) * kTileLength));
        volume->setWorldTransform(at);
        // Overlaps are still detected, but runners pass through without being pushed.
        volume->setCollisionFlags(volume->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        p.world.addCollisionObject(volume.get());
        p.volumes.push_back(std::move(volume));
    }
    btVector3 inertia(0, 0, 0);
    p.runnerShape.calculateLocalInertia(70, inertia);
    for (int i = 0; i < kRunners; ++i) {
        btTransform start;
        start.setIdentity();
        // Runners stand at x = -4, -2, 0, 2 and 4. The centre height 0.4 + 0.5 = 0.9 puts the
        // capsule's foot exactly on the floor's top at y = 0.
        start.setOrigin(btVector3(static_cast<float>(i - 2) * 2, kRunnerRadius + kRunnerHeight / 2, 1));
        p.motions.push_back(std::make_unique<btDefaultMotionState>(start));
        btRigidBody::btRigidBodyConstructionInfo info(70, p.motions.back().get(), &p.runnerShape, inertia);
        auto runner = std::make_unique<btRigidBody>(info);
        runner->setAngularFactor(0); // runners stay upright
        runner->setActivationState(DISABLE_DEACTIVATION);
        p.world.addRigidBody(runner.get());
        p.runners.push_back(std::move(runner));
    }
}

RawBulletWorld::~RawBulletWorld() = default;

void RawBulletWorld::step(float seconds) {
    Parts& p = *parts_;
    for (auto& runner : p.runners) {
        const btVector3 velocity = runner->getLinearVelocity();
        runner->setLinearVelocity(btVector3(0, velocity.y(), kRunnerSpeed));
    }
    // Zero substeps turns off Bullet's fixed-step accumulator: the world advances once by exactly
    // the given time, with no remainder carried over.
    p.world.stepSimulation(seconds, 0, seconds);
    for (auto& runner : p.runners) {
        btTransform pose;
        runner->getMotionState()->getWorldTransform(pose);
        (void)pose;
    }
}

float RawBulletWorld::meanRunnerDistance() const {
    float sum = 0;
    for (const auto& runner : parts_->runners) {
        sum += runner->getWorldTransform().getOrigin().z();
    }
    return sum / static_cast<float>(parts_->runners.size());
}
