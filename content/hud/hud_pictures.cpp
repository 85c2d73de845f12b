/*
 * Draws the HUD's pictures from distance shapes and hands them out as shared textures. A table of
 * recipes gives each a name, a size and a drawing function; allPictures() wraps every recipe in a
 * texture that calls drawOrRead() when its pixels are first needed, and that function tries the
 * cache folder before it draws. hudPictures() and resultsPictures() look their fields up by name,
 * so a recipe and its lookup must spell the name alike. The table, the textures and both sets are
 * function-local statics, built on the first call and unchanged afterwards. In the drawing
 * functions v grows upwards.
 */
#include "content/hud/hud_pictures.h"

#include "content/hud/hud_shapes.h"
#include "content/hud/picture_version.h"
#include "engine/core/assert.h"
#include "engine/store/cache_folder.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <optional>

namespace content {
namespace {

using engine::Color;
using engine::Texture;
using engine::TextureHandle;
using engine::Vec2;
using namespace shapes;

// The rim is about two thirds as bright as the face (0.62 against 0.94), so the edge still shows
// once a button's colour tints both.
constexpr Color kFace{0.94f, 0.94f, 0.94f, 1};
constexpr Color kGloss{1, 1, 1, 1};
constexpr Color kRim{0.62f, 0.62f, 0.62f, 1};
constexpr Color kOutline{0.13f, 0.11f, 0.28f, 1};

// The face is a smaller disc moved up by 0.03, which makes the rim uneven: it is 0.075 thick at
// the bottom (0.53 - 0.455) and 0.015 at the top, so the button seems to stand on its edge.
TextureHandle raisedDisc(int width, int height) {
    return Texture::smoothFromFunction(width, height, [](float u, float v) {
        const Vec2 p{u, v};
        if (disc(p, {0.5f, 0.5f}, 0.5f) > 0) {
            return Color::clear();
        }
        if (disc(p, {0.5f, 0.53f}, 0.455f) > 0) {
            return kRim;
        }
        // A soft highlight across the top of the face.
        return disc(p, {0.5f, 0.62f}, 0.3f) <= 0 && v > 0.68f ? kGloss : kFace;
    });
}

// Works in units of the width, so that the round ends stay circular: at 288 x 96 the aspect is 1/3
// and v runs over 0 to 0.333. A square-unit version of the same box would stretch the ends.
TextureHandle raisedPill(int width, int height) {
    const float aspect = static_cast<float>(height) / static_cast<float>(width);
    return Texture::smoothFromFunction(width, height, [aspect](float u, float v) {
        const Vec2 p{u, v * aspect};
        const float half = aspect / 2;
        if (roundedBox(p, {0.5f, half}, {0.5f, half}, half) > 0) {
            return Color::clear();
        }
        // The face covers 13% to 97% of the height (0.55 plus or minus 0.42), leaving a thick rim
        // below and a thin one above, as on the disc.
        if (roundedBox(p, {0.5f, half + aspect * 0.05f}, {0.5f - aspect * 0.07f, half * 0.84f},
                       half * 0.84f) > 0) {
            return kRim;
        }
        // Needs no shape test of its own, because the outside and the rim have already returned.
        return v > 0.72f ? kGloss : kFace;
    });
}

TextureHandle downArrow(int width, int height) {
    return Texture::smoothFromFunction(width, height, [](float u, float v) {
        // 1.25 is the recipe's height over its width (100 / 80); a recipe with other proportions
        // needs another factor here, or the arrow is distorted.
        const Vec2 p{u, v * 1.25f};
        const float inner = unite(capsule(p, {0.5f, 0.62f}, {0.5f, 1.1f}, 0.11f),
                                  triangle(p, {0.18f, 0.68f}, {0.82f, 0.68f}, {0.5f, 0.2f}));
        if (inner <= 0) {
            return Color::white();
        }
        // The same arrow, grown on all sides. It covers the inner one as well, so it may be tested
        // only after the white part has returned; what is left of it is the outline.
        const float outer = unite(capsule(p, {0.5f, 0.6f}, {0.5f, 1.14f}, 0.17f),
                                  triangle(p, {0.04f, 0.73f}, {0.96f, 0.73f}, {0.5f, 0.06f}));
        return outer <= 0 ? kOutline : Color::clear();
    });
}

// Tested from the outside inwards: clear beyond 0.48, a dark rim down to 0.38, then a bright ring
// around radius 0.27 on the gold face.
TextureHandle coin(int width, int height) {
    return Texture::smoothFromFunction(width, height, [](float u, float v) {
        const Vec2 p{u, v};
        if (disc(p, {0.5f, 0.5f}, 0.48f) > 0) {
            return Color::clear();
        }
        if (disc(p, {0.5f, 0.5f}, 0.38f) > 0) {
            return Color::hex(0xE09A00);
        }
        if (ring(p, {0.5f, 0.5f}, 0.27f, 0.035f) <= 0) {
            return Color::hex(0xFFE680);
        }
        return Color::hex(0xFFC81E);
    });
}

// The distance to the loudspeaker's outline, zero or less inside. The cone is a four-cornered
// shape split along its diagonal into two triangles.
float speaker(Vec2 p) {
    const float box = roundedBox(p, {0.27f, 0.5f}, {0.09f, 0.12f}, 0.02f);
    const float cone = unite(triangle(p, {0.3f, 0.38f}, {0.3f, 0.62f}, {0.55f, 0.82f}),
                             triangle(p, {0.3f, 0.38f}, {0.55f, 0.82f}, {0.55f, 0.18f}));
    return unite(box, cone);
}

TextureHandle soundIcon(bool on, int size) {
    return Texture::fromCoverage(size, size, Color::white(), [on](float u, float v) {
        const Vec2 p{u, v};
        float d = speaker(p);
        if (on) {
            for (float radius : {0.16f, 0.28f}) {
                // Taking the larger of two distances keeps only what lies in both shapes. Here it
                // cuts each ring to the part right of u = 0.6, and the next line cuts it to 0.24
                // above and below the middle, which leaves two arcs in front of the cone.
                const float arc = std::max(ring(p, {0.55f, 0.5f}, radius, 0.035f), 0.6f - u);
                d = unite(d, std::max(arc, std::abs(v - 0.5f) - 0.24f));
            }
        } else {
            d = unite(d, capsule(p, {0.66f, 0.38f}, {0.88f, 0.62f}, 0.04f));
            d = unite(d, capsule(p, {0.66f, 0.62f}, {0.88f, 0.38f}, 0.04f));
        }
        return inside(d);
    });
}

TextureHandle vibrationIcon(bool on, int size) {
    return Texture::fromCoverage(size, size, Color::white(), [on](float u, float v) {
        const Vec2 p{u, v};
        // A hollow phone. The screen's centre is 0.03 above the body's, so the frame is 0.12 thick
        // at the bottom (0.23 to 0.35) but only 0.06 at the top.
        float d = cut(roundedBox(p, {0.5f, 0.5f}, {0.15f, 0.27f}, 0.05f),
                      roundedBox(p, {0.5f, 0.53f}, {0.1f, 0.18f}, 0.02f));
        if (on) {
            // Draws one zigzag on each side, from four strokes that swing between x and far: 0.25
            // and 0.19 on the left, 0.75 and 0.81 on the right.
            for (float side : {-1.0f, 1.0f}) {
                const float x = 0.5f + side * 0.25f;
                const float far = 0.5f + side * 0.31f;
                d = unite(d, capsule(p, {x, 0.32f}, {far, 0.41f}, 0.03f));
                d = unite(d, capsule(p, {far, 0.41f}, {x, 0.5f}, 0.03f));
                d = unite(d, capsule(p, {x, 0.5f}, {far, 0.59f}, 0.03f));
                d = unite(d, capsule(p, {far, 0.59f}, {x, 0.68f}, 0.03f));
            }
        } else {
            // Cuts a wide slash out first and then lays one of half the radius into it, so a clear
            // gap of 0.04 separates the line from the phone on either side. In the reverse order
            // the cut would remove the line too.
            d = cut(d, capsule(p, {0.2f, 0.2f}, {0.8f, 0.8f}, 0.08f));
            d = unite(d, capsule(p, {0.2f, 0.2f}, {0.8f, 0.8f}, 0.04f));
        }
        return inside(d);
    });
}

TextureHandle retryIcon(int width, int height) {
    return Texture::fromCoverage(width, height, Color::white(), [](float u, float v) {
        const Vec2 p{u, v};
        float d = ring(p, {0.5f, 0.48f}, 0.28f, 0.065f);
        // A constant distance of -1 counts as deep inside the cutter, so the whole upper right
        // quarter of the ring goes. The arrowhead lies in that quarter and must be added after the
        // cut.
        d = cut(d, u > 0.5f && v > 0.5f ? -1.0f : 1.0f); // the gap the arrow points across
        // The base of the head is centred on the ring's top: 0.48 + 0.28 = 0.76, the height of the
        // tip as well.
        d = unite(d, triangle(p, {0.5f, 0.93f}, {0.5f, 0.59f}, {0.7f, 0.76f}));
        return inside(d);
    });
}

TextureHandle playIcon(int width, int height) {
    return Texture::fromCoverage(width, height, Color::white(), [](float u, float v) {
        return inside(triangle({u, v}, {0.3f, 0.18f}, {0.3f, 0.82f}, {0.84f, 0.5f}));
    });
}

TextureHandle fogGradient(int width, int height) {
    return Texture::smoothFromFunction(width, height, [](float, float v) {
        const float t = std::clamp(v, 0.0f, 1.0f);
        return Color{1, 1, 1, t * t * (3 - 2 * t) * 0.75f};
    });
}

TextureHandle resultsStar(int width, int height) {
    return Texture::smoothFromFunction(width, height, [](float u, float v) {
        const Vec2 p{u - 0.5f, v - 0.5f};
        const float angle = std::atan2(p.y, p.x);
        const float radius = p.length();
        // A five-pointed star as a radius that swings between inner and outer corners.
        const float phase =
            std::fmod(angle + std::numbers::pi_v<float> * 1.5f, 2 * std::numbers::pi_v<float> / 5);
        // 1 at a corner and 0 midway between two corners, so the edge runs from 0.48 down to 0.22.
        // Squaring it makes the points slender.
        const float t = std::abs(phase / (2 * std::numbers::pi_v<float> / 5) - 0.5f) * 2;
        const float edge = 0.22f + 0.26f * t * t;
        if (radius > edge) {
            return Color::clear();
        }
        if (radius > edge - 0.045f) {
            return Color::hex(0xC98A00);
        }
        return v > 0.55f ? Color::hex(0xFFE36B) : Color::hex(0xFFC928);
    });
}

TextureHandle sunburst(int width, int height) {
    return Texture::smoothFromFunction(width, height, [](float u, float v) {
        const Vec2 p{u - 0.5f, v - 0.5f};
        // Twelve rays. The factor must be a whole number, or a seam would show on the left, where
        // the angle jumps from pi to -pi.
        const float rays = 0.5f + 0.5f * std::cos(std::atan2(p.y, p.x) * 12);
        const float fade = std::max(0.0f, 1.0f - p.length() * 1.3f);
        // The grey is 0.55 between rays and reaches 1 on a ray at the centre; the fade leaves only
        // a trace of the rays in the corners, at radius 0.707.
        const float light = 0.55f + 0.45f * rays * fade;
        return Color{light, light, light, 1};
    });
}

TextureHandle sparkle(int width, int height) {
    return Texture::fromCoverage(width, height, Color::white(), [](float u, float v) {
        const float x = std::abs(u - 0.5f), y = std::abs(v - 0.5f);
        // A shape with hollow sides: its points reach 0.38 from the centre along the axes (0.62
        // squared), but it is only about 0.1 wide each way on the diagonals.
        return inside(std::sqrt(x) + std::sqrt(y) - 0.62f);
    });
}

// The name serves as lookup key, as texture name and as part of the cache entry, so it must be
// unique in the table.
struct PictureRecipe {
    std::string name;
    int width;
    int height;
    std::function<TextureHandle(int width, int height)> draw;
};

// Every picture, in the order of allPictures(). Stretched pictures keep round ends only near their
// own proportions, so each backing has its own.
const std::vector<PictureRecipe>& pictureRecipes() {
    // Built once and never changed afterwards. The textures from picturesOnFirstUse() keep
    // references to these elements, which adding or removing one later could leave dangling.
    static const std::vector<PictureRecipe> recipes = [] {
        std::vector<PictureRecipe> all = {
            {"buttonDisc", 128, 128, raisedDisc},
            {"buttonPill", 288, 96, raisedPill},
            {"card", 256, 192, [](int w, int h) { return Texture::roundedRect(w, h, 28, Color::white()); }},
            {"captionBar", 256, 32,
             [](int w, int h) { return Texture::roundedRect(w, h, 16, Color::white()); }},
            {"counterBar", 96, 36,
             [](int w, int h) { return Texture::roundedRect(w, h, 18, Color::white()); }},
            {"ring", 128, 128, [](int w, int) { return Texture::ring(w, 0.86f, Color::white()); }},
            {"glow", 128, 128, [](int w, int) { return Texture::ring(w, 0.74f, Color::white()); }},
            {"pointer", 80, 100, downArrow},
            {"coin", 96, 96, coin},
            {"soundOn", 96, 96, [](int w, int) { return soundIcon(true, w); }},
            {"soundOff", 96, 96, [](int w, int) { return soundIcon(false, w); }},
            {"vibrationOn", 96, 96, [](int w, int) { return vibrationIcon(true, w); }},
            {"vibrationOff", 96, 96, [](int w, int) { return vibrationIcon(false, w); }},
            {"retry", 96, 96, retryIcon},
            {"play", 96, 96, playIcon},
            {"track", 384, 32, [](int w, int h) { return Texture::roundedRect(w, h, 16, Color::white()); }},
            {"badge", 96, 96, [](int w, int) { return Texture::circle(w, Color::white()); }},
            {"fog", 4, 128, fogGradient},
            {"confettiStar", 64, 64, [](int w, int) { return Texture::star(w, 5, 0.45f, Color::white()); }},
            {"confettiStrip", 32, 64,
             [](int w, int h) { return Texture::roundedRect(w, h, 8, Color::white()); }},
        };
        // The names modeIcon1, modeIcon2 and so on are put together the same way in hudPictures().
        for (int mode = 1; mode <= kModeButtonCount; ++mode) {
            all.push_back({"modeIcon" + std::to_string(mode), 96, 96,
                           [mode](int w, int) { return drawModeIcon(mode, w); }});
        }
        all.push_back({"resultsStar", 160, 160, resultsStar});
        all.push_back({"sunburst", 256, 256, sunburst});
        all.push_back({"sparkle", 48, 48, sparkle});
        return all;
    }();
    return recipes;
}

// Read from the cache folder when it holds this picture as this code draws it, else drawn and
// kept there.
TextureHandle drawOrRead(const PictureRecipe& recipe) {
    const engine::CacheFolder& cache = engine::cacheFolder();
    const std::string entry = "picture-" + recipe.name;
    const std::string key = pictureCacheKey(recipe.name, recipe.width, recipe.height);
    // Four bytes per pixel, so the coin at 96 x 96 takes 36864.
    const size_t bytes = static_cast<size_t>(recipe.width) * static_cast<size_t>(recipe.height) * 4;
    if (std::optional<std::vector<std::uint8_t>> pixels = cache.read(entry, key, bytes)) {
        auto texture = std::make_shared<Texture>(recipe.width, recipe.height, std::move(*pixels));
        texture->wrap = engine::TextureWrap::Clamp;
        return texture;
    }
    TextureHandle drawn = recipe.draw(recipe.width, recipe.height);
    // A failed drawing is passed on as an empty handle and leaves no cache entry.
    if (drawn) {
        cache.write(entry, key, drawn->pixels());
    }
    return drawn;
}

// A linear search, run only while the two sets are being filled. An unknown name is a programming
// error; where the assertion doesn't stop the program, the caller gets an empty handle.
TextureHandle picture(std::string_view name) {
    for (const NamedPicture& named : allPictures()) {
        if (named.name == name) {
            return named.texture;
        }
    }
    ENGINE_ASSERT(false, "every picture the HUD takes has a recipe");
    return {};
}

} // namespace

// For the coin this gives "picture coin 96x96 rgba8 drawing " and the version. Colours and shapes
// are not in the key, so a changed drawing replaces a cached one only when kPictureDrawingVersion
// changes as well.
std::string pictureCacheKey(std::string_view name, int width, int height) {
    return "picture " + std::string(name) + " " + std::to_string(width) + "x" + std::to_string(height) +
           " rgba8 drawing " + kPictureDrawingVersion;
}

std::vector<NamedPicture> picturesOnFirstUse() {
    std::vector<NamedPicture> all;
    for (const PictureRecipe& recipe : pictureRecipes()) {
        // Capturing the recipe by reference is sound because it refers to an element of the static
        // table, not to the loop's own storage.
        auto texture =
            Texture::madeOnFirstUse(recipe.width, recipe.height, [&recipe] { return drawOrRead(recipe); });
        texture->wrap = engine::TextureWrap::Clamp;
        texture->name = recipe.name;
        all.push_back({recipe.name, texture});
    }
    return all;
}

const std::vector<NamedPicture>& allPictures() {
    static const std::vector<NamedPicture> made = picturesOnFirstUse();
    return made;
}

// Calls the recipes directly, so neither the wrap mode nor the texture's name is set here.
std::vector<NamedPicture> drawPicturesNow() {
    std::vector<NamedPicture> all;
    for (const PictureRecipe& recipe : pictureRecipes()) {
        all.push_back({recipe.name, recipe.draw(recipe.width, recipe.height)});
    }
    return all;
}

const HudPictures& hudPictures() {
    static const HudPictures made = [] {
        HudPictures set;
        set.buttonDisc = picture("buttonDisc");
        set.buttonPill = picture("buttonPill");
        set.card = picture("card");
        set.captionBar = picture("captionBar");
        set.counterBar = picture("counterBar");
        set.ring = picture("ring");
        set.glow = picture("glow");
        set.pointer = picture("pointer");
        set.coin = picture("coin");
        set.soundOn = picture("soundOn");
        set.soundOff = picture("soundOff");
        set.vibrationOn = picture("vibrationOn");
        set.vibrationOff = picture("vibrationOff");
        set.retry = picture("retry");
        set.play = picture("play");
        set.track = picture("track");
        set.badge = picture("badge");
        set.fog = picture("fog");
        set.confettiStar = picture("confettiStar");
        set.confettiStrip = picture("confettiStrip");
        for (int mode = 1; mode <= kModeButtonCount; ++mode) {
            set.modeIcons[static_cast<size_t>(mode - 1)] = picture("modeIcon" + std::to_string(mode));
        }
        return set;
    }();
    return made;
}

const ResultsPictures& resultsPictures() {
    // Filled by position: star, sunburst, sparkle. All three fields have the same type, so
    // reordering them in the struct would swap the pictures without a compile error.
    static const ResultsPictures made{picture("resultsStar"), picture("sunburst"), picture("sparkle")};
    return made;
}

} // namespace content
