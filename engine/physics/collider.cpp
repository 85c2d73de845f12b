/*
 * Connects a collider component to its entry in the physics world, reached through link_. Enabling
 * adds the collider and disabling removes it; a settings change raises the version and notifies
 * the world only while an entry exists.
 */
#include "engine/physics/collider.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/world_impl.h"

namespace engine {

Collider::Collider(const ColliderSettings& settings) : settings_(settings) {}

Collider::~Collider() {
    if (auto* entry = link_.get()) {
        entry->world->removeCollider(*this, physics_detail::Leaving::Silently);
    }
}

void Collider::settingsChanged() {
    ++settingsVersion_;
    if (auto* entry = link_.get()) {
        entry->world->noteChanged(*entry);
    }
}

// Makes no comparison, unlike setTrigger: equal settings still count as a change.
void Collider::setSettings(const ColliderSettings& settings) {
    settings_ = settings;
    settingsChanged();
}

void Collider::setTrigger(bool trigger) {
    if (settings_.isTrigger != trigger) {
        settings_.isTrigger = trigger;
        settingsChanged();
    }
}

RigidBody* Collider::attachedRigidBody() const {
    for (const SceneObject* object = &sceneObject(); object != nullptr; object = object->parent()) {
        for (const auto& component : object->components()) {
            auto* body = dynamic_cast<RigidBody*>(component.get());
            // A body outside the world is passed over, so the search may end at one further up.
            if (body != nullptr && body->inWorld()) {
                return body;
            }
        }
    }
    return nullptr;
}

void Collider::onEnable() {
    engine().system<PhysicsWorld>().impl().addCollider(*this);
}

void Collider::onDisable() {
    if (auto* entry = link_.get()) {
        entry->world->removeCollider(*this, physics_detail::Leaving::Disabled);
    }
}

void Collider::onDestroy() {
    // Asks the engine rather than link_, so the world is told even when the collider has no entry.
    if (auto* world = engine().findSystem<PhysicsWorld>()) {
        world->impl().colliderDestroyed(*this);
    }
}

} // namespace engine
