// Decals, blob shadows, particles and lines of the GL renderer.
#include "engine/render/gl/gl_renderer.h"

#include "engine/core/engine.h"
#include "engine/render/decal_projector.h"
#include "engine/render/gl/blob_groups.h"
#include "engine/render/gl/gl_renderer_programs.h"
#include "engine/render/gl/matrices.h"
#include "engine/render/gl/screen_bounds.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <array>

namespace engine::gl {

namespace {

// Touching counts as overlapping, since the comparisons include equality: bounds ending at x = 2
// meet a box starting at x = 2. Empty bounds are turned away first, so their corner values are
// never compared.
bool overlaps(const Bounds& bounds, Vec3 boxMin, Vec3 boxMax) {
    return !bounds.empty() && bounds.min.x <= boxMax.x && bounds.max.x >= boxMin.x &&
           bounds.min.y <= boxMax.y && bounds.max.y >= boxMin.y && bounds.min.z <= boxMax.z &&
           bounds.max.z >= boxMin.z;
}

// Adds each receiver whose bounds reach the box to the batcher, as a bare instance of its mesh.
// Returns the part of the box that those receivers' bounds cover: a pass drawn on them changes
// no pixel outside it (a shadow's box reaches far below the ground it lands on, say).
Bounds addReceiversInBox(GpuCache& cache, const std::vector<const MeshRenderer*>& receivers, Vec3 boxMin,
                         Vec3 boxMax, SurfaceBatcher& batcher) {
    // Grows by the overlap of each accepted receiver with the box. A floor spanning x -50..50
    // under a box of x 2..4 adds only 2..4, which keeps the scissor rectangle derived from it
    // small.
    Bounds covered;
    for (const MeshRenderer* receiver : receivers) {
        const Bounds bounds = receiver->worldBounds();
        if (!overlaps(bounds, boxMin, boxMax)) {
            continue;
        }
        const GpuMesh& mesh = cache.mesh(receiver->mesh());
        // A mesh without indices draws nothing, so it must add neither a batch nor area; callers
        // take an empty batch list as the sign to skip the pass.
        if (mesh.indexCount == 0) {
            continue;
        }
        // Only the mesh is filled in, so receivers with different materials still fall into one
        // batch. The batch keeps this pointer into the cache until drawInstances() reads it.
        SurfaceLook meshOnly;
        meshOnly.mesh = &mesh;
        const glm::mat4 model = modelMatrix(receiver->transform());
        batcher.add(meshOnly, SurfaceInstance{model, normalMatrix(model), glm::vec4(1.0f)});
        covered.encapsulate(Vec3{std::max(bounds.min.x, boxMin.x), std::max(bounds.min.y, boxMin.y),
                                 std::max(bounds.min.z, boxMin.z)});
        covered.encapsulate(Vec3{std::min(bounds.max.x, boxMax.x), std::min(bounds.max.y, boxMax.y),
                                 std::min(bounds.max.z, boxMax.z)});
    }
    return covered;
}

// World to the projector's unit box: x and y 0..1 across, z 0..1 from near to far.
glm::mat4 projectorFromWorld(Vec3 position, Quat rotation, float halfWidth, float halfHeight, float nearClip,
                             float farClip) {
    // The scale is one, so local units stay world units and the clip distances and half sizes can
    // be applied to them directly.
    const glm::mat4 toLocal = glm::inverse(trs(position, rotation, Vec3::one()));
    glm::mat4 toUnit(1.0f);
    // The matrices multiply on the right, so a point is scaled first and shifted afterwards. With
    // nearClip 1 and farClip 5, local z = 3 becomes 3/4 - 1/4 = 0.5, and local x = -halfWidth
    // becomes -0.5 + 0.5 = 0. The half sizes must not be zero and the clips must differ;
    // drawDecals() checks this before calling.
    toUnit = glm::translate(toUnit, glm::vec3(0.5f, 0.5f, -nearClip / (farClip - nearClip)));
    toUnit = glm::scale(toUnit, glm::vec3(0.5f / halfWidth, 0.5f / halfHeight, 1.0f / (farClip - nearClip)));
    return toUnit * toLocal;
}

// The world box around the projector's volume.
void projectorBounds(Vec3 position, Quat rotation, float halfWidth, float halfHeight, float nearClip,
                     float farClip, Vec3& outMin, Vec3& outMax) {
    Bounds box;
    // The three low bits of i pick the side on each axis, which visits all eight corners: i = 5
    // gives +halfWidth, -halfHeight, farClip. The result is aligned to the world axes, so for a
    // turned projector it is larger than the volume itself and serves only as a coarse test.
    for (int i = 0; i < 8; ++i) {
        const Vec3 local{(i & 1) != 0 ? halfWidth : -halfWidth, (i & 2) != 0 ? halfHeight : -halfHeight,
                         (i & 4) != 0 ? farClip : nearClip};
        box.encapsulate(position + rotation * local);
    }
    outMin = box.min;
    outMax = box.max;
}

} // namespace

// Draws the receivers a second time with the decal program, which gets the matrix into the
// projector's unit box to place the texture. Blending, depth writes, polygon offset and culling
// are left as the caller set them; drawDecals() sets them once for all its projectors. Only the
// scissor test is switched on and off here.
void GlRenderer::drawProjection(const glm::mat4& decalFromWorld, Vec3 forward, const ProjectionLook& look,
                                const ViewState& view, const std::vector<const MeshRenderer*>& receivers,
                                Vec3 boxMin, Vec3 boxMax) {
    const SurfaceUniforms& u = programs_->decalUniforms;
    // Receivers of one mesh take the projection in one draw.
    SurfaceBatcher byMesh(BatchOrder::Free);
    const Bounds covered = addReceiversInBox(cache_, receivers, boxMin, boxMax, byMesh);
    if (byMesh.batches().empty()) {
        return;
    }
    // The projection changes only pixels inside its box where receivers are: clipping the pass to
    // that part's place on screen keeps the rasteriser from shading the whole of every large
    // receiver under it.
    const ScreenBounds on = screenBounds(view.viewProjection, covered.min, covered.max, viewport_);
    // Leaving here, before any GL state has changed, means the scissor test cannot stay enabled by
    // an early return.
    if (!on.visible) {
        return;
    }
    glEnable(GL_SCISSOR_TEST);
    glScissor(on.rect.x, on.rect.y, on.rect.width, on.rect.height);
    glUseProgram(programs_->decal.get());
    glUniformMatrix4fv(u.viewProjection, 1, GL_FALSE, glm::value_ptr(view.viewProjection));
    glUniformMatrix4fv(u.decalFromWorld, 1, GL_FALSE, glm::value_ptr(decalFromWorld));
    glUniform3f(u.decalForward, forward.x, forward.y, forward.z);
    glUniform4f(u.decalColor, look.color.r, look.color.g, look.color.b, look.color.a);
    glUniform1i(u.decalTex, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, look.texture);
    for (const SurfaceBatch& batch : byMesh.batches()) {
        drawInstances(*batch.look.mesh, batch.instances);
    }
    glDisable(GL_SCISSOR_TEST);
}

// Lays one soft blob under each mover by redrawing the receivers with the blob program. Blobs are
// gathered into groups, and a group costs one instanced draw per distinct receiver mesh instead of
// one pass per body. State and uniforms shared by the groups are set once before the loop; the
// blob list and scissor rectangle change per group.
void GlRenderer::drawBlobShadows(const ViewState& view, const std::vector<const MeshRenderer*>& movers,
                                 const std::vector<const MeshRenderer*>& receivers) {
    if (movers.empty() || receivers.empty()) {
        return;
    }
    // A blob per moving body, straight down from a little above its lowest point.
    constexpr float kReach = 4.0f;
    std::vector<Blob> blobs;
    blobs.reserve(movers.size());
    for (const MeshRenderer* mover : movers) {
        const Bounds bounds = mover->worldBounds();
        if (bounds.empty()) {
            continue;
        }
        const Vec3 size = bounds.size();
        // The wider horizontal side sets the size, with a floor for thin bodies: 2 by 1 gives 2 *
        // 0.65 = 1.3, while 0.1 by 0.1 would give 0.065 and is raised to 0.15.
        const float radius = std::max(0.15f, std::max(size.x, size.z) * 0.65f);
        // The start height is half the body's height above its lowest point, but at most 0.5: a
        // body 0.4 tall starts 0.2 up, one 2 tall starts 0.5 up.
        blobs.push_back(
            {{bounds.center().x, bounds.min.y + std::min(0.5f, size.y * 0.5f), bounds.center().z}, radius});
        ++stats_.shadows;
    }
    // As many as the blob program holds, and few enough that each pixel's loop stays short.
    constexpr std::size_t kMostBlobsAPass = 32;
    const std::vector<BlobGroup> groups = groupBlobs(blobs, kReach, kMostBlobsAPass);

    glEnable(GL_BLEND);
    // The alpha factors zero and one keep the framebuffer's own alpha, so only colour is blended.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glDepthMask(GL_FALSE);
    // The redrawn triangles lie exactly on the ones already in the depth buffer. The negative
    // offset pulls them slightly towards the viewer so that they do not flicker against them;
    // decals use a stronger offset than shadows.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1, -1);
    glDisable(GL_CULL_FACE);
    glEnable(GL_SCISSOR_TEST);
    const SurfaceUniforms& u = programs_->blobUniforms;
    glUseProgram(programs_->blob.get());
    glUniformMatrix4fv(u.viewProjection, 1, GL_FALSE, glm::value_ptr(view.viewProjection));
    glUniform1f(u.blobReach, kReach);
    glUniform1f(u.blobAlpha, 0.55f);
    // Kept outside the loop so that its memory is reused from group to group. Each entry holds the
    // blob's origin in xyz and its radius in w.
    std::vector<glm::vec4> packed;
    for (const BlobGroup& group : groups) {
        // Receivers of one mesh take the group's blobs in one draw, clipped to where they lie
        // within the group's box.
        SurfaceBatcher byMesh(BatchOrder::Free);
        const Bounds covered = addReceiversInBox(cache_, receivers, group.boxMin, group.boxMax, byMesh);
        if (byMesh.batches().empty()) {
            continue;
        }
        const ScreenBounds on = screenBounds(view.viewProjection, covered.min, covered.max, viewport_);
        if (!on.visible) {
            continue;
        }
        packed.clear();
        for (const Blob& blob : group.blobs) {
            packed.emplace_back(blob.origin.x, blob.origin.y, blob.origin.z, blob.radius);
        }
        // front() needs at least one blob in the group, and the count must stay within
        // kMostBlobsAPass, the number the program's array holds.
        glUniform4fv(u.blobs, static_cast<GLsizei>(packed.size()), glm::value_ptr(packed.front()));
        glUniform1i(u.blobCount, static_cast<GLint>(packed.size()));
        glScissor(on.rect.x, on.rect.y, on.rect.width, on.rect.height);
        for (const SurfaceBatch& batch : byMesh.batches()) {
            drawInstances(*batch.look.mesh, batch.instances);
        }
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Projectors are drawn one at a time, each with its own matrix, texture and colour, so where two
// overlap the later one in the engine's order blends over the earlier.
void GlRenderer::drawDecals(Engine& engine, const ViewState& view,
                            const std::vector<const MeshRenderer*>& receivers) {
    const auto decals = engine.each<DecalProjector>();
    if (decals.empty() || receivers.empty()) {
        return;
    }
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-2, -2);
    glDisable(GL_CULL_FACE);
    for (const DecalProjector* decal : decals) {
        const MaterialHandle& material = decal->material();
        // orthographicSize is half the height: a size of 2 with an aspect ratio of 1.5 covers a
        // box 4 high and 6 wide.
        const float halfHeight = decal->orthographicSize;
        const float halfWidth = decal->orthographicSize * decal->aspectRatio;
        // Besides skipping projectors with nothing to show, this keeps zero out of the divisors in
        // projectorFromWorld(): both half sizes and the clip range end up above zero.
        if (!material || halfWidth <= 0 || halfHeight <= 0 || decal->farClip <= decal->nearClip) {
            continue;
        }
        const Vec3 position = decal->transform().position();
        const Quat rotation = decal->transform().rotation();
        ProjectionLook look;
        look.texture = cache_.texture(material->getTexture(kDecalTextureProperty));
        look.color = material->hasColor(kColorProperty) ? material->color() : Color::white();
        const glm::mat4 fromWorld =
            projectorFromWorld(position, rotation, halfWidth, halfHeight, decal->nearClip, decal->farClip);
        Vec3 boxMin, boxMax;
        projectorBounds(position, rotation, halfWidth, halfHeight, decal->nearClip, decal->farClip, boxMin,
                        boxMax);
        drawProjection(fromWorld, rotation * Vec3::forward(), look, view, receivers, boxMin, boxMax);
        ++stats_.decals;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Uploads a plain triangle list, three vertices per triangle, and issues one draw. Blending and
// depth state belong to the caller. A vertex whose own mode is below 0 takes the `mode` given
// here.
void GlRenderer::drawSprites(const std::vector<SpriteVertex>& vertices, GLuint texture, int mode,
                             const glm::mat4& viewProjection, GLuint font) {
    if (vertices.empty()) {
        return;
    }
    const SpriteUniforms& u = programs_->spriteUniforms;
    glUseProgram(programs_->sprite.get());
    glUniformMatrix4fv(u.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform1i(u.texture, 0);
    glUniform1i(u.font, 1);
    glUniform1i(u.mode, mode);
    glActiveTexture(GL_TEXTURE1);
    // Without a font, unit 1 gets the picture as well, so it does not keep a texture left over
    // from an earlier draw. Unit 0 is made active last and stays so on return.
    glBindTexture(GL_TEXTURE_2D, font != 0 ? font : texture);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindVertexArray(spriteArray_.get());
    glBindBuffer(GL_ARRAY_BUFFER, spriteBuffer_.get());
    // The whole store is replaced on each call, so the new vertices need not wait for an earlier
    // draw that still reads the old ones.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(SpriteVertex)),
                 vertices.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
    ++stats_.drawCalls;
}

// Builds two triangles per particle on the CPU, spread along the camera's right and up axes, so
// the quads lie parallel to the view plane. Depth is tested but not written: particles hide behind
// solid things without cutting holes in each other.
void GlRenderer::drawParticles(Engine& engine, const ViewState& view) {
    const auto systems = engine.each<ParticleSystem>();
    if (systems.empty()) {
        return;
    }
    const Vec3 right = view.rotation * Vec3::right();
    const Vec3 up = view.rotation * Vec3::up();
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // Reused for each system and not cleared here, so the loop relies on collectParticles() to
    // leave only that system's particles in it.
    std::vector<ParticleView> particles;
    // Systems that follow each other with one texture and blend share a draw: their quads go in
    // the order the systems come, so the picture is that of a draw per system.
    std::vector<SpriteVertex> vertices;
    // What must match for two neighbouring systems to share a draw. The tint is not part of it
    // because it is multiplied into the vertex colours.
    struct Look {
        GLuint texture = 0;
        int mode = 0;
        bool additive = false;
        bool operator==(const Look&) const = default;
    };
    Look pending;
    // Draws with `pending`, the look the collected vertices were made for, so it has to run before
    // `pending` is replaced. The blend function is chosen here for the same reason: additive adds
    // to what is behind, the other mode covers it by its alpha.
    const auto flush = [&] {
        if (vertices.empty()) {
            return;
        }
        if (pending.additive) {
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        } else {
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        }
        drawSprites(vertices, pending.texture, pending.mode, view.viewProjection);
        vertices.clear();
    };
    for (const ParticleSystem* system : systems) {
        system->collectParticles(particles);
        // Skipped before the looks are compared, so an empty system does not break up a run of
        // systems that could share a draw.
        if (particles.empty()) {
            continue;
        }
        const Material* material = system->material.get();
        const bool textured = material != nullptr && material->mainTexture() != nullptr;
        const Color tint =
            material != nullptr && material->hasColor(kColorProperty) ? material->color() : Color::white();
        const Look look{textured ? cache_.texture(material->mainTexture()) : cache_.white(), textured ? 0 : 2,
                        material != nullptr && material->blendMode == BlendMode::Additive};
        if (!(look == pending)) {
            flush();
            pending = look;
        }
        // Far particles first, so near ones blend over them.
        std::sort(particles.begin(), particles.end(), [&view](const ParticleView& a, const ParticleView& b) {
            return (a.position - view.eye).sqrLength() > (b.position - view.eye).sqrLength();
        });
        vertices.reserve(vertices.size() + particles.size() * 6);
        for (const ParticleView& particle : particles) {
            const Vec3 r = right * (particle.size * 0.5f);
            const Vec3 u = up * (particle.size * 0.5f);
            const Color c{particle.color.r * tint.r, particle.color.g * tint.g, particle.color.b * tint.b,
                          particle.color.a * tint.a};
            // Corners run bottom left, top left, top right, bottom right as seen by the camera.
            // The indices 0, 1, 2 and 0, 2, 3 below split them along one diagonal, hence six
            // vertices per particle in the reserve above.
            const std::array<Vec3, 4> corner{particle.position - r - u, particle.position - r + u,
                                             particle.position + r + u, particle.position + r - u};
            const std::array<Vec2, 4> uv{Vec2{0, 0}, Vec2{0, 1}, Vec2{1, 1}, Vec2{1, 0}};
            for (int index : {0, 1, 2, 0, 2, 3}) {
                const auto i = static_cast<size_t>(index);
                vertices.push_back(
                    {corner[i].x, corner[i].y, corner[i].z, uv[i].x, uv[i].y, c.r, c.g, c.b, c.a});
            }
        }
        stats_.particles += static_cast<int>(particles.size());
    }
    // The last run has no following system to push it out. It must be drawn before depth writes
    // and blending are reset.
    flush();
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Turns each line into a ribbon: its points become pairs of vertices on either side, and
// neighbouring pairs are joined into quads. Width, colour and the texture's u follow the distance
// travelled along the line, not the point's index, so unevenly spaced points do not distort them.
void GlRenderer::drawLines(Engine& engine, const ViewState& view) {
    const auto lines = engine.each<LineRenderer>();
    if (lines.empty()) {
        return;
    }
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    // Lines that follow each other with one texture share a draw, in their order.
    std::vector<SpriteVertex> vertices;
    GLuint pendingTexture = 0;
    // No check for an empty list is needed, as drawSprites() returns at once; this covers the
    // first flush, before any line was added.
    const auto flush = [&] {
        drawSprites(vertices, pendingTexture, 0, view.viewProjection);
        vertices.clear();
    };
    for (const LineRenderer* line : lines) {
        std::vector<Vec3> points = line->worldPositions();
        // The closing segment comes from repeating the first point. Two points are left alone,
        // since closing them would only retrace the same segment.
        if (line->loop && points.size() > 2) {
            points.push_back(points.front());
        }
        if (points.size() < 2) {
            continue;
        }
        std::vector<float> along(points.size(), 0.0f);
        for (size_t i = 1; i < points.size(); ++i) {
            along[i] = along[i - 1] + Vec3::distance(points[i - 1], points[i]);
        }
        // When all points coincide the length is 0; dividing by 1 instead gives t = 0 throughout.
        // Otherwise points at distances 0, 1 and 4 get t = 0, 0.25 and 1.
        const float total = along.back() > 0 ? along.back() : 1.0f;
        const Material* material = line->sharedMaterial().get();
        const Color tint = line->propertyBlock().hasColor(kColorProperty) ||
                                   (material != nullptr && material->hasColor(kColorProperty))
                               ? line->resolvedColor(kColorProperty)
                               : Color::white();
        const Vec2 scale = material != nullptr ? material->getTextureScale(kMainTextureProperty) : Vec2{1, 1};
        const Vec2 offset =
            material != nullptr ? material->getTextureOffset(kMainTextureProperty) : Vec2{0, 0};

        // Two vertices per point, spread sideways across the view.
        std::vector<SpriteVertex> edge;
        edge.reserve(points.size() * 2);
        for (size_t i = 0; i < points.size(); ++i) {
            // An inner point takes its direction from the neighbours on both sides, so that the
            // two segments meeting there share one pair of vertices. The end points fall back to
            // their single neighbour.
            const Vec3 previous = points[i == 0 ? 0 : i - 1];
            const Vec3 next = points[i + 1 < points.size() ? i + 1 : i];
            const Vec3 tangent = (next - previous).normalized();
            const Vec3 toEye = (view.eye - points[i]).normalized();
            // Perpendicular to both the line and the direction to the eye, which turns the
            // ribbon's flat side to the camera. It vanishes where the line points straight at the
            // eye or has no direction; the camera's right axis then keeps the width from
            // collapsing.
            Vec3 side = Vec3::cross(tangent, toEye).normalized();
            if (side.sqrLength() == 0) {
                side = view.rotation * Vec3::right();
            }
            const float t = along[i] / total;
            const float width = lerp(line->startWidth, line->endWidth, t);
            const Color c = Color::lerp(line->startColor, line->endColor, t);
            const Color color{c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
            // The scale spans the whole line whatever its length: with scale.x = 3 and no offset,
            // u runs from 0 to 3. Across the line, v goes from offset.y to offset.y + scale.y.
            const float u = t * scale.x + offset.x;
            const Vec3 a = points[i] - side * (width * 0.5f);
            const Vec3 b = points[i] + side * (width * 0.5f);
            edge.push_back({a.x, a.y, a.z, u, offset.y, color.r, color.g, color.b, color.a});
            edge.push_back({b.x, b.y, b.z, u, scale.y + offset.y, color.r, color.g, color.b, color.a});
        }
        const GLuint texture = cache_.texture(line->resolvedTexture(kMainTextureProperty));
        // The waiting vertices belong to the previous texture, so they are drawn before it is
        // replaced and before this line's are added.
        if (texture != pendingTexture) {
            flush();
            pendingTexture = texture;
        }
        for (size_t i = 0; i + 1 < points.size(); ++i) {
            const size_t a = i * 2;
            // Point i owns vertices 2i and 2i + 1, so a to a + 3 are the corners of one segment's
            // quad. Separate triangles rather than a strip let unconnected lines share a draw;
            // three points give two quads, 12 vertices.
            for (size_t k : {a, a + 1, a + 3, a, a + 3, a + 2}) {
                vertices.push_back(edge[k]);
            }
        }
        ++stats_.lines;
    }
    flush();
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

} // namespace engine::gl
