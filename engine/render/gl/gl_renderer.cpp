/*
 * Draws a frame of the engine's scene through the main camera, then the UI, into a viewport of a
 * given framebuffer. renderInto prepares the target, derives the view and calls drawScene, which
 * sorts the mesh renderers and runs opaque surfaces, blob shadows, decals, blended surfaces,
 * particles and lines in that order. Surfaces go through addSurface into a batcher and from there
 * to drawSurfaces, which expects useSurfaceProgram to have set the frame's uniforms. GL state
 * carries over from step to step, so the order of calls matters. The motion records and the asset
 * caches outlive a frame and are swept now and then.
 */
#include "engine/render/gl/gl_renderer.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/gl/gl_renderer_programs.h"
#include "engine/render/gl/matrices.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <utility>

namespace engine::gl {

namespace {

void setColor(GLint location, Color c) {
    glUniform4f(location, c.r, c.g, c.b, c.a);
}

// A look whose height fog, emission and scene fog all add nothing: the plain surface program
// draws it as the full one does. (The full program's fog is zero where its range is empty or its
// colour has no alpha, and then its glow is zero too.)
bool isPlain(const SurfaceLook& look) {
    // A range of equal ends counts as empty, as does one with its ends reversed.
    const bool noHeightFog = look.fogMax <= look.fogMin || look.fogColor.a <= 0.0f;
    const bool noEmission =
        look.emissionPower == 0.0f ||
        (look.emissionColor.r == 0.0f && look.emissionColor.g == 0.0f && look.emissionColor.b == 0.0f);
    // The switch is a float uniform, on above 0.5. A look with scene fog on needs the full program
    // even when its other effects are off.
    return noHeightFog && noEmission && look.standardFog <= 0.5f;
}

// Frees the caches of assets that are gone every few seconds at 60 frames a second.
constexpr int kSweepInterval = 300;

} // namespace

// Needs a current GL context, since it builds programs and buffers. A step that fails returns at
// once and leaves the later members unset, which is why renderInto checks ready() before it
// touches them.
GlRenderer::GlRenderer(RendererSettings settings) : settings_(std::move(settings)) {
    programs_ = std::make_unique<GlRendererPrograms>();
    if (!programs_->build(error_)) {
        return;
    }
    std::ifstream file(settings_.fontPath, std::ios::binary);
    if (!file) {
        error_ = "cannot open the UI font " + settings_.fontPath;
        return;
    }
    fontData_.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    // Bake one size now so a broken font file shows at start-up, not at the first label.
    if (font(32) == nullptr) {
        return;
    }
    instanceBuffer_ = makeBuffer();
    spriteArray_ = makeVertexArray();
    spriteBuffer_ = makeBuffer();
    glBindVertexArray(spriteArray_.get());
    glBindBuffer(GL_ARRAY_BUFFER, spriteBuffer_.get());
    // A vertex is read as 3, 2, 4 and 1 floats, so the offsets are 0, 12, 20 and 36 bytes. They
    // must follow the order of SpriteVertex's fields, while the stride follows its size by itself.
    constexpr GLsizei stride = sizeof(SpriteVertex);
    glEnableVertexAttribArray(0);
    // Each pointer call records the buffer bound to GL_ARRAY_BUFFER at that moment into the bound
    // vertex array, so both must be bound before this.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, bufferOffset(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, bufferOffset(5 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, bufferOffset(9 * sizeof(float)));
    glBindVertexArray(0);
}

GlRenderer::~GlRenderer() = default;

GpuMemory GlRenderer::gpuMemory() const {
    GpuMemory memory;
    memory.textures = cache_.textureCount();
    memory.textureBytes = cache_.textureBytes();
    memory.meshes = cache_.meshCount();
    memory.meshBytes = cache_.meshBytes();
    for (const auto& [size, entry] : fonts_) {
        // Every baked size is counted, also one whose glyphs lie in the shared text page; the
        // bytes of that page are added once, after the loop.
        ++memory.fontAtlases;
        if (entry.texture) { // a size that does not fit in the text page
            // One byte per texel. The atlas keeps its width and height after its coverage bytes
            // are released, so this works after the upload too.
            memory.fontBytes +=
                static_cast<size_t>(entry.atlas->width()) * static_cast<size_t>(entry.atlas->height());
        }
    }
    memory.fontBytes += textPage_.bytes();
    memory.pictureAtlasBytes = pictures_.bytes();
    return memory;
}

void GlRenderer::render(Engine& engine, PixelSize drawable, PixelSize window, GLuint framebuffer) {
    // The viewport is the whole drawable, so renderInto skips the black clear around it.
    renderInto(engine, drawable, {0, 0, drawable.width, drawable.height}, window, framebuffer);
}

void GlRenderer::renderInto(Engine& engine, PixelSize drawable, PixelRect viewport, PixelSize units,
                            GLuint framebuffer) {
    // Reset before the early return, so that a skipped frame reports zeros and not the counts of
    // the last one.
    stats_ = {};
    if (!ready() || viewport.width <= 0 || viewport.height <= 0) {
        return;
    }
    target_ = framebuffer;
    viewport_ = viewport;
    glBindFramebuffer(GL_FRAMEBUFFER, target_);
    // glClear obeys the write masks: with depth or colour writes left off by earlier drawing, the
    // clears below would do nothing.
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // The viewport leaves part of the drawable uncovered, so the whole framebuffer is first
    // cleared to black. The scissor has to be off for that, or a box left from earlier would limit
    // the clear.
    if (viewport.x != 0 || viewport.y != 0 || viewport.width != drawable.width ||
        viewport.height != drawable.height) {
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    // The viewport does not bound a clear; the scissor does.
    glEnable(GL_SCISSOR_TEST);
    glScissor(viewport.x, viewport.y, viewport.width, viewport.height);

    Camera* camera = Camera::main(engine);
    ViewState view;
    if (camera != nullptr) {
        // The height is above zero here, thanks to the check at the top.
        const float aspect = static_cast<float>(viewport.width) / static_cast<float>(viewport.height);
        view.eye = camera->transform().position();
        view.rotation = camera->transform().rotation();
        view.view = viewMatrix(view.eye, view.rotation);
        if (camera->orthographic) {
            // The size is half the visible height: 5 at an aspect of 2 shows 10 units down and 20
            // across.
            const float h = camera->orthographicSize;
            view.projection = glm::ortho(-h * aspect, h * aspect, -h, h, camera->nearPlane, camera->farPlane);
        } else {
            // The field of view is in degrees and must stay inside 0 to 180, where the tangent of
            // its half is positive and finite. A near plane of 0 would give every point the same
            // depth, hence the small minimum.
            view.projection = glm::perspective(glm::radians(std::clamp(camera->fieldOfView, 1.0f, 179.0f)),
                                               aspect, std::max(camera->nearPlane, 0.001f), camera->farPlane);
        }
        view.viewProjection = view.projection * view.view;
        view.background = camera->backgroundColor;
        view.far = camera->farPlane;
        view.cullingMask = camera->cullingMask;
        const Color bg = camera->backgroundColor;
        glClearColor(bg.r, bg.g, bg.b, 1);
        // Any other clear setting leaves colour and depth as they are inside the viewport.
        if (camera->clear == CameraClear::SolidColor) {
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else if (camera->clear == CameraClear::DepthOnly) {
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        glDisable(GL_SCISSOR_TEST);
        drawScene(engine, view);
    } else {
        // Without a camera the viewport turns black and only the UI is drawn over it.
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    }
    drawUi(engine, camera != nullptr ? &view : nullptr, {viewport.width, viewport.height}, units);

    // Sweeping comes after all drawing, because the batches hold pointers to cached meshes while a
    // frame is drawn. Frames that return early do not count.
    if (++framesSinceSweep_ >= kSweepInterval) {
        framesSinceSweep_ = 0;
        cache_.sweep();
        pictures_.sweep();
        // An expired token means that the renderer is gone, so its record can go too.
        std::erase_if(motion_, [](const auto& item) { return item.second.token.expired(); });
        std::erase_if(modelTargets_, [](const auto& item) { return item.second.token.expired(); });
    }
}

void GlRenderer::useSurfaceProgram(const glm::mat4& viewProjection, Vec3 eye, Color sceneFog, float far,
                                   Vec3 lightDirection, Color lightColor, Color ambient, float time) {
    // The frame's values go to both surface programs; the full one is left in use.
    const std::array<std::pair<GLuint, const SurfaceUniforms*>, 2> programs{{
        {programs_->plainSurface.get(), &programs_->plainSurfaceUniforms},
        {programs_->surface.get(), &programs_->surfaceUniforms},
    }};
    // glUniform calls act on the program in use, so each program is bound before its values are
    // set. The full program must stay last in the array: drawSurfaces assumes that it is bound
    // when it starts.
    for (const auto& [program, uniforms] : programs) {
        const SurfaceUniforms& u = *uniforms;
        glUseProgram(program);
        glUniformMatrix4fv(u.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
        glUniform3f(u.lightDirection, lightDirection.x, lightDirection.y, lightDirection.z);
        glUniform3f(u.lightColor, lightColor.r, lightColor.g, lightColor.b);
        glUniform3f(u.ambient, ambient.r, ambient.g, ambient.b);
        glUniform1f(u.time, time);
        glUniform3f(u.cameraPosition, eye.x, eye.y, eye.z);
        setColor(u.sceneFogColor, sceneFog);
        // The settings are fractions of the far plane: with far at 1000, a start of 0.5 puts the
        // beginning of the fog at 500.
        glUniform2f(u.sceneFogRange, far * settings_.sceneFogStart, far * settings_.sceneFogEnd);
        // Texture unit 0, the one on which drawSurfaces binds each look's texture.
        glUniform1i(u.mainTex, 0);
    }
}

// Gathers all that must be equal for two renderers to share a draw call. The tint is left out,
// since addSurface passes it per instance. The renderer must have a material, which is
// dereferenced unchecked.
SurfaceLook GlRenderer::lookOf(const MeshRenderer& renderer, const GpuMesh& mesh) {
    const Material& material = *renderer.sharedMaterial();
    SurfaceLook look;
    // Only the address is kept, so the cached mesh must stay alive until the batch is drawn.
    look.mesh = &mesh;
    look.texture = cache_.texture(renderer.resolvedTexture(kMainTextureProperty));
    const Vec2 scale = material.getTextureScale(kMainTextureProperty);
    const Vec2 offset = material.getTextureOffset(kMainTextureProperty);
    // Scale goes in x and y, offset in z and w.
    look.mainTexScaleOffset = {scale.x, scale.y, offset.x, offset.y};
    // Any shader name but "Unlit" is drawn lit.
    look.lit = material.shaderName() == "Unlit" ? 0.0f : 1.0f;
    look.fogColor = toGlm(renderer.resolvedColor("_FogColor"));
    look.fogMin = renderer.resolvedFloat("_FogMin");
    look.fogMax = renderer.resolvedFloat("_FogMax");
    look.fogFalloff = renderer.resolvedFloat("_FogFalloff");
    look.fogEmissionColor = toGlm(renderer.resolvedColor("_FogEmissionColor"));
    look.fogEmissionPower = renderer.resolvedFloat("_FogEmissionPower");
    look.fogEmissionFalloff = renderer.resolvedFloat("_FogEmissionFalloff");
    look.emissionColor = toGlm(renderer.resolvedColor("_EmissionColor"));
    look.emissionPower = renderer.resolvedFloat("_EmissionPower");
    look.fogWorldSpace = renderer.resolvedFloat("_FogRelativeWorldOrLocal");
    look.standardFog = renderer.resolvedFloat("_STANDARD_FOG");
    look.overrideFogColor = renderer.resolvedFloat("_OVERRIDE_FOG_COLOR");
    look.animation = renderer.resolvedFloat("_ANIMATION");
    look.waveSpeed = {renderer.resolvedFloat("_FogWaveSpeedX"), renderer.resolvedFloat("_FogWaveSpeedZ")};
    look.waveAmplitude = {renderer.resolvedFloat("_FogWaveAmplitudeX"),
                          renderer.resolvedFloat("_FogWaveAmplitudeZ")};
    look.waveFrequency = {renderer.resolvedFloat("_FogWaveFreqX"), renderer.resolvedFloat("_FogWaveFreqZ")};
    look.doubleSided = material.doubleSided;
    // Read only in the blended pass; drawSurfaces ignores it for opaque surfaces.
    look.additive = material.blendMode == BlendMode::Additive;
    return look;
}

void GlRenderer::addSurface(SurfaceBatcher& batcher, const MeshRenderer& renderer, const glm::mat4& model,
                            int group) {
    const GpuMesh& mesh = cache_.mesh(renderer.mesh());
    // Nothing to draw; leaving here also saves resolving the look and its texture.
    if (mesh.indexCount == 0) {
        return;
    }
    // A colour set nowhere means "no tint", not black.
    const bool hasColor = renderer.propertyBlock().hasColor(kColorProperty) ||
                          renderer.sharedMaterial()->hasColor(kColorProperty);
    const Color color = hasColor ? renderer.resolvedColor(kColorProperty) : Color::white();
    // The model matrix, normal matrix and tint are per instance, so renderers that differ only in
    // place or colour can still share a batch.
    batcher.add(lookOf(renderer, mesh), SurfaceInstance{model, normalMatrix(model), toGlm(color)}, group);
}

// Draws each batch with the cheapest program that shows its look. The caller sets up blending and
// depth writes; `blended` only decides whether a blend function is chosen per batch. Culling is
// left as the last batch had it.
void GlRenderer::drawSurfaces(const SurfaceBatcher& batcher, bool blended) {
    GLuint inUse = programs_->surface.get();
    for (const SurfaceBatch& batch : batcher.batches()) {
        const SurfaceLook& look = batch.look;
        const bool plain = isPlain(look);
        const GLuint program = plain ? programs_->plainSurface.get() : programs_->surface.get();
        // Programs are switched only when the kind of look changes. Uniform values belong to their
        // program, so the frame's values set earlier survive the switch.
        if (program != inUse) {
            glUseProgram(program);
            inUse = program;
        }
        const SurfaceUniforms& u = plain ? programs_->plainSurfaceUniforms : programs_->surfaceUniforms;
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, look.texture);
        glUniform4fv(u.mainTexScaleOffset, 1, glm::value_ptr(look.mainTexScaleOffset));
        glUniform1f(u.lit, look.lit);
        // The plain program gets none of these values; isPlain has established that they would add
        // nothing.
        if (!plain) {
            glUniform4fv(u.fogColor, 1, glm::value_ptr(look.fogColor));
            glUniform1f(u.fogMin, look.fogMin);
            glUniform1f(u.fogMax, look.fogMax);
            glUniform1f(u.fogFalloff, look.fogFalloff);
            glUniform4fv(u.fogEmissionColor, 1, glm::value_ptr(look.fogEmissionColor));
            glUniform1f(u.fogEmissionPower, look.fogEmissionPower);
            glUniform1f(u.fogEmissionFalloff, look.fogEmissionFalloff);
            glUniform4fv(u.emissionColor, 1, glm::value_ptr(look.emissionColor));
            glUniform1f(u.emissionPower, look.emissionPower);
            glUniform1f(u.fogWorldSpace, look.fogWorldSpace);
            glUniform1f(u.standardFog, look.standardFog);
            glUniform1f(u.overrideFogColor, look.overrideFogColor);
            glUniform1f(u.animation, look.animation);
            glUniform2fv(u.waveSpeed, 1, glm::value_ptr(look.waveSpeed));
            glUniform2fv(u.waveAmplitude, 1, glm::value_ptr(look.waveAmplitude));
            glUniform2fv(u.waveFrequency, 1, glm::value_ptr(look.waveFrequency));
        }
        if (look.doubleSided) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
        }
        if (blended) {
            if (look.additive) {
                // Adds the source, weighted by its alpha, to what is there: 0.8 at alpha 0.5 over
                // 0.3 gives 0.7. The target's alpha is left unchanged.
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            } else {
                // The same colours mix to 0.4 + 0.15 = 0.55 here. Alpha has its own factors so
                // that it adds up as coverage: 0.5 over 0.5 gives 0.75, where the colour factors
                // would give 0.5.
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            }
        }
        drawInstances(*look.mesh, batch.instances);
        // Counts instances, while drawInstances counts one draw call per batch; the gap between
        // the two shows what batching saved.
        stats_.meshes += static_cast<int>(batch.instances.size());
    }
    if (inUse != programs_->surface.get()) {
        glUseProgram(programs_->surface.get()); // as the callers left it
    }
}

void GlRenderer::drawInstances(const GpuMesh& mesh, const std::vector<SurfaceInstance>& instances) {
    glBindVertexArray(mesh.vertexArray.get());
    // One instance buffer serves every mesh and is refilled for each batch, so the upload must
    // come right before its draw.
    uploadInstances(instanceBuffer_.get(), instances.data(), instances.size());
    glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(instances.size()));
    ++stats_.drawCalls;
}

// Tells whether the renderer has changed position since it was first seen, and records its
// position for the next call. The answer stays true once it is true: at x = 0, 1, 1 in three
// frames it gives false, true, true. Turning or scaling in place does not count.
bool GlRenderer::isMoving(const MeshRenderer& renderer) {
    Motion& motion = motion_[&renderer];
    const Vec3 position = renderer.transform().position();
    // The map is keyed by address, and a new renderer may get the address of a dead one before the
    // sweep. The token tells them apart, so the newcomer does not inherit the old motion.
    if (motion.token.lock() != renderer.lifeToken()) {
        // First sight of this renderer (or a new one at a reused address).
        motion = Motion{renderer.lifeToken(), position, false};
        return false;
    }
    if (!(motion.lastPosition == position)) {
        motion.moved = true;
        motion.lastPosition = position;
    }
    return motion.moved;
}

bool GlRenderer::isDrawn(const MeshRenderer& renderer, unsigned cullingMask) {
    if (!renderer.isVisible() || !renderer.mesh()) {
        return false;
    }
    const int layer = renderer.sceneObject().layer();
    // Bit n of the mask stands for layer n: a mask of 9 shows layers 0 and 3. The layer must lie
    // between 0 and 31 for the shift to be defined.
    return (cullingMask & (1u << static_cast<unsigned>(layer))) != 0;
}

// Keeps the motion records going without drawing anything. A renderer that moved in the meantime
// is then already known as moving when the next frame is drawn.
void GlRenderer::watch(Engine& engine) {
    // The same renderers as drawScene sees, so motion is noted exactly as a drawn frame notes it.
    const Camera* camera = Camera::main(engine);
    if (camera == nullptr) {
        return;
    }
    for (MeshRenderer* renderer : engine.each<MeshRenderer>()) {
        if (isDrawn(*renderer, camera->cullingMask)) {
            // Called for what it records; the answer is not needed.
            isMoving(*renderer);
        }
    }
}

// Sorts the visible renderers into opaque and blended ones, draws the opaque ones first, lays
// shadows and decals on them, then draws what is see-through. Each pass relies on the depth buffer
// filled by the opaque one.
void GlRenderer::drawScene(Engine& engine, const ViewState& view) {
    std::vector<const MeshRenderer*> opaque;
    std::vector<const MeshRenderer*> blended;
    std::vector<const MeshRenderer*> movers;
    for (MeshRenderer* renderer : engine.each<MeshRenderer>()) {
        if (!isDrawn(*renderer, view.cullingMask)) {
            continue;
        }
        // Asked for every drawn renderer, also for those that cast no shadow, so that the records
        // stay complete if castShadows is turned on later.
        const bool moving = isMoving(*renderer);
        if (renderer->sharedMaterial()->blendMode == BlendMode::Opaque) {
            opaque.push_back(renderer);
        } else {
            blended.push_back(renderer);
        }
        // Movers can be opaque or blended; this list is kept beside the other two, not instead of
        // them.
        if (moving && renderer->castShadows) {
            movers.push_back(renderer);
        }
    }
    // Renderers of one material draw one after the other; those that look alike draw as one.
    std::stable_sort(opaque.begin(), opaque.end(), [](const MeshRenderer* a, const MeshRenderer* b) {
        const Material& ma = *a->sharedMaterial();
        const Material& mb = *b->sharedMaterial();
        // The queue comes first, then the material's id to bring equal materials together. The
        // sort is stable, so renderers of one material keep the engine's order.
        return ma.renderQueue != mb.renderQueue ? ma.renderQueue < mb.renderQueue : ma.id() < mb.id();
    });

    // These values light a scene that has no sun.
    Vec3 lightDirection = Vec3(0.3f, -1.0f, 0.4f).normalized();
    Color lightColor = Color::white();
    const RenderSettings& lighting = engine.system<RenderSettings>();
    if (Light* sun = lighting.sun()) {
        lightDirection = sun->direction().normalized();
        lightColor = sun->color * sun->intensity;
    }
    const Color ambient = lighting.ambientColor * lighting.ambientIntensity;

    glEnable(GL_DEPTH_TEST);
    // Lets a surface through at exactly the stored depth, which GL_LESS, the default, would
    // reject.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // Front faces wind clockwise here, against GL's default; with the default, culling would
    // remove the visible sides.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    useSurfaceProgram(view.viewProjection, view.eye, view.background, view.far, lightDirection, lightColor,
                      ambient, static_cast<float>(engine.time().gameTime));
    SurfaceBatcher opaqueBatches(BatchOrder::Free);
    for (const MeshRenderer* renderer : opaque) {
        // The render queue is passed on as the batcher's group, next to the look and the instance.
        addSurface(opaqueBatches, *renderer, modelMatrix(renderer->transform()),
                   renderer->sharedMaterial()->renderQueue);
    }
    drawSurfaces(opaqueBatches, false);

    // Shadows and decals land on the opaque surfaces that do not move themselves.
    std::vector<const MeshRenderer*> receivers;
    for (const MeshRenderer* renderer : opaque) {
        // The movers list holds only renderers that cast shadows, so a moving one with castShadows
        // off is still a receiver.
        if (std::find(movers.begin(), movers.end(), renderer) == movers.end()) {
            receivers.push_back(renderer);
        }
    }
    // Both passes run before the blended surfaces, so that these are mixed over ground that
    // already has its shadows and decals.
    drawBlobShadows(view, movers, receivers);
    drawDecals(engine, view, receivers);

    // Blended surfaces back to front, after everything opaque.
    std::stable_sort(blended.begin(), blended.end(), [&view](const MeshRenderer* a, const MeshRenderer* b) {
        // The sorting order outranks distance. With order 0 at distances 5 and 10 and order 1 at
        // 20, the drawing order is 10, 5, 20. Distance is taken to the centre of the bounds, one
        // value for the whole renderer.
        if (a->sortingOrder != b->sortingOrder) {
            return a->sortingOrder < b->sortingOrder;
        }
        return Vec3::distance(a->worldBounds().center(), view.eye) >
               Vec3::distance(b->worldBounds().center(), view.eye);
    });
    if (!blended.empty()) {
        // The shadow and decal passes ran in between, so the full surface program is bound again,
        // as drawSurfaces expects.
        useSurfaceProgram(view.viewProjection, view.eye, view.background, view.far, lightDirection,
                          lightColor, ambient, static_cast<float>(engine.time().gameTime));
        glEnable(GL_BLEND);
        // Blended surfaces are still tested against the opaque depth but do not write their own,
        // so one of them cannot hide another drawn after it.
        glDepthMask(GL_FALSE);
        // The order of the sort above has to survive batching, because blending gives another
        // picture when layers change places.
        SurfaceBatcher blendedBatches(BatchOrder::Kept);
        for (const MeshRenderer* renderer : blended) {
            addSurface(blendedBatches, *renderer, modelMatrix(renderer->transform()));
        }
        drawSurfaces(blendedBatches, true);
        // Restored before the decals, so that they start from the same depth and blend state as in
        // their first pass.
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        // Decals also lie on the blended surfaces they reach: a splash on the water.
        drawDecals(engine, view, blended);
    }
    // The last surface batch may have left culling on; particles and lines start with it off.
    glDisable(GL_CULL_FACE);
    drawParticles(engine, view);
    drawLines(engine, view);
    // Unbound so that later buffer bindings cannot change the last vertex array used.
    glBindVertexArray(0);
}

} // namespace engine::gl
