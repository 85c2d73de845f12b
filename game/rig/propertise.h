#pragma once
// A racer's per-mode tuning: one ClassPropertise per Mode, indexed by the mode's number
// (entry 0 for Normal, 1 for Skateboard, ...). Set in the scene; it does nothing by itself.
//
//   float speed = racer.Values->ClassValues[static_cast<size_t>(Mode::Swimming)].Speed;

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

#include <string>
#include <vector>

struct ClassPropertise {
    std::string Name;
    float Speed = 0;                           // forward speed in this mode, world units per second
    engine::Vec3 RotationValue;                // kept as scene data; no behaviour reads it
    engine::Vec3 PositionValue;                // kept as scene data; no behaviour reads it
    engine::Ref<engine::SceneObject> Particle; // the mode's effect object
};

class Propertise : public engine::ComponentOf<Propertise> {
  public:
    std::vector<ClassPropertise> ClassValues;
};
