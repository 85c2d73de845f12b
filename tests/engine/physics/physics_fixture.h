/*
 * Gives each test an engine of its own and short helpers that fill it with objects, colliders and
 * bodies. The settings builders return plain values, which staticCollider() and bodyObject() turn
 * into components on an object they have already placed. Nothing is simulated until step() runs
 * frames; trigger calls made to a TriggerLog are then appended to a list owned by the test, which
 * countOf() tallies.
 */
#pragma once
// Scene building and trigger recording for the physics tests. Every test steps the engine headless
// at a fixed step of 0.02 s.

#include "engine/core/engine.h"
#include "engine/physics/character_joint.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace physicstest {

using engine::Collider;
using engine::ColliderSettings;
using engine::ColliderShape;
using engine::RigidBody;
using engine::RigidBodySettings;
using engine::SceneObject;
using engine::Vec3;

inline constexpr float kStep = 0.02f;

struct TriggerEvent {
    std::string call;  // "enter", "stay" or "exit"
    std::string other; // name of the other collider's object
    unsigned long long frame;
};

// Writes every trigger call its object gets into a shared list.
class TriggerLog : public engine::ComponentOf<TriggerLog> {
  public:
    // Not owned: log() stores the address of the test's list, which must outlive every call this
    // component may still get. While it is null, calls are dropped.
    std::vector<TriggerEvent>* events = nullptr;

    void onTriggerEnter(Collider& other) override { note("enter", other); }
    void onTriggerStay(Collider& other) override { note("stay", other); }
    void onTriggerExit(Collider& other) override { note("exit", other); }

  private:
    void note(const char* call, Collider& other) {
        if (events != nullptr) {
            events->push_back({call, other.name(), engine().time().frameCount});
        }
    }
};

// An empty `other` matches any partner, so countOf(events, "enter") counts every enter and
// countOf(events, "enter", "gate") only those with "gate".
inline int countOf(const std::vector<TriggerEvent>& events, const std::string& call,
                   const std::string& other = "") {
    int n = 0;
    for (const auto& event : events) {
        n += event.call == call && (other.empty() || event.other == other) ? 1 : 0;
    }
    return n;
}

// `size` holds full edge lengths, not half extents: floor() puts a box 1 high at y = -0.5, which
// brings its top to y = 0.
inline ColliderSettings box(Vec3 size, bool trigger = false) {
    ColliderSettings settings;
    settings.shape = ColliderShape::Box;
    settings.size = size;
    settings.isTrigger = trigger;
    return settings;
}

inline ColliderSettings sphere(float radius, bool trigger = false) {
    ColliderSettings settings;
    settings.shape = ColliderShape::Sphere;
    settings.radius = radius;
    settings.isTrigger = trigger;
    return settings;
}

inline ColliderSettings capsule(float radius, float height, engine::Axis direction = engine::Axis::Y) {
    ColliderSettings settings;
    settings.shape = ColliderShape::Capsule;
    settings.radius = radius;
    settings.height = height;
    settings.direction = direction;
    return settings;
}

inline RigidBodySettings noGravity() {
    RigidBodySettings settings;
    settings.useGravity = false;
    return settings;
}

inline RigidBodySettings kinematic() {
    RigidBodySettings settings;
    settings.isKinematic = true;
    return settings;
}

class PhysicsTest : public ::testing::Test {
  protected:
    PhysicsTest() { engine.setFixedStep(kStep); }

    // `position` is in world space even with a parent, because the parent is set first and the
    // position after it. A child given its parent's position therefore sits at the parent's
    // origin.
    SceneObject& object(const std::string& name, Vec3 position, SceneObject* parent = nullptr) {
        SceneObject& made = engine.createObject(name, parent);
        made.transform().setPosition(position);
        return made;
    }

    SceneObject& staticCollider(const std::string& name, Vec3 position, const ColliderSettings& shape,
                                int layer = 0) {
        SceneObject& made = object(name, position);
        made.setLayer(layer);
        made.addComponent<Collider>(shape);
        return made;
    }

    SceneObject& bodyObject(const std::string& name, Vec3 position, const ColliderSettings& shape,
                            const RigidBodySettings& settings = {}, int layer = 0) {
        SceneObject& made = object(name, position);
        made.setLayer(layer);
        made.addComponent<RigidBody>(settings);
        made.addComponent<Collider>(shape);
        return made;
    }

    SceneObject& floor(int layer = 0) {
        return staticCollider("floor", {0, -0.5f, 0}, box({100, 1, 100}), layer);
    }

    TriggerLog& log(SceneObject& target, std::vector<TriggerEvent>& events) {
        auto& added = target.addComponent<TriggerLog>();
        added.events = &events;
        return added;
    }

    // One frame of exactly one physics step.
    void step(int count = 1) {
        for (int i = 0; i < count; ++i) {
            // The frame lasts as long as the fixed step set in the constructor, which is what
            // keeps frames and physics steps one to one.
            engine.frame(kStep);
        }
    }

    // Must be declared before `world`, whose initializer uses it. The member shares its name with
    // the namespace, but a name before :: is looked up among namespaces and types only, so
    // engine::PhysicsWorld still works.
    engine::Engine engine;
    engine::PhysicsWorld& world = engine.system<engine::PhysicsWorld>();
};

} // namespace physicstest
