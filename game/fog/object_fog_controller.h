#pragma once
// Per-object values of the height-fog shader, without a copy of the object's material. On
// enable the fields take the shared material's values; every frame they are written into the
// renderer's property block, so changing a field changes this object only; on disable the
// block is emptied and the object shows its material again.
//
//   auto& fog = object.addComponent<ObjectFogController>();   // next to a MeshRenderer
//   fog.fogColor = engine::Color::hex(0xCDEBFF);              // this object only, from the next frame
//   fog.overridedFromGlobalController = true;                 // the scene-wide fog writes instead
//
// It registers with the scene's fog controller (engine/services/scene_fog_controller.h); while
// overridedFromGlobalController is set and that controller exists and is enabled, the
// controller writes its own parameters into this object's block and this component writes none.

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/property_block.h"
#include "engine/services/scene_fog_controller.h"

#include <cstdint>
#include <optional>

class ObjectFogController : public engine::ComponentOf<ObjectFogController, engine::FogReceiver> {
  public:
    enum class FogSpace { Local = 0, World = 1 };

    engine::Color mainColor = engine::Color::clear();
    FogSpace fogSimulationSpace = FogSpace::Local;
    engine::Color fogColor = engine::Color::clear();
    float fogMinimalHeight = 0;
    float fogMaximalHeight = 0;
    float fogFalloff = 0;
    engine::Color fogEmissionColor = engine::Color::clear();
    float fogEmissionPower = 0;
    float fogEmissionFalloff = 0;
    engine::Color emissionColor = engine::Color::black();
    float emissionPower = 0;
    bool combineWithStandardFog = false;
    bool overrideStandardFogColor = false;
    bool useFogAnimation = false;
    float fogWaveSpeedX = 0;
    float fogWaveSpeedZ = 0;
    float fogWaveAmplitudeX = 0;
    float fogWaveAmplitudeZ = 0;
    float fogWaveFreqX = 0;
    float fogWaveFreqZ = 0;
    engine::Ref<engine::MeshRenderer> renderer;
    std::optional<engine::PropertyBlock> mpb;
    bool overridedFromGlobalController = false;

    // The fields as the shader's parameter set.
    engine::HeightFogParameters parameters() const;

    void onCreate() override;
    void onEnable() override;
    void onFrame() override;
    void onDisable() override;

    bool takesSceneFog() const override { return overridedFromGlobalController; }
    engine::Renderer* fogRenderer() override { return renderer.tryGet(); }
    engine::PropertyBlock* fogPropertyBlock() override { return mpb ? &*mpb : nullptr; }

  private:
    // What onFrame last wrote: while the fields and the renderer's block stay as they were, the
    // write would give the same block again and is skipped.
    bool written_ = false;
    engine::Ref<engine::MeshRenderer> writtenRenderer_;
    engine::HeightFogParameters writtenParameters_;
    std::uint64_t writtenBlockVersion_ = 0;

    // Reads the fields from the shared material; false (after an error) when its space is not
    // a whole number, with the fields after it left as they were.
    bool readMaterial(const engine::Material& material);
};
