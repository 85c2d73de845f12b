#pragma once
// Matrices between the engine's world (x right, y up, z forward) and GL's clip space (which looks
// down -z). The view matrix mirrors z, so what the engine calls forward is in front of the GL
// camera. The mirror turns the meshes' counter-clockwise front faces (counted in the engine's own
// axes) clockwise on screen: the renderer culls with glFrontFace(GL_CW).

#include "engine/core/math.h"
#include "engine/core/transform.h"

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine::gl {

inline glm::vec3 toGlm(Vec3 v) {
    return {v.x, v.y, v.z};
}
inline glm::vec4 toGlm(Color c) {
    return {c.r, c.g, c.b, c.a};
}
inline glm::quat toGlm(Quat q) {
    return glm::quat(q.w, q.x, q.y, q.z);
}

inline glm::mat4 trs(Vec3 position, Quat rotation, Vec3 scale) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), toGlm(position));
    m = m * glm::mat4_cast(toGlm(rotation));
    return glm::scale(m, toGlm(scale));
}

// Local to world of a transform: its world position and rotation, and the product of the scales.
inline glm::mat4 modelMatrix(const Transform& transform) {
    return trs(transform.position(), transform.rotation(), transform.lossyScale());
}

// World to view for an eye at `position` turned by `rotation`, looking along its +z.
inline glm::mat4 viewMatrix(Vec3 position, Quat rotation) {
    const glm::mat4 eye = trs(position, rotation, Vec3::one());
    return glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1)) * glm::inverse(eye);
}

inline glm::mat3 normalMatrix(const glm::mat4& model) {
    return glm::transpose(glm::inverse(glm::mat3(model)));
}

} // namespace engine::gl
