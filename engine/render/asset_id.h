#pragma once
// Ids for render assets (textures, meshes, materials), unique within a run. Internal to the
// render library.

#include <atomic>
#include <cstdint>

namespace engine::detail {

inline std::uint64_t nextAssetId() {
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
}

} // namespace engine::detail
