#pragma once
// The parameters of the height-fog shader and the material properties they are written to.
// Per-object fog components and the scene-wide fog controller write the same set.

#include "engine/core/math.h"

#include <string_view>

namespace engine {

class PropertyBlock;

namespace fog {
inline constexpr std::string_view kMainColor = "_Color";
inline constexpr std::string_view kSimulationSpace = "_FogRelativeWorldOrLocal";
inline constexpr std::string_view kFogColor = "_FogColor";
inline constexpr std::string_view kMinimalHeight = "_FogMin";
inline constexpr std::string_view kMaximalHeight = "_FogMax";
inline constexpr std::string_view kFalloff = "_FogFalloff";
inline constexpr std::string_view kEmissionColorOfFog = "_FogEmissionColor";
inline constexpr std::string_view kEmissionPowerOfFog = "_FogEmissionPower";
inline constexpr std::string_view kEmissionFalloffOfFog = "_FogEmissionFalloff";
inline constexpr std::string_view kEmissionColor = "_EmissionColor";
inline constexpr std::string_view kEmissionPower = "_EmissionPower";
inline constexpr std::string_view kCombineWithStandardFog = "_STANDARD_FOG";
inline constexpr std::string_view kOverrideStandardFogColor = "_OVERRIDE_FOG_COLOR";
inline constexpr std::string_view kUseAnimation = "_ANIMATION";
inline constexpr std::string_view kWaveSpeedX = "_FogWaveSpeedX";
inline constexpr std::string_view kWaveSpeedZ = "_FogWaveSpeedZ";
inline constexpr std::string_view kWaveAmplitudeX = "_FogWaveAmplitudeX";
inline constexpr std::string_view kWaveAmplitudeZ = "_FogWaveAmplitudeZ";
inline constexpr std::string_view kWaveFrequencyX = "_FogWaveFreqX";
inline constexpr std::string_view kWaveFrequencyZ = "_FogWaveFreqZ";
} // namespace fog

struct HeightFogParameters {
    Color mainColor = Color::clear();
    int simulationSpace = 0; // 0 local, 1 world
    Color fogColor = Color::clear();
    float minimalHeight = 0;
    float maximalHeight = 0;
    float falloff = 0;
    Color fogEmissionColor = Color::clear();
    float fogEmissionPower = 0;
    float fogEmissionFalloff = 0;
    Color emissionColor = Color::black();
    float emissionPower = 0;
    bool combineWithStandardFog = false;
    bool overrideStandardFogColor = false;
    bool useFogAnimation = false;
    float waveSpeedX = 0;
    float waveSpeedZ = 0;
    float waveAmplitudeX = 0;
    float waveAmplitudeZ = 0;
    float waveFrequencyX = 0;
    float waveFrequencyZ = 0;

    // Writes all twenty properties: colours as colours, the rest as floats (the space as 0 or
    // 1, the three switches as 1 or 0).
    void writeTo(PropertyBlock& block) const;
};

} // namespace engine
