#pragma once
// The program's own small scene, shown until the game's level scene exists: a red box on a green
// plane under a sun, two pillars that share one height-fog material, a sphere circling the box
// (a moving body, with its blob shadow), a splash decal, a line, a particle fountain, and over
// it a UI canvas scaled from 1080 × 1920 with a half-filled image, a label and a slider.
//
// Tests and benchmarks find its parts by these object names.

#include <string_view>

namespace engine {
class Engine;
}

namespace modedash {

inline constexpr std::string_view kTestSceneName = "TestScene";

namespace test_scene {
inline constexpr std::string_view kCamera = "Main Camera";
inline constexpr std::string_view kBox = "Box";
inline constexpr std::string_view kGround = "Ground";
inline constexpr std::string_view kLeftPillar = "Fog Pillar Left";
inline constexpr std::string_view kRightPillar = "Fog Pillar Right";
inline constexpr std::string_view kOrbiter = "Orbiter";
inline constexpr std::string_view kCanvas = "Canvas";
inline constexpr std::string_view kFilledImage = "Progress Fill";
inline constexpr std::string_view kLabel = "Title";
inline constexpr std::string_view kSlider = "Volume";
} // namespace test_scene

// Builds the scene into the engine (call from a scene builder).
void buildTestScene(engine::Engine& engine);

} // namespace modedash
