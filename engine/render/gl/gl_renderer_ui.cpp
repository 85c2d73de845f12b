// The UI pass of the GL renderer: images, labels and model views, world-space canvases with the
// 3D camera and screen-space canvases over everything.
#include "engine/render/gl/gl_renderer.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/gl/gl_renderer_programs.h"
#include "engine/render/gl/matrices.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/model_view.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace engine::gl {

namespace {

// Fonts are baked up to this size; larger text scales the biggest atlas.
constexpr int kLargestBakedFont = 128;
constexpr size_t kMostFontAtlases = 12;

// Small sizes exactly, larger ones to the nearest even or fourth pixel: a little scaling is not
// seen, and far fewer atlases are baked.
int bakedFontSize(float pixels) {
    int size = std::max(4, static_cast<int>(std::lround(pixels)));
    if (size > 48) {
        size = (size + 2) / 4 * 4;
    } else if (size > 24) {
        size = (size + 1) / 2 * 2;
    }
    return std::min(size, kLargestBakedFont);
}

// World-space labels are baked at this pixel size whatever their font size; the glyphs are then
// scaled onto the canvas in the world.
constexpr float kWorldLabelPixels = 48;

Vec3 bilinear(const std::array<Vec3, 4>& corners, float fx, float fyUp) {
    // corners: bottom-left, top-left, top-right, bottom-right.
    const Vec3 bottom = Vec3::lerpUnclamped(corners[0], corners[3], fx);
    const Vec3 top = Vec3::lerpUnclamped(corners[1], corners[2], fx);
    return Vec3::lerpUnclamped(bottom, top, fyUp);
}

} // namespace

GlRenderer::FontEntry* GlRenderer::font(float pixels) {
    const int pixelSize = bakedFontSize(pixels);
    ++fontClock_;
    auto found = fonts_.find(pixelSize);
    if (found != fonts_.end()) {
        // A size that the text page left when it was laid out again is baked anew.
        if (found->second.texture || textPage_.spot(pixelSize) != nullptr) {
            found->second.lastUsed = fontClock_;
            return &found->second;
        }
        fonts_.erase(found);
    }
    std::string error;
    auto atlas = FontAtlas::fromMemory(fontData_, static_cast<float>(pixelSize), error);
    if (!atlas) {
        if (fonts_.empty()) {
            error_ = "UI font " + settings_.fontPath + ": " + error; // the renderer cannot start
        } else {
            logError("UI font {} at {} pixels: {}", settings_.fontPath, pixelSize, error);
        }
        return nullptr;
    }
    if (fonts_.size() >= kMostFontAtlases) {
        const auto oldest = std::min_element(fonts_.begin(), fonts_.end(), [](const auto& a, const auto& b) {
            return a.second.lastUsed < b.second.lastUsed;
        });
        textPage_.remove(oldest->first);
        fonts_.erase(oldest);
    }
    // Queued labels read the text page where it is now: draw them before it may be laid out again.
    flushSprites();
    FontEntry entry;
    if (!textPage_.add(pixelSize, *atlas)) {
        entry.texture = makeTexture();
        glBindTexture(GL_TEXTURE_2D, entry.texture.get());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas->width(), atlas->height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                     atlas->coverage().data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    atlas->releaseCoverage(); // the GL copy is the one drawn from
    entry.atlas = std::move(atlas);
    entry.lastUsed = fontClock_;
    return &fonts_.emplace(pixelSize, std::move(entry)).first->second;
}

namespace {

// An item of no opacity at all: the sprite program discards every pixel of it, so it is not
// drawn. (A fade at rest over the whole screen would still cost the rasteriser a pass over every
// pixel, which a software rasteriser feels.)
bool invisible(const UiDrawItem& item) {
    return item.color.a <= 0.0f;
}

// A world-space canvas seen from behind would show its text mirrored: flip it left to right so
// that name tags read correctly from whichever side the camera looks at them.
UiDrawItem readableFrom(const UiDrawItem& item, Vec3 eye) {
    const Vec3 right = item.corners[3] - item.corners[0];
    const Vec3 up = item.corners[1] - item.corners[0];
    const Vec3 readingDirection = Vec3::cross(right, up); // the way a reader of the front looks
    const Vec3 centre = (item.corners[0] + item.corners[2]) * 0.5f;
    if (Vec3::dot(readingDirection, centre - eye) >= 0) {
        return item;
    }
    UiDrawItem mirrored = item;
    mirrored.corners = {item.corners[3], item.corners[2], item.corners[1], item.corners[0]};
    return mirrored;
}

} // namespace

void GlRenderer::drawUi(Engine& engine, const ViewState* view, PixelSize drawable, PixelSize window) {
    if (window.width <= 0 || window.height <= 0) {
        return;
    }
    const std::vector<UiDrawItem> items = engine.system<UiSystem>().drawList();
    if (items.empty()) {
        return;
    }
    const float pixelScale = static_cast<float>(drawable.width) / static_cast<float>(window.width);

    // Model views first: each draws into its own target, which its image then shows.
    std::unordered_map<const Image*, GLuint> modelTextures;
    for (const UiDrawItem& item : items) {
        if (item.kind != UiDrawItem::Kind::Image || item.image == nullptr) {
            continue;
        }
        const ModelView* modelView = item.image->sceneObject().getComponent<ModelView>();
        if (modelView == nullptr || !modelView->isActiveAndEnabled()) {
            continue;
        }
        const UiRect* rect = item.image->rect();
        if (rect == nullptr) {
            continue;
        }
        // The whole image rectangle, not only the filled part, so the fill cuts the model.
        const Rectangle screen = rect->screenRect();
        const int width = std::clamp(static_cast<int>(std::lround(screen.width * pixelScale)), 16, 2048);
        const int height = std::clamp(static_cast<int>(std::lround(screen.height * pixelScale)), 16, 2048);
        modelTextures[item.image] = renderModelView(engine, *modelView, width, height);
    }
    // Every picture shown goes into the atlas before the first draw reads it.
    for (const UiDrawItem& item : items) {
        if (item.kind == UiDrawItem::Kind::Image && !modelTextures.contains(item.image)) {
            pictures_.spot(item.texture);
        }
    }
    pictures_.white();
    pictures_.upload();
    glBindFramebuffer(GL_FRAMEBUFFER, target_);
    glViewport(viewport_.x, viewport_.y, viewport_.width, viewport_.height);

    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);

    // World-space canvases sit in the scene: depth-tested against it.
    if (view != nullptr) {
        glEnable(GL_DEPTH_TEST);
        for (const UiDrawItem& placed : items) {
            if (!placed.worldSpace) {
                continue;
            }
            const UiDrawItem item = readableFrom(placed, view->eye);
            if (item.kind == UiDrawItem::Kind::Image) {
                auto found = modelTextures.find(item.image);
                drawUiImage(item, view->viewProjection, found != modelTextures.end() ? found->second : 0);
            } else {
                drawUiLabel(item, view->viewProjection, 1.0f);
            }
        }
    }

    flushSprites();

    glDisable(GL_DEPTH_TEST);
    const glm::mat4 screen = glm::ortho(0.0f, static_cast<float>(window.width), 0.0f,
                                        static_cast<float>(window.height), -1.0f, 1.0f);
    for (const UiDrawItem& item : items) {
        if (item.worldSpace) {
            continue;
        }
        if (item.kind == UiDrawItem::Kind::Image) {
            auto found = modelTextures.find(item.image);
            drawUiImage(item, screen, found != modelTextures.end() ? found->second : 0);
        } else {
            drawUiLabel(item, screen, pixelScale);
        }
    }
    flushSprites();
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

void GlRenderer::queueSprites(const std::vector<SpriteVertex>& vertices, GLuint texture, int mode,
                              const glm::mat4& projection) {
    const bool label = mode == 1;
    GLuint& slot = label ? queued_.font : queued_.picture;
    if (!queued_.vertices.empty() && ((slot != 0 && slot != texture) || queued_.projection != projection)) {
        flushSprites();
    }
    slot = texture;
    queued_.projection = projection;
    for (SpriteVertex vertex : vertices) {
        vertex.mode = static_cast<float>(mode);
        queued_.vertices.push_back(vertex);
    }
}

void GlRenderer::flushSprites() {
    if (queued_.vertices.empty()) {
        return;
    }
    drawSprites(queued_.vertices, queued_.picture != 0 ? queued_.picture : cache_.white(), 0,
                queued_.projection, queued_.font);
    queued_.vertices.clear();
    queued_.picture = 0;
    queued_.font = 0;
}

void GlRenderer::drawUiImage(const UiDrawItem& item, const glm::mat4& projection, GLuint textureOverride) {
    if (invisible(item)) {
        return;
    }
    Vec2 a = item.uvMin;
    Vec2 b = item.uvMax;
    GLuint texture = textureOverride;
    if (texture == 0) {
        // From the atlas when the quad shows only what lies inside the picture (outside it, a
        // texture of its own clamps where the page would show the neighbours).
        const bool inside = a.x >= 0 && a.y >= 0 && b.x <= 1 && b.y <= 1 && a.x <= b.x && a.y <= b.y;
        const AtlasSpot* spot = !item.texture ? pictures_.white()
                                : inside      ? pictures_.spot(item.texture)
                                              : nullptr;
        if (spot != nullptr) {
            texture = spot->page;
            a = spot->map(a);
            b = spot->map(b);
        } else {
            texture = cache_.texture(item.texture);
        }
    }
    const std::array<Vec2, 4> uv{Vec2{a.x, a.y}, Vec2{a.x, b.y}, Vec2{b.x, b.y}, Vec2{b.x, a.y}};
    std::vector<SpriteVertex> vertices;
    vertices.reserve(6);
    const Color c = item.color;
    for (int index : {0, 1, 2, 0, 2, 3}) {
        const auto i = static_cast<size_t>(index);
        const Vec3 p = item.corners[i];
        vertices.push_back({p.x, p.y, p.z, uv[i].x, uv[i].y, c.r, c.g, c.b, c.a});
    }
    queueSprites(vertices, texture, 0, projection);
    ++stats_.uiItems;
}

void GlRenderer::drawUiLabel(const UiDrawItem& item, const glm::mat4& projection, float pixelScale) {
    if (item.text.empty() || item.fontSize <= 0 || invisible(item)) {
        return;
    }
    // Lay the text out in pixels of the target (drawable pixels for screen-space canvases, so
    // HiDPI text is baked at its real size), then map it onto the item's corners.
    float unitsWide = Vec3::distance(item.corners[0], item.corners[3]);
    float unitsHigh = Vec3::distance(item.corners[0], item.corners[1]);
    float pixelsPerUnit = pixelScale;
    float fontPixels = item.fontSize * item.pixelsPerUnit * pixelScale;
    if (item.worldSpace) {
        if (const UiRect* rect = item.label != nullptr ? item.label->rect() : nullptr) {
            unitsWide = rect->size().x;
            unitsHigh = rect->size().y;
        }
        pixelsPerUnit = kWorldLabelPixels / item.fontSize;
        fontPixels = kWorldLabelPixels;
    }
    const float boxWidth = unitsWide * pixelsPerUnit;
    const float boxHeight = unitsHigh * pixelsPerUnit;
    if (!(boxWidth > 0 && boxHeight > 0 && fontPixels >= 1 && std::isfinite(fontPixels))) {
        return;
    }
    FontEntry* entry = font(fontPixels);
    if (entry == nullptr) {
        return;
    }
    // The baked size is close to the wanted one (and below it for the largest text): scale the
    // glyphs by what is left.
    const float k = fontPixels / entry->atlas->pixelHeight();
    const TextAlignment alignment{static_cast<float>(static_cast<int>(item.horizontalAlignment)) * 0.5f,
                                  static_cast<float>(static_cast<int>(item.verticalAlignment)) * 0.5f};
    const std::vector<GlyphQuad> quads =
        entry->atlas->layout(item.text, TextBox{0, 0, boxWidth / k, boxHeight / k}, alignment);
    if (quads.empty()) {
        return;
    }
    const TextSpot* spot = textPage_.spot(bakedFontSize(fontPixels));
    std::vector<SpriteVertex> vertices;
    vertices.reserve(quads.size() * 6);
    const Color c = item.color;
    for (GlyphQuad q : quads) {
        if (spot != nullptr) {
            std::tie(q.u0, q.v0) = spot->map(q.u0, q.v0);
            std::tie(q.u1, q.v1) = spot->map(q.u1, q.v1);
        }
        const float fx0 = q.x0 * k / boxWidth, fx1 = q.x1 * k / boxWidth;
        // Layout y runs down from the top; the corners' second axis runs up.
        const float fy0 = 1.0f - q.y0 * k / boxHeight, fy1 = 1.0f - q.y1 * k / boxHeight;
        const std::array<Vec3, 4> p{bilinear(item.corners, fx0, fy1), bilinear(item.corners, fx0, fy0),
                                    bilinear(item.corners, fx1, fy0), bilinear(item.corners, fx1, fy1)};
        const std::array<Vec2, 4> uv{Vec2{q.u0, q.v1}, Vec2{q.u0, q.v0}, Vec2{q.u1, q.v0}, Vec2{q.u1, q.v1}};
        for (int index : {0, 1, 2, 0, 2, 3}) {
            const auto i = static_cast<size_t>(index);
            vertices.push_back({p[i].x, p[i].y, p[i].z, uv[i].x, uv[i].y, c.r, c.g, c.b, c.a});
        }
    }
    queueSprites(vertices, spot != nullptr ? textPage_.texture() : entry->texture.get(), 1, projection);
    ++stats_.uiItems;
}

GLuint GlRenderer::renderModelView(Engine& engine, const ModelView& modelView, int width, int height) {
    ModelTarget& target = modelTargets_[&modelView];
    if (target.token.lock() != modelView.lifeToken() || target.target.width != width ||
        target.target.height != height) {
        target.token = modelView.lifeToken();
        target.target = makeOffscreenTarget(width, height);
        if (!target.target.complete) {
            logError("Model view render target {} x {} is not complete", width, height);
            glBindFramebuffer(GL_FRAMEBUFFER, target_);
            modelTargets_.erase(&modelView);
            return cache_.white();
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, target.target.framebuffer.get());
    glViewport(0, 0, width, height);
    const ModelView::Settings& settings = modelView.displayed();
    const Color bg = settings.backgroundColor;
    glClearColor(bg.r, bg.g, bg.b, bg.a);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // The view's camera sits at the origin looking along +z; the model's root-to-view placement
    // is the affine map that ModelView::toViewSpace describes.
    const Vec3 origin = modelView.toViewSpace(Vec3::zero());
    const Vec3 ax = modelView.toViewSpace(Vec3::right()) - origin;
    const Vec3 ay = modelView.toViewSpace(Vec3::up()) - origin;
    const Vec3 az = modelView.toViewSpace(Vec3::forward()) - origin;
    const glm::mat4 display(glm::vec4(toGlm(ax), 0), glm::vec4(toGlm(ay), 0), glm::vec4(toGlm(az), 0),
                            glm::vec4(toGlm(origin), 1));
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    const glm::mat4 projection = glm::perspective(
        glm::radians(std::clamp(settings.cameraFieldOfView, 1.0f, 179.0f)), aspect, 0.05f, 500.0f);
    const glm::mat4 viewProjection = projection * viewMatrix(Vec3::zero(), Quat::identity());

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    // Its own light: from above, behind the viewer's left shoulder.
    useSurfaceProgram(viewProjection, Vec3::zero(), Color::clear(), 500, Vec3(0.4f, -0.6f, 0.7f).normalized(),
                      Color(0.8f, 0.8f, 0.8f), Color(0.55f, 0.55f, 0.6f),
                      static_cast<float>(engine.time().gameTime));
    SurfaceBatcher parts(BatchOrder::Free);
    for (const ModelView::Part& part : modelView.parts()) {
        const MeshRenderer* renderer = part.renderer.tryGet();
        if (renderer == nullptr || !renderer->mesh() || !renderer->sharedMaterial()) {
            continue;
        }
        addSurface(parts, *renderer, display * trs(part.position, part.rotation, part.scale));
    }
    drawSurfaces(parts, false);
    glDisable(GL_CULL_FACE);
    glBindFramebuffer(GL_FRAMEBUFFER, target_);
    ++stats_.modelViews;
    return target.target.color.get();
}

} // namespace engine::gl
