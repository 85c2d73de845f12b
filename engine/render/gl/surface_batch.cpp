/*
 * Collects surfaces into instanced draws and tells GL how to read their instances. add() settles a
 * surface's fog first, because the fog page is part of the look by which batches are compared;
 * addToBatch() then joins a batch or opens one. groups_ runs parallel to batches_, one entry per
 * batch, so both must grow together. uploadInstances() uses no batcher state and needs the target
 * vertex array bound beforehand.
 */
#include "engine/render/gl/surface_batch.h"

#include <algorithm>
#include <cstddef>

namespace engine::gl {

bool isPlain(const FogSet& fog) {
    const bool noHeightFog = fog.heights.y <= fog.heights.x || fog.fogColor.a <= 0.0f;
    const bool noEmission =
        fog.powers.y == 0.0f ||
        (fog.emissionColor.r == 0.0f && fog.emissionColor.g == 0.0f && fog.emissionColor.b == 0.0f);
    return noHeightFog && noEmission && fog.powers.w <= 0.5f;
}

void SurfaceBatcher::add(SurfaceLook look, const FogSet& fog, SurfaceInstance instance, int group) {
    // Objects without fog or emission draw with the plain program, which reads no fog table.
    look.plain = isPlain(fog);
    if (look.plain) {
        // A fixed page lets plain looks compare equal whatever the caller left in the field.
        look.fogPage = 0;
        instance.fogSet = 0;
        addToBatch(look, instance, group);
        return;
    }
    // Most objects share a few fogs (none, the scenery's): a short search finds them.
    auto found = std::find(fogSets_.begin(), fogSets_.end(), fog);
    if (found == fogSets_.end()) {
        fogSets_.push_back(fog);
        // push_back may move the table, so the iterator is taken again.
        found = fogSets_.end() - 1;
    }
    // Fog set 70 lands on page 1 at entry 6. Equal looks whose fogs lie on different pages get
    // separate batches.
    const auto index = static_cast<int>(found - fogSets_.begin());
    look.fogPage = index / kFogSetsAPage;
    instance.fogSet = static_cast<float>(index % kFogSetsAPage);
    addToBatch(look, instance, group);
}

void SurfaceBatcher::addToBatch(const SurfaceLook& look, const SurfaceInstance& instance, int group) {
    if (order_ == BatchOrder::Kept) {
        if (!batches_.empty() && batches_.back().look == look) {
            batches_.back().instances.push_back(instance);
            return;
        }
    } else {
        // The batches of a group follow each other, so the search stops at the group's start.
        for (std::size_t i = batches_.size(); i-- > 0 && groups_[i] == group;) {
            if (batches_[i].look == look) {
                batches_[i].instances.push_back(instance);
                return;
            }
        }
    }
    // A group that returns after another starts afresh: with groups 0, 1, 0 the third surface
    // opens a batch even if the first has its look.
    batches_.push_back({look, {instance}});
    groups_.push_back(group);
}

void uploadInstances(GLuint buffer, const SurfaceInstance* instances, std::size_t count) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(SurfaceInstance)), instances,
                 GL_STREAM_DRAW);
    constexpr auto stride = static_cast<GLsizei>(sizeof(SurfaceInstance));
    for (std::size_t column = 0; column < 4; ++column) {
        const auto location = static_cast<GLuint>(3 + column);
        glEnableVertexAttribArray(location);
        // A mat4 attribute takes four locations, one per column; column 2 starts 32 bytes into the
        // model matrix.
        glVertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, stride,
                              bufferOffset(offsetof(SurfaceInstance, model) + column * 4 * sizeof(float)));
        // Divisor 1 advances the attribute once per instance instead of once per vertex.
        glVertexAttribDivisor(location, 1);
    }
    for (std::size_t column = 0; column < 3; ++column) {
        const auto location = static_cast<GLuint>(7 + column);
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(
            location, 3, GL_FLOAT, GL_FALSE, stride,
            bufferOffset(offsetof(SurfaceInstance, normalMatrix) + column * 3 * sizeof(float)));
        glVertexAttribDivisor(location, 1);
    }
    glEnableVertexAttribArray(10);
    glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride, bufferOffset(offsetof(SurfaceInstance, color)));
    glVertexAttribDivisor(10, 1);
    glEnableVertexAttribArray(11);
    glVertexAttribPointer(11, 1, GL_FLOAT, GL_FALSE, stride, bufferOffset(offsetof(SurfaceInstance, fogSet)));
    glVertexAttribDivisor(11, 1);
}

} // namespace engine::gl
