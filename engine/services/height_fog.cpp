/*
 * Copies one set of fog parameters into a property block under the shader's property names. Every
 * property is written on each call, so values left from an earlier set cannot remain, even for a
 * feature that is switched off. Other properties are not touched, which lets callers fill the
 * block first.
 */
#include "engine/services/height_fog.h"

#include "engine/render/property_block.h"

namespace engine {

void HeightFogParameters::writeTo(PropertyBlock& block) const {
    const auto flag = [](bool on) { return on ? 1.0f : 0.0f; };
    block.setColor(fog::kMainColor, mainColor);
    // The number is converted without a range check, so the caller has to keep it at 0 or 1.
    block.setFloat(fog::kSimulationSpace, static_cast<float>(simulationSpace));
    block.setColor(fog::kFogColor, fogColor);
    block.setFloat(fog::kMinimalHeight, minimalHeight);
    block.setFloat(fog::kMaximalHeight, maximalHeight);
    block.setFloat(fog::kFalloff, falloff);
    block.setColor(fog::kEmissionColorOfFog, fogEmissionColor);
    block.setFloat(fog::kEmissionPowerOfFog, fogEmissionPower);
    block.setFloat(fog::kEmissionFalloffOfFog, fogEmissionFalloff);
    block.setColor(fog::kEmissionColor, emissionColor);
    block.setFloat(fog::kEmissionPower, emissionPower);
    block.setFloat(fog::kCombineWithStandardFog, flag(combineWithStandardFog));
    block.setFloat(fog::kOverrideStandardFogColor, flag(overrideStandardFogColor));
    block.setFloat(fog::kUseAnimation, flag(useFogAnimation));
    block.setFloat(fog::kWaveSpeedX, waveSpeedX);
    block.setFloat(fog::kWaveSpeedZ, waveSpeedZ);
    block.setFloat(fog::kWaveAmplitudeX, waveAmplitudeX);
    block.setFloat(fog::kWaveAmplitudeZ, waveAmplitudeZ);
    block.setFloat(fog::kWaveFrequencyX, waveFrequencyX);
    block.setFloat(fog::kWaveFrequencyZ, waveFrequencyZ);
}

} // namespace engine
