#pragma once
// How one reward is shown by a 3D-model-in-UI view: the model, its rotation and offsets, the
// scale override and the view's camera.
//
//   preset.Change(fillView);   // the view now shows the preset's model as the preset says

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/render/model_view.h"

#include <string>

struct ModelViewPreset {
    std::string name; // a label for the scene; nothing reads it
    engine::Ref<engine::Transform> ObjectPrefab;
    engine::Vec3 TargetRotation;
    float _TargetOffsetX = 0;
    float _TargetOffsetY = 0;
    float CalculatedTargetScaleOverride = 0;
    float CameraFOV = 0;
    float CameraDistance = 0;

    // Applies the preset to the view: model (with a rebuild of the display), rotation, offsets,
    // scale override, field of view and distance, in that order.
    void Change(engine::ModelView& view) const {
        view.setTarget(ObjectPrefab.tryGet());
        view.hardUpdate();
        view.setTargetRotation(TargetRotation);
        view.setTargetOffsetX(_TargetOffsetX);
        view.setTargetOffsetY(_TargetOffsetY);
        view.setScaleOverride(CalculatedTargetScaleOverride);
        view.update();
        view.setCameraFieldOfView(CameraFOV);
        view.update();
        view.setCameraDistance(CameraDistance);
        view.update();
    }
};
