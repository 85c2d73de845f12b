#pragma once
// One splash on the course: a decal projected onto what its projector faces, with a random shape
// and size, and a burst of particles of the same colour above it. The projector, its material
// (its "_ShadowTex" is the shape, "_Color" the tint) and the particle template are scene
// content; GetStart picks the variation. Nothing in the game calls it: a scene or animation
// event does.
//
//   auto& splash = object.addComponent<Splash>();
//   splash.Effect = projector;  splash.MainColor = blue;
//   splash.m_Texture = {shapeA, shapeB};  splash.Particle = burstTemplate;
//   splash.GetStart();   // under the level's GarbageCollector from now on
//
// ClearParticle marks effect objects of the same group; it does nothing.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/core/texture.h"
#include "engine/render/decal_projector.h"

#include <vector>

class Splash : public engine::ComponentOf<Splash> {
  public:
    engine::Ref<engine::DecalProjector> Effect;
    engine::Color MainColor;
    std::vector<engine::TextureHandle> m_Texture;
    engine::Ref<engine::SceneObject> Particle;

    // Sets the splash up; a second call sets it up again with a second burst.
    void GetStart();

    static engine::MethodTable makeMethodTable();
};

class ClearParticle : public engine::ComponentOf<ClearParticle> {};
