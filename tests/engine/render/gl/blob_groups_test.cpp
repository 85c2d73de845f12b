/*
 * Checks how blobs are gathered into groups that each have one bounding box. A blob's own box
 * reaches its radius to the sides and a given depth, 4 here, below its origin. Blobs whose boxes
 * meet share a group until it holds the largest number allowed.
 */
#include "engine/render/gl/blob_groups.h"

#include <gtest/gtest.h>

namespace {

using engine::Vec3;
using engine::gl::Blob;
using engine::gl::groupBlobs;

// In the chain, the outer blobs span -0.3 to 0.3 and 0.7 to 1.3 in x, so they do not meet. The
// middle one, 0.2 to 0.8, grows the first box to 0.8, and so the third joins.
TEST(BlobGroupsTest, BlobsThatOverlapShareAGroupUpToItsSizeAndFarOnesHaveTheirOwn) {
    struct Case {
        const char* name;
        std::vector<Blob> blobs;
        std::size_t most;
        std::vector<std::size_t> sizes; // of the groups, in order
    };
    const Case cases[] = {
        {"none", {}, 4, {}},
        {"two racers' limbs",
         {{{0, 1, 0}, 0.3f}, {{0.2f, 1.2f, 0}, 0.3f}, {{10, 1, 0}, 0.3f}, {{10, 1, 0.4f}, 0.3f}},
         4,
         {2, 2}},
        {"a chain joins through the grown box",
         {{{0, 1, 0}, 0.3f}, {{0.5f, 1, 0}, 0.3f}, {{1.0f, 1, 0}, 0.3f}},
         4,
         {3}},
        {"a full group starts another",
         {{{0, 1, 0}, 0.3f}, {{0, 1, 0.1f}, 0.3f}, {{0, 1, 0.2f}, 0.3f}},
         2,
         {2, 1}},
        {"one above another's reach", {{{0, 1, 0}, 0.3f}, {{0, 9, 0}, 0.3f}}, 4, {1, 1}},
    };
    for (const Case& c : cases) {
        const auto groups = groupBlobs(c.blobs, 4.0f, c.most);
        ASSERT_EQ(groups.size(), c.sizes.size()) << c.name;
        for (std::size_t i = 0; i < groups.size(); ++i) {
            EXPECT_EQ(groups[i].blobs.size(), c.sizes[i]) << c.name << " group " << i;
        }
    }
}

TEST(BlobGroupsTest, AGroupsBoxHoldsTheVolumeOfEachOfItsBlobs) {
    const std::vector<Blob> blobs{{{0, 1, 0}, 0.5f}, {{0.6f, 2, -0.3f}, 0.25f}};
    const auto groups = groupBlobs(blobs, 4.0f, 8);
    ASSERT_EQ(groups.size(), 1u);
    // The first blob sets this edge, 0 - 0.5, and the second sets the opposite one, 0.6 + 0.25.
    EXPECT_FLOAT_EQ(groups[0].boxMin.x, -0.5f);
    EXPECT_FLOAT_EQ(groups[0].boxMax.x, 0.85f);
    EXPECT_FLOAT_EQ(groups[0].boxMin.y, -3.0f); // four below the lower origin
    EXPECT_FLOAT_EQ(groups[0].boxMax.y, 2.0f);  // the higher origin
    EXPECT_FLOAT_EQ(groups[0].boxMin.z, -0.55f);
    EXPECT_FLOAT_EQ(groups[0].boxMax.z, 0.5f);
}

} // namespace
