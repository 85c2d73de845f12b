/*
 * Gives one object its own height-fog values by writing them into its renderer's property block.
 * Enabling loads the fields from the shared material and registers the component with the scene's
 * fog controller. Each frame then gathers the fields into one parameter set and writes it if
 * something has changed since the last write, unless the global controller is in charge. Disabling
 * empties the block and ends the registration. The `written...` members remember the last write
 * and are what makes the frame check cheap.
 */
#include "game/fog/object_fog_controller.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"

#include <cmath>

namespace {

// Switches are stored as floats, so 0 reads as off and 1 as on, with the limit halfway between.
bool switchOn(const engine::Material& material, std::string_view property) {
    return material.getFloat(property) > 0.5f;
}

// Decides whether onFrame may skip a write, so it has to cover each parameter: one left out could
// change without reaching the renderer. Comparing bits instead of using == lets an unchanged NaN
// count as equal, where == would force a write every frame.
bool sameParameters(const engine::HeightFogParameters& a, const engine::HeightFogParameters& b) {
    return engine::sameBits(a.mainColor, b.mainColor) && a.simulationSpace == b.simulationSpace &&
           engine::sameBits(a.fogColor, b.fogColor) && engine::sameBits(a.minimalHeight, b.minimalHeight) &&
           engine::sameBits(a.maximalHeight, b.maximalHeight) && engine::sameBits(a.falloff, b.falloff) &&
           engine::sameBits(a.fogEmissionColor, b.fogEmissionColor) &&
           engine::sameBits(a.fogEmissionPower, b.fogEmissionPower) &&
           engine::sameBits(a.fogEmissionFalloff, b.fogEmissionFalloff) &&
           engine::sameBits(a.emissionColor, b.emissionColor) &&
           engine::sameBits(a.emissionPower, b.emissionPower) &&
           a.combineWithStandardFog == b.combineWithStandardFog &&
           a.overrideStandardFogColor == b.overrideStandardFogColor &&
           a.useFogAnimation == b.useFogAnimation && engine::sameBits(a.waveSpeedX, b.waveSpeedX) &&
           engine::sameBits(a.waveSpeedZ, b.waveSpeedZ) &&
           engine::sameBits(a.waveAmplitudeX, b.waveAmplitudeX) &&
           engine::sameBits(a.waveAmplitudeZ, b.waveAmplitudeZ) &&
           engine::sameBits(a.waveFrequencyX, b.waveFrequencyX) &&
           engine::sameBits(a.waveFrequencyZ, b.waveFrequencyZ);
}

} // namespace

engine::HeightFogParameters ObjectFogController::parameters() const {
    // Filled by position, so the order must match the members of HeightFogParameters. Swapping two
    // neighbouring floats, such as the minimal and maximal height, would still compile.
    return {mainColor,
            static_cast<int>(fogSimulationSpace),
            fogColor,
            fogMinimalHeight,
            fogMaximalHeight,
            fogFalloff,
            fogEmissionColor,
            fogEmissionPower,
            fogEmissionFalloff,
            emissionColor,
            emissionPower,
            combineWithStandardFog,
            overrideStandardFogColor,
            useFogAnimation,
            fogWaveSpeedX,
            fogWaveSpeedZ,
            fogWaveAmplitudeX,
            fogWaveAmplitudeZ,
            fogWaveFreqX,
            fogWaveFreqZ};
}

void ObjectFogController::onCreate() {
    if (!mpb) {
        mpb.emplace();
    }
    // A renderer that is already set is kept; otherwise the one on this object is looked up.
    if (!renderer) {
        renderer = getComponent<engine::MeshRenderer>();
    }
}

bool ObjectFogController::readMaterial(const engine::Material& material) {
    namespace fog = engine::fog;
    // Assigned before the space is checked, so a material with a bad space still changes the main
    // colour, while the remaining fields keep their old values.
    mainColor = material.getColor(fog::kMainColor);
    const float space = material.getFloat(fog::kSimulationSpace);
    // The space is stored as a float; only the whole numbers of the enumeration name a space.
    if (space != 0.0f && space != 1.0f) {
        engine::logError("ObjectFogController on \"{}\": \"{}\" is {}, not 0 (Local) or 1 (World)",
                         sceneObject().name(), fog::kSimulationSpace, space);
        return false;
    }
    fogSimulationSpace = space == 1.0f ? FogSpace::World : FogSpace::Local;
    fogColor = material.getColor(fog::kFogColor);
    fogMinimalHeight = material.getFloat(fog::kMinimalHeight);
    fogMaximalHeight = material.getFloat(fog::kMaximalHeight);
    fogFalloff = material.getFloat(fog::kFalloff);
    fogEmissionColor = material.getColor(fog::kEmissionColorOfFog);
    fogEmissionPower = material.getFloat(fog::kEmissionPowerOfFog);
    fogEmissionFalloff = material.getFloat(fog::kEmissionFalloffOfFog);
    emissionColor = material.getColor(fog::kEmissionColor);
    emissionPower = material.getFloat(fog::kEmissionPower);
    combineWithStandardFog = switchOn(material, fog::kCombineWithStandardFog);
    overrideStandardFogColor = switchOn(material, fog::kOverrideStandardFogColor);
    useFogAnimation = switchOn(material, fog::kUseAnimation);
    fogWaveSpeedX = material.getFloat(fog::kWaveSpeedX);
    fogWaveSpeedZ = material.getFloat(fog::kWaveSpeedZ);
    fogWaveAmplitudeX = material.getFloat(fog::kWaveAmplitudeX);
    fogWaveAmplitudeZ = material.getFloat(fog::kWaveAmplitudeZ);
    fogWaveFreqX = material.getFloat(fog::kWaveFrequencyX);
    fogWaveFreqZ = material.getFloat(fog::kWaveFrequencyZ);
    return true;
}

void ObjectFogController::onEnable() {
    // Forgets the last write, so the first frame that gets past onFrame's early exit writes the
    // block even if no value differs.
    written_ = false;
    if (!mpb || !renderer) {
        mpb.emplace();
        renderer = getComponent<engine::MeshRenderer>();
    }
    engine::MeshRenderer* target = renderer.tryGet();
    if (target == nullptr) {
        engine::logError("ObjectFogController on \"{}\": no mesh renderer", sceneObject().name());
        return;
    }
    target->getPropertyBlock(*mpb);
    // The material's values replace those in the fields at each enable, so a value set on the
    // component before that is lost. Without a shared material the fields stay as they are and the
    // component still registers.
    if (const engine::MaterialHandle& material = target->sharedMaterial()) {
        if (!readMaterial(*material)) {
            return; // not registered
        }
    }
    engine::SceneFogController::registerReceiver(engine(), *this);
}

void ObjectFogController::onFrame() {
    engine::MeshRenderer* target = renderer.tryGet();
    // The global controller takes over only if this component allows it and such a controller
    // exists; with the flag set but no controller, the component goes on writing its own values.
    if ((overridedFromGlobalController && engine::SceneFogController::exists(engine())) || !mpb ||
        target == nullptr) {
        return;
    }
    const engine::HeightFogParameters wanted = parameters();
    // All four conditions are needed to skip. The renderer is compared because a version number
    // means nothing for another renderer, and the version because someone else may have replaced
    // the block while the fields stayed the same.
    if (written_ && writtenRenderer_ == target && target->propertyBlockVersion() == writtenBlockVersion_ &&
        sameParameters(wanted, writtenParameters_)) {
        return;
    }
    target->getPropertyBlock(*mpb); // keep what others wrote
    wanted.writeTo(*mpb);
    target->setPropertyBlock(*mpb);
    written_ = true;
    writtenRenderer_ = target;
    writtenParameters_ = wanted;
    // Read after the write, so that it includes this component's own change. If the write raises
    // the version from 7 to 8, remembering 7 would look like a foreign change and cause a write on
    // every frame.
    writtenBlockVersion_ = target->propertyBlockVersion();
}

void ObjectFogController::onDisable() {
    engine::MeshRenderer* target = renderer.tryGet();
    if (!mpb || target == nullptr) {
        return;
    }
    // Setting the emptied block replaces the renderer's whole block, not just the fog values.
    mpb->clear();
    target->setPropertyBlock(*mpb);
    written_ = false;
    if (engine::SceneFogController::exists(engine())) {
        engine::SceneFogController::unregisterReceiver(engine(), *this);
    }
}
