// Trigger volumes: the pairs of a trigger collider and another collider that overlap after a
// step, compared with the last step's pairs to make the enter, stay and exit calls.

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/world_impl.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>
#include <exception>

namespace engine::physics_detail {
namespace {

const char* hookName(TriggerCall call) {
    switch (call) {
    case TriggerCall::Enter:
        return "onTriggerEnter";
    case TriggerCall::Stay:
        return "onTriggerStay";
    case TriggerCall::Exit:
        return "onTriggerExit";
    }
    return "onTrigger";
}

TriggerPair makePair(ColliderEntry* a, ColliderEntry* b) {
    if (b->id < a->id) {
        std::swap(a, b);
    }
    return TriggerPair{a->id, b->id, a, b};
}

} // namespace

ColliderEntry* WorldImpl::colliderOf(const btCollisionObject* object, int childIndex) {
    auto* entry = static_cast<WorldEntry*>(object->getUserPointer());
    if (entry == nullptr) {
        return nullptr;
    }
    if (!entry->isBody) {
        return static_cast<ColliderEntry*>(entry);
    }
    const auto& solids = static_cast<BodyEntry*>(entry)->solids;
    if (childIndex >= 0 && static_cast<size_t>(childIndex) < solids.size()) {
        return solids[static_cast<size_t>(childIndex)];
    }
    return solids.size() == 1 ? solids.front() : nullptr;
}

ColliderEntry* WorldImpl::colliderOfShape(const btCollisionShape* shape) {
    return shape != nullptr ? static_cast<ColliderEntry*>(shape->getUserPointer()) : nullptr;
}

namespace {

// A leaf shape of an entry, placed in the world, with its bounding box (margin included).
struct PlacedShape {
    const btConvexShape* shape;
    btTransform pose;
    ColliderEntry* collider;
    btVector3 low;
    btVector3 high;
};

PlacedShape place(const btCollisionShape* shape, const btTransform& pose) {
    PlacedShape placed{
        static_cast<const btConvexShape*>(shape), pose, WorldImpl::colliderOfShape(shape), {}, {}};
    shape->getAabb(pose, placed.low, placed.high);
    return placed;
}

void placedShapesOf(const btCollisionObject& object, std::vector<PlacedShape>& out) {
    out.clear();
    const btCollisionShape* shape = object.getCollisionShape();
    const btTransform& pose = object.getWorldTransform();
    if (shape->isCompound()) {
        const auto* compound = static_cast<const btCompoundShape*>(shape);
        for (int i = 0; i < compound->getNumChildShapes(); ++i) {
            out.push_back(place(compound->getChildShape(i), pose * compound->getChildTransform(i)));
        }
    } else {
        out.push_back(place(shape, pose));
    }
}

// Whether the bounding boxes of two leaves are apart by a clear gap. The boxes hold each shape
// with its margin, so apart boxes mean the exact test below could only say "no": it measures
// between points of the two cores, never less than their true distance. The gap keeps rounding
// in that measure from mattering; pairs nearer than it get the exact test.
bool clearlyApart(const PlacedShape& a, const PlacedShape& b) {
    constexpr btScalar kGap = 0.01f;
    for (int axis = 0; axis < 3; ++axis) {
        if (a.low[axis] > b.high[axis] + kGap || b.low[axis] > a.high[axis] + kGap) {
            return true;
        }
    }
    return false;
}

bool sameBits(const btVector3& a, const btVector3& b) {
    return engine::sameBits(a.x(), b.x()) && engine::sameBits(a.y(), b.y()) && engine::sameBits(a.z(), b.z());
}

bool sameBits(const btTransform& a, const btTransform& b) {
    return sameBits(a.getOrigin(), b.getOrigin()) && sameBits(a.getBasis()[0], b.getBasis()[0]) &&
           sameBits(a.getBasis()[1], b.getBasis()[1]) && sameBits(a.getBasis()[2], b.getBasis()[2]);
}

TestedLeaves::Side sideOf(const PlacedShape& placed) {
    const ColliderEntry& collider = *placed.collider;
    return {collider.id, collider.builtVersion, collider.builtScale, placed.pose};
}

bool sameSide(const TestedLeaves::Side& a, const TestedLeaves::Side& b) {
    return a.id == b.id && a.builtVersion == b.builtVersion && engine::sameBits(a.builtScale, b.builtScale) &&
           sameBits(a.pose, b.pose);
}

// Whether two convex shapes overlap. Only the distance part of GJK runs: it measures between
// the shapes' cores (a sphere's centre, a capsule's segment, a box less its margin), and the
// margins are what the cores may be apart.
bool overlap(const PlacedShape& a, const PlacedShape& b) {
    btGjkEpaSolver2::sResults results;
    const btVector3 guess = a.pose.getOrigin() - b.pose.getOrigin();
    if (!btGjkEpaSolver2::Distance(a.shape, a.pose, b.shape, b.pose, guess, results)) {
        return results.status == btGjkEpaSolver2::sResults::Penetrating;
    }
    return results.distance < a.shape->getMargin() + b.shape->getMargin();
}

} // namespace

void WorldImpl::collectTriggerPairs(std::vector<TriggerPair>& found) {
    // The broadphase pairs are the candidates; each pair with a trigger gets a fresh exact test
    // at the poses after the step. The library's own contact points are not used: they persist
    // from step to step and would keep a pair alive after its colliders have parted.
    found.clear();
    testing_.clear();
    // Kept from step to step, to spare two allocations a step.
    static thread_local std::vector<PlacedShape> shapesA;
    static thread_local std::vector<PlacedShape> shapesB;
    const btBroadphasePairArray& pairs = world_->getPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        const auto* a = static_cast<const btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
        if (a->hasContactResponse() && b->hasContactResponse()) {
            continue; // no trigger in this pair
        }
        const auto* entryA = static_cast<const WorldEntry*>(a->getUserPointer());
        const auto* entryB = static_cast<const WorldEntry*>(b->getUserPointer());
        if (entryA == nullptr || entryB == nullptr || !entriesCollide(*entryA, *entryB)) {
            continue;
        }
        placedShapesOf(*a, shapesA);
        placedShapesOf(*b, shapesB);
        for (const PlacedShape& first : shapesA) {
            for (const PlacedShape& second : shapesB) {
                if (first.collider == nullptr || second.collider == nullptr ||
                    (!first.collider->isTrigger && !second.collider->isTrigger) ||
                    !layersCollide(first.collider->layer, second.collider->layer)) {
                    continue;
                }
                if (clearlyApart(first, second)) {
                    continue;
                }
                // Shapes that lie as they lay at the last step (most trigger volumes, and whatever
                // rests in them) keep the answer they had.
                TestedLeaves test{sideOf(first), sideOf(second), false};
                const auto before = std::lower_bound(tested_.begin(), tested_.end(), test);
                if (before != tested_.end() && sameSide(before->first, test.first) &&
                    sameSide(before->second, test.second)) {
                    test.overlap = before->overlap;
                } else {
                    test.overlap = overlap(first, second);
                }
                testing_.push_back(test);
                if (test.overlap) {
                    found.push_back(makePair(first.collider, second.collider));
                }
            }
        }
    }
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    std::sort(testing_.begin(), testing_.end());
    tested_.swap(testing_);
}

void WorldImpl::updateTriggers() {
    collectTriggerPairs(foundPairs_);

    // Exits owed by colliders that left the world come first, then this step's exits, enters
    // and stays, each in pair order.
    std::vector<PendingCall> calls = std::move(pendingExits_);
    pendingExits_.clear();
    std::vector<PendingCall> enters;
    std::vector<PendingCall> stays;
    auto before = pairs_.begin();
    auto now = foundPairs_.begin();
    while (before != pairs_.end() || now != foundPairs_.end()) {
        if (now == foundPairs_.end() || (before != pairs_.end() && *before < *now)) {
            calls.push_back({TriggerCall::Exit, before->a->component, before->b->component});
            ++before;
        } else if (before == pairs_.end() || *now < *before) {
            enters.push_back({TriggerCall::Enter, now->a->component, now->b->component});
            ++now;
        } else {
            stays.push_back({TriggerCall::Stay, now->a->component, now->b->component});
            ++before;
            ++now;
        }
    }
    pairs_.swap(foundPairs_);
    calls.insert(calls.end(), std::make_move_iterator(enters.begin()), std::make_move_iterator(enters.end()));
    calls.insert(calls.end(), std::make_move_iterator(stays.begin()), std::make_move_iterator(stays.end()));
    deliver(calls);
}

void WorldImpl::endPairsOf(ColliderEntry& entry, Leaving how) {
    std::erase_if(pairs_, [&](const TriggerPair& pair) {
        if (pair.a != &entry && pair.b != &entry) {
            return false;
        }
        if (how == Leaving::Disabled) {
            pendingExits_.push_back({TriggerCall::Exit, pair.a->component, pair.b->component});
        }
        return true;
    });
}

void WorldImpl::colliderDestroyed(Collider& collider) {
    std::vector<PendingCall> owed;
    std::erase_if(pendingExits_, [&](PendingCall& call) {
        if (call.a.tryGet() != &collider && call.b.tryGet() != &collider) {
            return false;
        }
        owed.push_back(std::move(call));
        return true;
    });
    for (const PendingCall& call : owed) {
        Collider* other = call.a.tryGet() == &collider ? call.b.tryGet() : call.a.tryGet();
        if (other == nullptr) {
            continue;
        }
        if (delivering_ > 0) {
            goneExits_.push_back({&collider, other});
        } else {
            sendTo(other->sceneObject(), TriggerCall::Exit, collider);
        }
    }
}

void WorldImpl::deliverGoneExits() {
    while (!goneExits_.empty()) {
        std::vector<GoneExit> owed = std::move(goneExits_);
        goneExits_.clear();
        for (const GoneExit& exit : owed) {
            if (Collider* other = exit.other.tryGet()) {
                sendTo(other->sceneObject(), TriggerCall::Exit, *exit.gone);
            }
        }
    }
}

void WorldImpl::deliver(const std::vector<PendingCall>& calls) {
    ++delivering_;
    for (const PendingCall& call : calls) {
        // A collider destroyed by an earlier call has had its exit; one that merely left the
        // world owes an exit at the next step, not an enter or a stay now.
        Collider* a = call.a.tryGet();
        Collider* b = call.b.tryGet();
        if (a != nullptr && b != nullptr &&
            (call.call == TriggerCall::Exit || (a->inWorld() && b->inWorld()))) {
            // Both sides hear the call, even when a hook of the first side destroys the other:
            // it is gone for handles, but still there to be named until the frame ends.
            sendTo(a->sceneObject(), call.call, *b);
            sendTo(b->sceneObject(), call.call, *a);
        }
        deliverGoneExits();
    }
    --delivering_;
}

void WorldImpl::sendTo(SceneObject& object, TriggerCall call, Collider& other) {
    // Handles, so that a component that an earlier one's hook destroys is passed over. Only the
    // classes with a trigger hook of their own are called: the others' hooks do nothing. The
    // scratch list is taken for the call, so a call made from inside a hook has its own.
    std::vector<Ref<Component>> receivers = std::move(receivers_);
    receivers.clear();
    for (const auto& component : object.components()) {
        if (component->componentClass().overrides(kOnTriggerBit) && component->isActiveAndEnabled()) {
            receivers.emplace_back(component.get());
        }
    }
    for (const Ref<Component>& receiver : receivers) {
        Component* component = receiver.tryGet();
        if (component == nullptr || !component->isActiveAndEnabled()) {
            continue;
        }
        try {
            switch (call) {
            case TriggerCall::Enter:
                component->onTriggerEnter(other);
                break;
            case TriggerCall::Stay:
                component->onTriggerStay(other);
                break;
            case TriggerCall::Exit:
                component->onTriggerExit(other);
                break;
            }
        } catch (const std::exception& error) {
            logError("{} on \"{}\", {}: {}", component->typeName(), component->name(), hookName(call),
                     error.what());
        } catch (...) {
            logError("{} on \"{}\", {}: unknown exception", component->typeName(), component->name(),
                     hookName(call));
        }
    }
    receivers.clear();
    receivers_ = std::move(receivers);
}

} // namespace engine::physics_detail
