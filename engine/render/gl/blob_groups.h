#pragma once
// Blob shadows in groups that lie close together. A group is drawn in one pass clipped to its
// place on screen, each pixel looking at the blobs of its group only: a few passes of a few blobs
// each, instead of a pass per blob or every blob at every pixel. Any split gives the same
// picture, since a pixel under blobs of two groups is darkened by each in turn.

#include "engine/core/math.h"

#include <cstddef>
#include <vector>

namespace engine::gl {

// A blob darkens what lies below `origin`, down to `reach` under it, within `radius` across.
struct Blob {
    Vec3 origin;
    float radius = 0;
};

struct BlobGroup {
    Vec3 boxMin, boxMax; // around every blob's volume
    std::vector<Blob> blobs;
};

// The world box a blob may darken.
void blobBox(const Blob& blob, float reach, Vec3& boxMin, Vec3& boxMax);

// Each blob joins the first group whose box its own box overlaps and that has fewer than `most`
// blobs, else starts a group. Every blob is in exactly one group.
std::vector<BlobGroup> groupBlobs(const std::vector<Blob>& blobs, float reach, std::size_t most);

} // namespace engine::gl
