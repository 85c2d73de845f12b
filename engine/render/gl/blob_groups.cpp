/*
 * Gathers blobs whose boxes meet into groups, each with a box around all its members. Blobs are
 * taken in order and join the first group that fits, so the result depends on their order.
 */
#include "engine/render/gl/blob_groups.h"

#include <algorithm>

namespace engine::gl {

// The box hangs below the origin: origin y 2 and reach 3 span y from -1 to 2.
void blobBox(const Blob& blob, float reach, Vec3& boxMin, Vec3& boxMax) {
    boxMin = {blob.origin.x - blob.radius, blob.origin.y - reach, blob.origin.z - blob.radius};
    boxMax = {blob.origin.x + blob.radius, blob.origin.y, blob.origin.z + blob.radius};
}

std::vector<BlobGroup> groupBlobs(const std::vector<Blob>& blobs, float reach, std::size_t most) {
    std::vector<BlobGroup> groups;
    for (const Blob& blob : blobs) {
        Vec3 low, high;
        blobBox(blob, reach, low, high);
        const auto joins = std::find_if(groups.begin(), groups.end(), [&](const BlobGroup& group) {
            // Touching boxes count as meeting. A full group is passed over, and a `most` of 0
            // leaves each blob alone.
            return group.blobs.size() < most && low.x <= group.boxMax.x && high.x >= group.boxMin.x &&
                   low.y <= group.boxMax.y && high.y >= group.boxMin.y && low.z <= group.boxMax.z &&
                   high.z >= group.boxMin.z;
        });
        if (joins == groups.end()) {
            groups.push_back({low, high, {blob}});
            continue;
        }
        // The grown box may now meet another group's; groups are not merged afterwards.
        joins->boxMin = {std::min(joins->boxMin.x, low.x), std::min(joins->boxMin.y, low.y),
                         std::min(joins->boxMin.z, low.z)};
        joins->boxMax = {std::max(joins->boxMax.x, high.x), std::max(joins->boxMax.y, high.y),
                         std::max(joins->boxMax.z, high.z)};
        joins->blobs.push_back(blob);
    }
    return groups;
}

} // namespace engine::gl
