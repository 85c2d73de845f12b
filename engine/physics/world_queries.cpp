// Ray casts and sphere overlaps against the colliders in the world.

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/world_impl.h"

#include <algorithm>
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

struct RayHitRecord {
    float fraction;
    btVector3 normal;
    ColliderEntry* collider;
};

// Collects the hits a query wants, judging every collider of a compound body on its own.
class RayCollector : public btCollisionWorld::RayResultCallback {
  public:
    RayCollector(const WorldImpl& world, const RayQuery& query, bool all)
        : world_(world), query_(query), all_(all) {}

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
        if (all_) {
            hits.push_back({result.m_hitFraction, normal, collider});
            return m_closestHitFraction;
        }
        if (hits.empty() || result.m_hitFraction < hits.front().fraction) {
            hits.assign(1, {result.m_hitFraction, normal, collider});
        }
        m_closestHitFraction = result.m_hitFraction;
        return result.m_hitFraction;
    }

    std::vector<RayHitRecord> hits;

  private:
    const WorldImpl& world_;
    const RayQuery& query_;
    bool all_;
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

// The colliders a sphere overlaps, from the broadphase's candidates.
class SphereCollector : public btBroadphaseAabbCallback {
  public:
    SphereCollector(const WorldImpl& world, const SphereQuery& query, float radius)
        : world_(world), query_(query), center_(toBt(query.center)), radius_(radius) {}

    bool process(const btBroadphaseProxy* proxy) override {
        if (!mayAnswer(world_, *proxy, query_)) {
            return true;
        }
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const auto* entry = static_cast<const WorldEntry*>(object->getUserPointer());
        if (!entry->isBody) {
            auto* collider = const_cast<ColliderEntry*>(static_cast<const ColliderEntry*>(entry));
            if (shapeReaches(*collider->shape, object->getWorldTransform(), center_, radius_)) {
                found.push_back(collider);
            }
            return true;
        }
        const auto& body = *static_cast<const BodyEntry*>(entry);
        for (ColliderEntry* solid : body.solids) {
            if (solid->childIndex >= 0 && world_.isQueryable(*solid, query_.layers, query_.triggers) &&
                shapeReaches(*solid->shape, object->getWorldTransform() * solid->childTransform, center_,
                             radius_)) {
                found.push_back(solid);
            }
        }
        return true;
    }

    std::vector<ColliderEntry*> found;

  private:
    const WorldImpl& world_;
    const SphereQuery& query_;
    btVector3 center_;
    float radius_;
};

} // namespace

bool WorldImpl::isQueryable(const ColliderEntry& entry, LayerMask layers, TriggerQuery triggers) const {
    const bool inWorld =
        entry.objectInWorld || (entry.owner != nullptr && entry.owner->inWorld && entry.childIndex >= 0);
    return inWorld && (layers >> entry.layer & 1u) != 0 &&
           (triggers == TriggerQuery::Include || !entry.isTrigger);
}

namespace {

// The hits of a ray, nearest first; `all` keeps every hit, otherwise only the nearest.
std::vector<RaycastHit> castRay(WorldImpl& world, btDiscreteDynamicsWorld& dynamics,
                                btBroadphaseInterface& broadphase, const RayQuery& query, bool all) {
    if (!finite(query.origin) || !finite(query.direction) || query.direction.sqrLength() < 1e-12f) {
        logError("Ray cast from {} along {}: the origin must be finite and the direction not zero",
                 toString(query.origin), toString(query.direction));
        return {};
    }
    if (std::isnan(query.maxDistance) || query.maxDistance < 0) {
        logError("Ray cast with maximum distance {}: it must be 0 or more", query.maxDistance);
        return {};
    }
    world.sync();
    const Vec3 direction = query.direction.normalized();
    float length = query.maxDistance;
    if (std::isinf(length)) {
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
        length = farthest + 1.0f;
    }
    if (length <= 0) {
        return {};
    }
    const btVector3 from = toBt(query.origin);
    const btVector3 to = toBt(query.origin + direction * length);
    RayCollector collector(world, query, all);
    dynamics.rayTest(from, to, collector);
    std::stable_sort(collector.hits.begin(), collector.hits.end(),
                     [](const RayHitRecord& a, const RayHitRecord& b) { return a.fraction < b.fraction; });
    std::vector<RaycastHit> hits;
    hits.reserve(collector.hits.size());
    for (const RayHitRecord& record : collector.hits) {
        RaycastHit hit;
        hit.distance = record.fraction * length;
        hit.point = query.origin + direction * hit.distance;
        hit.normal = fromBt(record.normal).normalized();
        hit.collider = record.collider->component;
        hits.push_back(std::move(hit));
    }
    return hits;
}

} // namespace

std::optional<RaycastHit> WorldImpl::raycast(const RayQuery& query) {
    std::vector<RaycastHit> hits = castRay(*this, *world_, *broadphase_, query, false);
    if (hits.empty()) {
        return std::nullopt;
    }
    return std::move(hits.front());
}

std::vector<RaycastHit> WorldImpl::raycastAll(const RayQuery& query) {
    return castRay(*this, *world_, *broadphase_, query, true);
}

std::vector<Collider*> WorldImpl::overlapSphere(const SphereQuery& query) {
    if (!finite(query.center) || !std::isfinite(query.radius) || query.radius < 0) {
        logError("Sphere overlap at {} with radius {}: the centre must be finite and the radius 0 or more",
                 toString(query.center), query.radius);
        return {};
    }
    sync();
    const float radius = std::max(query.radius, 1e-4f);
    SphereCollector collector(*this, query, radius);
    const btVector3 center = toBt(query.center);
    const btVector3 reach(radius, radius, radius);
    broadphase_->aabbTest(center - reach, center + reach, collector);
    // One entry per collider, however many contact points it gave.
    std::sort(collector.found.begin(), collector.found.end(),
              [](const ColliderEntry* a, const ColliderEntry* b) { return a->id < b->id; });
    collector.found.erase(std::unique(collector.found.begin(), collector.found.end()), collector.found.end());
    std::vector<Collider*> colliders;
    colliders.reserve(collector.found.size());
    for (const ColliderEntry* entry : collector.found) {
        colliders.push_back(entry->component);
    }
    return colliders;
}

} // namespace engine::physics_detail
