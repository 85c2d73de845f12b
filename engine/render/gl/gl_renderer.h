#pragma once
// The OpenGL renderer: draws what the scene holds, from its main camera, then the UI over it.
//
//   engine::gl::GlRenderer renderer;          // needs the display's GL context to be current
//   if (!renderer.ready()) { ...renderer.error()... }
//   renderer.render(engine, display.drawableSize(), display.windowSize());
//   renderer.renderInto(engine, display.drawableSize(), viewport, area.size);   // with bars beside
//   auto shot = engine::gl::readFramebuffer(size.width, size.height);   // before present()
//
// Per frame: the camera clears to its background colour; every visible MeshRenderer is drawn
// (opaque first, then blended ones back to front) with one directional light, ambient light and
// the per-object height fog read from its material and property block; decal projectors and the
// blob shadows of moving bodies are laid onto the surfaces below them; particles are drawn as
// camera-facing quads and line renderers as camera-facing strips; then world-space canvases,
// and screen-space canvases over everything. Model views are drawn into their own render target
// and shown through their UI image.

#include "engine/core/math.h"
#include "engine/platform/draw_area.h"
#include "engine/render/gl/font_atlas.h"
#include "engine/render/gl/gpu_cache.h"
#include "engine/render/gl/picture_atlas.h"
#include "engine/render/gl/shader.h"
#include "engine/render/gl/surface_batch.h"
#include "engine/render/gl/text_page.h"

#include <glm/glm.hpp>

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {
class Camera;
class Engine;
class Image;
struct LifeToken;
class MeshRenderer;
class ModelView;
class Renderer;
struct UiDrawItem;
} // namespace engine

namespace engine::gl {

// The sizes the display hands the renderer.
using platform::PixelRect;
using platform::PixelSize;

struct GlRendererPrograms;

struct RendererSettings {
    std::string fontPath = MODEDASH_DEFAULT_FONT;
    // Distance fog of the scene, applied to materials whose "_STANDARD_FOG" is on: linear from
    // start to end (in fractions of the camera's far plane), in the camera's background colour
    // unless the material overrides it with its "_FogColor".
    float sceneFogStart = 0.3f;
    float sceneFogEnd = 1.0f;
};

// What the last frame drew. `drawCalls` counts every draw the renderer issued, model views and
// UI included; the others count things drawn, however many draws they took.
struct RenderStats {
    int drawCalls = 0;
    int meshes = 0;
    int decals = 0;
    int shadows = 0;
    int particles = 0;
    int lines = 0;
    int uiItems = 0;
    int modelViews = 0;
};

// What the renderer holds on the GPU: textures (with their mipmaps) and meshes it has uploaded,
// made on first use, so only what was drawn; the text atlases, one per baked font size, side by
// side in the text page; and the UI picture atlas's pages (UI pictures are not in `textures`).
struct GpuMemory {
    size_t textures = 0;
    size_t textureBytes = 0;
    size_t meshes = 0;
    size_t meshBytes = 0;
    size_t fontAtlases = 0;
    size_t fontBytes = 0;
    size_t pictureAtlasBytes = 0;
};

class GlRenderer {
  public:
    explicit GlRenderer(RendererSettings settings = {});
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // False when a program failed to build or the font could not be read; error() says why.
    bool ready() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    // Draws one frame. `drawable` is the framebuffer's size in pixels, `window` the window's size
    // in the units pointer positions and the UI use (smaller on HiDPI). `framebuffer` 0 is the
    // window; benchmarks and tools may pass a framebuffer object of their own.
    void render(Engine& engine, PixelSize drawable, PixelSize window, GLuint framebuffer = 0);
    // Draws one frame into `viewport`, a part of the framebuffer of `drawable` pixels; `units` is
    // the viewport's size in window units, which the UI is laid out for. The rest of the
    // framebuffer is cleared to black.
    void renderInto(Engine& engine, PixelSize drawable, PixelRect viewport, PixelSize units,
                    GLuint framebuffer = 0);

    // Follows a frame that is not drawn: notes which renderers moved, so that a frame drawn later
    // shows the same blob shadows as it would had every frame before it been drawn. Issues no GL
    // call. A screenshot of a late moment simulates up to it and draws only the frame it needs.
    void watch(Engine& engine);

    const RenderStats& stats() const { return stats_; }
    GpuMemory gpuMemory() const;

  private:
    struct FontEntry {
        std::unique_ptr<FontAtlas> atlas;
        TextureName texture; // only for a size that does not fit in the text page
        unsigned long long lastUsed = 0;
    };
    struct Motion {
        std::weak_ptr<LifeToken> token;
        Vec3 lastPosition;
        bool moved = false;
    };
    struct ModelTarget {
        std::weak_ptr<LifeToken> token;
        OffscreenTarget target;
    };
    struct SpriteVertex {
        float x, y, z;
        float u, v;
        float r, g, b, a;
        float mode = -1; // as the sprite program's uMode; below 0, the draw's own mode
    };
    // Queued UI quads: images read their picture (texture unit 0) and labels their font atlas
    // (unit 1), so images of one picture and labels of one atlas share a draw, in their order.
    struct SpriteRun {
        GLuint picture = 0; // 0 while no image is queued
        GLuint font = 0;    // 0 while no label is queued
        glm::mat4 projection{1.0f};
        std::vector<SpriteVertex> vertices;
    };
    struct ProjectionLook {
        GLuint texture = 0;
        Color color = Color::white();
    };
    struct ViewState {
        glm::mat4 view{1.0f};
        glm::mat4 projection{1.0f};
        glm::mat4 viewProjection{1.0f};
        Vec3 eye;
        Quat rotation;
        Color background;
        float far = 1000;
        unsigned cullingMask = ~0u;
    };

    void drawScene(Engine& engine, const ViewState& view);
    void useSurfaceProgram(const glm::mat4& viewProjection, Vec3 eye, Color sceneFog, float far,
                           Vec3 lightDirection, Color lightColor, Color ambient, float time);
    SurfaceLook lookOf(const MeshRenderer& renderer, const GpuMesh& mesh);
    // Adds the renderer at `model` to the batches; `group` as SurfaceBatcher::add takes it.
    void addSurface(SurfaceBatcher& batcher, const MeshRenderer& renderer, const glm::mat4& model,
                    int group = 0);
    // One instanced draw per batch, with the surface program in use.
    void drawSurfaces(const SurfaceBatcher& batcher, bool blended);
    void drawInstances(const GpuMesh& mesh, const std::vector<SurfaceInstance>& instances);
    void drawDecals(Engine& engine, const ViewState& view, const std::vector<const MeshRenderer*>& receivers);
    void drawBlobShadows(const ViewState& view, const std::vector<const MeshRenderer*>& movers,
                         const std::vector<const MeshRenderer*>& receivers);
    void drawProjection(const glm::mat4& decalFromWorld, Vec3 forward, const ProjectionLook& look,
                        const ViewState& view, const std::vector<const MeshRenderer*>& receivers, Vec3 boxMin,
                        Vec3 boxMax);
    void drawParticles(Engine& engine, const ViewState& view);
    void drawLines(Engine& engine, const ViewState& view);
    void drawUi(Engine& engine, const ViewState* view, PixelSize drawable, PixelSize window);
    void drawUiImage(const UiDrawItem& item, const glm::mat4& projection, GLuint textureOverride);
    void drawUiLabel(const UiDrawItem& item, const glm::mat4& projection, float pixelScale);
    GLuint renderModelView(Engine& engine, const ModelView& view, int width, int height);
    void drawSprites(const std::vector<SpriteVertex>& vertices, GLuint texture, int mode,
                     const glm::mat4& viewProjection, GLuint font = 0);
    // UI quads in drawing order: those that follow each other with one texture and mode are drawn
    // together when flushSprites() is called or something else comes.
    void queueSprites(const std::vector<SpriteVertex>& vertices, GLuint texture, int mode,
                      const glm::mat4& projection);
    void flushSprites();
    // The atlas for text of this many pixels: sizes are rounded to a few baked ones, and the
    // least recently used atlas goes when too many are kept (a window being resized asks for a
    // new size every frame).
    FontEntry* font(float pixels);
    bool isMoving(const MeshRenderer& renderer);
    // Whether the camera with this culling mask draws the renderer.
    static bool isDrawn(const MeshRenderer& renderer, unsigned cullingMask);

    RendererSettings settings_;
    std::string error_;
    std::unique_ptr<GlRendererPrograms> programs_;
    GpuCache cache_;
    BufferName instanceBuffer_; // the instances of the draw being made
    VertexArrayName spriteArray_;
    BufferName spriteBuffer_;
    std::map<int, FontEntry> fonts_;
    TextPage textPage_;
    PictureAtlas pictures_;
    unsigned long long fontClock_ = 0;
    std::vector<unsigned char> fontData_;
    std::unordered_map<const void*, Motion> motion_;
    std::unordered_map<const void*, ModelTarget> modelTargets_;
    RenderStats stats_;
    SpriteRun queued_;
    int framesSinceSweep_ = 0;
    GLuint target_ = 0;    // the framebuffer of the frame being drawn
    PixelRect viewport_{}; // the part of it the frame is drawn into
};

} // namespace engine::gl
