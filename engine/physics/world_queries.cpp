// Ray casts and sphere overlaps against the colliders in the world.

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/world_impl.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace engine::physics_detail {
namespace {

bool finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Whether the object behind a broadphase proxy may answer the query: a body with a collider on
// the query's layers (its colliders are judged one by one later), or a queryable collider.
template <typename Query>
bool mayAnswer(const WorldImpl& world, const btBroadphaseProxy& proxy, const Query& query) {
    const auto* object = static_cast<const btCollisionObject*>(proxy.m_clientObject);
    const auto* entry = static_cast<const WorldEntry*>(object->getUserPointer());
    if (entry == nullptr) {
        return false;
    }
    if (entry->isBody) {
        return !entry->empty && (entry->layerBits & query.layers) != 0;
    }
    return world.isQueryable(*static_cast<const ColliderEntry*>(entry), query.layers, query.triggers);
}

// Calls visit(collider, pose) for each collider behind a broadphase proxy that may answer the
// query: the collider itself, or each queryable solid collider of a compound body, with its pose
// in the world.
template <typename Query, typename Visit>
void eachAnsweringCollider(const WorldImpl& world, const btBroadphaseProxy& proxy, const Query& query,
                           Visit&& visit) {
    if (!mayAnswer(world, proxy, query)) {
        return;
    }
    const auto* object = static_cast<const btCollisionObject*>(proxy.m_clientObject);
    const auto* entry = static_cast<const WorldEntry*>(object->getUserPointer());
    if (!entry->isBody) {
        visit(*const_cast<ColliderEntry*>(static_cast<const ColliderEntry*>(entry)),
              object->getWorldTransform());
        return;
    }
    for (ColliderEntry* solid : static_cast<const BodyEntry*>(entry)->solids) {
        if (solid->childIndex >= 0 && world.isQueryable(*solid, query.layers, query.triggers)) {
            visit(*solid, object->getWorldTransform() * solid->childTransform);
        }
    }
}

// Calls visit(collider, pose) for one collider as the walk over the broadphase within `bounds`
// would: once for each proxy the collider is reached through (its own object, or its body's) whose
// leaf in the tree meets the bounds, when that proxy may answer and the collider is among those it
// answers with. The test of the leaf is the walk's own, so the colliders judged are the walk's.
template <typename Query, typename Visit>
void visitAsTheWalkWould(const WorldImpl& world, ColliderEntry& collider, const btDbvtVolume& bounds,
                         const Query& query, Visit&& visit) {
    const auto reached = [&](const btCollisionObject& object) {
        const auto* proxy = static_cast<const btDbvtProxy*>(object.getBroadphaseHandle());
        return proxy != nullptr && Intersect(proxy->leaf->volume, bounds) && mayAnswer(world, *proxy, query);
    };
    if (collider.objectInWorld && reached(*collider.object)) {
        visit(collider, collider.object->getWorldTransform()); // its object leads to it alone
    }
    // A solid child of a body: the body's proxy answers with each queryable child (a child's
    // index is set only while it is one of its owner's solids).
    const BodyEntry* owner = collider.owner;
    if (owner != nullptr && collider.childIndex >= 0 && reached(*owner->body) &&
        world.isQueryable(collider, query.layers, query.triggers)) {
        visit(collider, owner->body->getWorldTransform() * collider.childTransform);
    }
}

// A raw hit, kept until the test is over. The fraction is the share of the ray's length, 0 at the
// origin and 1 at the far end; castRay turns it into a distance once the hits are sorted.
struct RayHitRecord {
    float fraction;
    btVector3 normal;
    ColliderEntry* collider;
};

// Every hit along a ray as the library's own ray test finds them (its convex casts), judging
// every collider of a compound body on its own. raycastAll goes this way: the floor it finds
// under a thrown runner or a fallen racer places them, and must stay the library's.
class LibraryRayCollector : public btCollisionWorld::RayResultCallback {
  public:
    LibraryRayCollector(const WorldImpl& world, const RayQuery& query) : world_(world), query_(query) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override { return mayAnswer(world_, *proxy, query_); }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        const int child = result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : -1;
        ColliderEntry* collider = WorldImpl::colliderOf(result.m_collisionObject, child);
        if (collider == nullptr || !world_.isQueryable(*collider, query_.layers, query_.triggers)) {
            return m_closestHitFraction; // look past it
        }
        const btVector3 normal =
            normalInWorldSpace
                ? result.m_hitNormalLocal
                : result.m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        m_collisionObject = result.m_collisionObject;
        hits.push_back({result.m_hitFraction, normal, collider});
        return m_closestHitFraction;
    }

    std::vector<RayHitRecord> hits;

  private:
    const WorldImpl& world_;
    const RayQuery& query_;
};

// Where a ray (local origin `from`, local direction `along`, so that from + along * t for t in
// 0..1) first enters a collider's shape, as t and the local surface normal there. A ray that
// starts inside the shape (or on it) does not hit it. Worked out exactly for the three shapes
// colliders are made of, as the library's own convex casts approximate it by iteration.
bool rayEnters(const btCollisionShape& shape, const btVector3& from, const btVector3& along, float& t,
               btVector3& normal) {
    // The sphere of `radius` at `center`: the nearer root of |from + along t - center| = radius.
    const auto sphereHit = [&](const btVector3& center, float radius, float& at, btVector3& out) {
        const btVector3 offset = from - center;
        const float a = along.length2();
        const float b = offset.dot(along);
        const float c = offset.length2() - radius * radius;
        if (c <= 0 || a <= 0) {
            return false; // inside, or no ray
        }
        const float discriminant = b * b - a * c;
        if (discriminant < 0 || b >= 0) {
            return false; // passes by, or heads away
        }
        at = (-b - std::sqrt(discriminant)) / a;
        out = (offset + along * at).normalized();
        return at >= 0 && at <= 1;
    };
    switch (shape.getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE:
        return sphereHit(btVector3(0, 0, 0), static_cast<const btSphereShape&>(shape).getRadius(), t, normal);
    case CAPSULE_SHAPE_PROXYTYPE: {
        const auto& capsule = static_cast<const btCapsuleShape&>(shape);
        const int axis = capsule.getUpAxis();
        const float half = capsule.getHalfHeight();
        const float radius = capsule.getRadius();
        // Inside: within the radius of the segment.
        btVector3 nearest(0, 0, 0);
        nearest[axis] = std::clamp(from[axis], -half, half);
        if ((from - nearest).length2() <= radius * radius) {
            return false;
        }
        bool found = false;
        // The side: the cylinder about the axis, between the caps.
        btVector3 flatFrom = from;
        btVector3 flatAlong = along;
        flatFrom[axis] = 0;
        flatAlong[axis] = 0;
        const float a = flatAlong.length2();
        const float b = flatFrom.dot(flatAlong);
        const float c = flatFrom.length2() - radius * radius;
        if (a > 0 && c > 0 && b < 0) {
            const float discriminant = b * b - a * c;
            if (discriminant >= 0) {
                const float at = (-b - std::sqrt(discriminant)) / a;
                const float height = from[axis] + along[axis] * at;
                if (at >= 0 && at <= 1 && height >= -half && height <= half) {
                    t = at;
                    normal = (flatFrom + flatAlong * at).normalized();
                    found = true;
                }
            }
        }
        // The caps.
        for (const float end : {-half, half}) {
            btVector3 center(0, 0, 0);
            center[axis] = end;
            float at = 0;
            btVector3 out;
            if (sphereHit(center, radius, at, out) && (!found || at < t)) {
                t = at;
                normal = out;
                found = true;
            }
        }
        return found;
    }
    case BOX_SHAPE_PROXYTYPE: {
        const btVector3 half = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
        if (std::fabs(from.x()) <= half.x() && std::fabs(from.y()) <= half.y() &&
            std::fabs(from.z()) <= half.z()) {
            return false;
        }
        float enter = 0;
        float leave = 1;
        int enterAxis = -1;
        for (int i = 0; i < 3; ++i) {
            if (std::fabs(along[i]) < 1e-12f) {
                if (std::fabs(from[i]) > half[i]) {
                    return false; // parallel to this pair of faces and outside them
                }
                continue;
            }
            float near = (-half[i] - from[i]) / along[i];
            float far = (half[i] - from[i]) / along[i];
            if (near > far) {
                std::swap(near, far);
            }
            if (near > enter) {
                enter = near;
                enterAxis = i;
            }
            leave = std::min(leave, far);
            if (enter > leave) {
                return false;
            }
        }
        if (enterAxis < 0) {
            return false;
        }
        t = enter;
        normal = btVector3(0, 0, 0);
        normal[enterAxis] = along[enterAxis] > 0 ? -1.0f : 1.0f;
        return true;
    }
    default:
        return false;
    }
}

// The nearest hit along a ray: walks the broadphase along it and tests the shapes of every
// collider the query wants exactly (each collider of a compound body on its own). raycast goes
// this way: sensors and the camera cast many rays a frame.
class RayCollector : public btBroadphaseRayCallback {
  public:
    RayCollector(const WorldImpl& world, const RayQuery& query, const btVector3& from, const btVector3& to)
        : world_(world), query_(query), from_(from), to_(to) {
        btVector3 direction = to - from;
        direction.normalize();
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = direction[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / direction[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0 ? 1 : 0;
        }
        m_lambda_max = direction.dot(to - from);
    }

    bool process(const btBroadphaseProxy* proxy) override {
        eachAnsweringCollider(
            world_, *proxy, query_,
            [this](ColliderEntry& collider, const btTransform& pose) { test(collider, pose); });
        return true;
    }

    std::optional<RayHitRecord> nearest;

  private:
    void test(ColliderEntry& collider, const btTransform& pose) {
        const btVector3 from = pose.invXform(from_);
        const btVector3 along = pose.getBasis().transpose() * (to_ - from_);
        float t = 0;
        btVector3 normal;
        if (!rayEnters(*collider.shape, from, along, t, normal)) {
            return;
        }
        const btVector3 worldNormal = pose.getBasis() * normal;
        if (!nearest || t < nearest->fraction) {
            nearest = RayHitRecord{t, worldNormal, &collider};
            m_lambda_max = t * (to_ - from_).length(); // nothing beyond it can be nearer
        }
    }

    const WorldImpl& world_;
    const RayQuery& query_;
    btVector3 from_;
    btVector3 to_;
};

// Whether a collider's shape, placed at `pose`, reaches within `radius` of `center` (touching
// counts). Worked out exactly for the three shapes colliders are made of: a contact test would
// build a collision algorithm and run GJK for every candidate.
bool shapeReaches(const btCollisionShape& shape, const btTransform& pose, const btVector3& center,
                  float radius) {
    const btVector3 local = pose.invXform(center);
    switch (shape.getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE: {
        const float reach = radius + static_cast<const btSphereShape&>(shape).getRadius();
        return local.length2() <= reach * reach;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
        const auto& capsule = static_cast<const btCapsuleShape&>(shape);
        const int axis = capsule.getUpAxis();
        btVector3 nearest = local;
        for (int i = 0; i < 3; ++i) {
            if (i != axis) {
                nearest[i] = 0;
            }
        }
        nearest[axis] = std::clamp(local[axis], -capsule.getHalfHeight(), capsule.getHalfHeight());
        const float reach = radius + capsule.getRadius();
        return (local - nearest).length2() <= reach * reach;
    }
    case BOX_SHAPE_PROXYTYPE: {
        // The library's box is its core (the half extents less the margin) rounded by the margin.
        const auto& box = static_cast<const btBoxShape&>(shape);
        const btVector3 core = box.getHalfExtentsWithoutMargin();
        btVector3 outside(0, 0, 0);
        for (int i = 0; i < 3; ++i) {
            outside[i] = std::max(std::fabs(local[i]) - core[i], 0.0f);
        }
        const float reach = radius + box.getMargin();
        return outside.length2() <= reach * reach;
    }
    default:
        return false;
    }
}

// Keeps each collider whose shape reaches a sphere.
class SphereTest {
  public:
    SphereTest(const btVector3& center, float radius, std::vector<ColliderEntry*>& found)
        : center_(center), radius_(radius), found_(found) {}

    void operator()(ColliderEntry& collider, const btTransform& pose) const {
        if (shapeReaches(*collider.shape, pose, center_, radius_)) {
            found_.push_back(&collider);
        }
    }

  private:
    btVector3 center_;
    float radius_;
    std::vector<ColliderEntry*>& found_;
};

// The colliders a sphere overlaps, from the broadphase's candidates.
class SphereCollector : public btBroadphaseAabbCallback {
  public:
    SphereCollector(const WorldImpl& world, const SphereQuery& query, const SphereTest& test)
        : world_(world), query_(query), test_(test) {}

    bool process(const btBroadphaseProxy* proxy) override {
        eachAnsweringCollider(world_, *proxy, query_, test_);
        return true;
    }

  private:
    const WorldImpl& world_;
    const SphereQuery& query_;
    const SphereTest& test_;
};

} // namespace

// A collider can be found either through its own object or as a child of a body that is in the
// library world. An owned solid whose body is out, or waits for its rebuild with childIndex -1, is
// not found. The layer test shifts the collider's bit down to the lowest place: for layer 5 a mask
// of 100000 in binary becomes 1.
bool WorldImpl::isQueryable(const ColliderEntry& entry, LayerMask layers, TriggerQuery triggers) const {
    const bool inWorld =
        entry.objectInWorld || (entry.owner != nullptr && entry.owner->inWorld && entry.childIndex >= 0);
    return inWorld && (layers >> entry.layer & 1u) != 0 &&
           (triggers == TriggerQuery::Include || !entry.isTrigger);
}

namespace {

// A ray query's segment: from `from` to `to`, `length` long along the unit `direction`.
struct RaySegment {
    Vec3 direction;
    float length = 0;
    btVector3 from;
    btVector3 to;
};

// Checks the query and brings the world up to date; no segment for a bad query or one of no
// length.
std::optional<RaySegment> segmentOf(WorldImpl& world, btBroadphaseInterface& broadphase,
                                    const RayQuery& query) {
    if (!finite(query.origin) || !finite(query.direction) || query.direction.sqrLength() < 1e-12f) {
        logError("Ray cast from {} along {}: the origin must be finite and the direction not zero",
                 toString(query.origin), toString(query.direction));
        return std::nullopt;
    }
    if (std::isnan(query.maxDistance) || query.maxDistance < 0) {
        logError("Ray cast with maximum distance {}: it must be 0 or more", query.maxDistance);
        return std::nullopt;
    }
    world.sync();
    RaySegment segment;
    segment.direction = query.direction.normalized();
    segment.length = query.maxDistance;
    if (std::isinf(segment.length)) {
        // Unlimited: far enough to leave the bounds of everything in the world.
        btVector3 low;
        btVector3 high;
        broadphase.getBroadphaseAabb(low, high);
        const btVector3 origin = toBt(query.origin);
        float farthest = 0;
        for (int corner = 0; corner < 8; ++corner) {
            const btVector3 point((corner & 1) != 0 ? high.x() : low.x(),
                                  (corner & 2) != 0 ? high.y() : low.y(),
                                  (corner & 4) != 0 ? high.z() : low.z());
            farthest = std::max(farthest, (point - origin).length());
        }
        segment.length = farthest + 1.0f;
    }
    if (segment.length <= 0) {
        return std::nullopt;
    }
    segment.from = toBt(query.origin);
    segment.to = toBt(query.origin + segment.direction * segment.length);
    return segment;
}

RaycastHit hitOf(const RayQuery& query, const RaySegment& segment, const RayHitRecord& record) {
    RaycastHit hit;
    hit.distance = record.fraction * segment.length;
    hit.point = query.origin + segment.direction * hit.distance;
    hit.normal = fromBt(record.normal).normalized();
    hit.collider = record.collider->component;
    return hit;
}

// A walk of the broadphase's tree costs about as much as testing this many leaves one by one.
constexpr size_t kFewColliders = 32;

} // namespace

std::optional<RaycastHit> WorldImpl::raycast(const RayQuery& query) {
    const std::optional<RaySegment> segment = segmentOf(*this, *broadphase_, query);
    if (!segment) {
        return std::nullopt;
    }
    RayCollector collector(*this, query, segment->from, segment->to);
    broadphase_->rayTest(segment->from, segment->to, collector);
    if (!collector.nearest) {
        return std::nullopt;
    }
    return hitOf(query, *segment, *collector.nearest);
}

std::vector<RaycastHit> WorldImpl::raycastAll(const RayQuery& query) {
    const std::optional<RaySegment> segment = segmentOf(*this, *broadphase_, query);
    if (!segment) {
        return {};
    }
    LibraryRayCollector collector(*this, query);
    world_->rayTest(segment->from, segment->to, collector);
    std::vector<RayHitRecord>& records = collector.hits;
    std::stable_sort(records.begin(), records.end(),
                     [](const RayHitRecord& a, const RayHitRecord& b) { return a.fraction < b.fraction; });
    std::vector<RaycastHit> hits;
    hits.reserve(records.size());
    for (const RayHitRecord& record : records) {
        hits.push_back(hitOf(query, *segment, record));
    }
    return hits;
}

const std::vector<ColliderEntry*>* WorldImpl::fewCollidersOn(LayerMask layers) {
    if (indexedLayers_ != collidersOnLayers_) {
        indexedLayers_ = collidersOnLayers_;
        byLayer_.clear();
        for (const auto& collider : colliders_) {
            byLayer_.push_back(collider.get());
        }
        std::sort(byLayer_.begin(), byLayer_.end(), [](const ColliderEntry* a, const ColliderEntry* b) {
            return a->layer != b->layer ? a->layer < b->layer : a->id < b->id;
        });
        std::uint32_t at = 0;
        for (int layer = 0; layer <= 32; ++layer) {
            while (at < byLayer_.size() && byLayer_[at]->layer < layer) {
                ++at;
            }
            layerStart_[layer] = at;
        }
    }
    size_t count = 0;
    for (LayerMask rest = layers; rest != 0; rest &= rest - 1) {
        const int layer = std::countr_zero(rest);
        count += layerStart_[layer + 1] - layerStart_[layer];
    }
    if (count > kFewColliders) {
        return nullptr;
    }
    fewColliders_.clear();
    for (LayerMask rest = layers; rest != 0; rest &= rest - 1) {
        const int layer = std::countr_zero(rest);
        fewColliders_.insert(fewColliders_.end(), byLayer_.begin() + layerStart_[layer],
                             byLayer_.begin() + layerStart_[layer + 1]);
    }
    return &fewColliders_;
}

std::vector<Collider*> WorldImpl::overlapSphere(const SphereQuery& query) {
    std::vector<Collider*> colliders;
    overlapSphere(query, colliders);
    return colliders;
}

void WorldImpl::overlapSphere(const SphereQuery& query, std::vector<Collider*>& colliders) {
    colliders.clear();
    if (!finite(query.center) || !std::isfinite(query.radius) || query.radius < 0) {
        logError("Sphere overlap at {} with radius {}: the centre must be finite and the radius 0 or more",
                 toString(query.center), query.radius);
        return;
    }
    sync();
    const float radius = std::max(query.radius, 1e-4f);
    const btVector3 center = toBt(query.center);
    const btVector3 reach(radius, radius, radius);
    std::vector<ColliderEntry*>& found = sphereAnswers_;
    found.clear();
    const SphereTest test(center, radius, found);
    if (const std::vector<ColliderEntry*>* few = fewCollidersOn(query.layers)) {
        const btDbvtVolume bounds = btDbvtVolume::FromMM(center - reach, center + reach);
        for (ColliderEntry* collider : *few) {
            visitAsTheWalkWould(*this, *collider, bounds, query, test);
        }
    } else {
        SphereCollector collector(*this, query, test);
        broadphase_->aabbTest(center - reach, center + reach, collector);
    }
    // One entry per collider, in the order of their ids.
    std::sort(found.begin(), found.end(),
              [](const ColliderEntry* a, const ColliderEntry* b) { return a->id < b->id; });
    found.erase(std::unique(found.begin(), found.end()), found.end());
    colliders.reserve(found.size());
    for (const ColliderEntry* entry : found) {
        colliders.push_back(entry->component);
    }
}

} // namespace engine::physics_detail
