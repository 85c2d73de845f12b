/*
 * Turns course layouts into scene objects. For a set of levels, buildCourses makes one CourseLook
 * and runs buildCourse per layout, which hangs the track, sections, tutorial slots and finish
 * under one root; the scenery is added to that root afterwards. Materials belong to one CourseLook
 * and are shared by the courses built with it, while the meshes and the checker texture are made
 * once and reused by every look. Blocks are placed by their z along the course, even inside a
 * group that stands further along it.
 */
#include "content/course/course_builder.h"

#include "content/course/course_pieces.h"
#include "content/course/course_scenery.h"
#include "content/course/water_ripples.h"
#include "engine/core/engine.h"
#include "engine/core/texture.h"
#include "engine/physics/collider.h"
#include "game/obstacles/fall_catcher.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace content {
namespace {

using course_detail::Place;
using M = CourseMeasures;
using engine::Vec3;

// The track is centred on x = 0, so its edges lie at plus and minus this.
constexpr float kHalfTrack = M::trackWidth * 0.5f;

// An alpha below 1 also switches the material to alpha blending; of the course's materials only
// the water, at 0.72, takes that path.
engine::MaterialHandle flat(const char* name, unsigned rgb, float alpha = 1) {
    auto material = engine::Material::make("Lit");
    material->name = name;
    material->setColor(engine::Color::hex(rgb, alpha));
    if (alpha < 1) {
        material->blendMode = engine::BlendMode::AlphaBlend;
    }
    return material;
}

// Stretches of track with ground at y = 0: the whole track less the water basins, which bring
// their own surfaces.
std::vector<ZRange> groundStretches(const CourseLayout& layout) {
    // The sweep below needs the water sections in ascending z, as `from` only moves forward. With
    // a track from -10 to 190 and water from 60 to 80, the open stretches are -10 to 60 and 80 to
    // 190.
    std::vector<ZRange> holes;
    for (const SectionLayout& s : layout.sections) {
        if (s.kind == SectionKind::Water) {
            holes.push_back(s.range);
        }
    }
    std::vector<ZRange> open;
    float from = layout.track.begin;
    for (const ZRange& hole : holes) {
        if (hole.begin > from) {
            open.push_back({from, hole.begin});
        }
        // The max keeps `from` from stepping back when one basin ends inside another; basins that
        // touch leave no empty stretch between them.
        from = std::max(from, hole.end);
    }
    if (layout.track.end > from) {
        open.push_back({from, layout.track.end});
    }
    // Ray casts against a very long box lose precision (a ray down onto a 400-unit block lands a
    // tenth of a unit off), so long stretches are laid as several blocks.
    constexpr float kLongest = 50.0f;
    std::vector<ZRange> stretches;
    for (const ZRange& stretch : open) {
        // Rounding up keeps each block within kLongest: a stretch of 70 becomes two blocks of 35,
        // one of 110 three of about 36.7. The max keeps at least one block per stretch.
        const int pieces = std::max(1, static_cast<int>(std::ceil(stretch.length() / kLongest)));
        const float piece = stretch.length() / static_cast<float>(pieces);
        // The last block takes the stretch's own end rather than a computed one, so rounding
        // cannot leave a sliver of gap or overlap at a basin's edge.
        for (int i = 0; i < pieces; ++i) {
            stretches.push_back(
                {stretch.begin + piece * static_cast<float>(i),
                 i + 1 == pieces ? stretch.end : stretch.begin + piece * static_cast<float>(i + 1)});
        }
    }
    return stretches;
}

void buildTrack(engine::Engine& engine, Place root, const CourseLayout& layout, const CourseLook& look) {
    const Place track = group(engine, root, "Track", {0, 0, layout.track.begin});
    int n = 1;
    // The four inner lines bound lanes centred on x = 0 and one lane width to either side; the
    // outer two are set 0.3 in from the track's edges.
    const float lineXs[] = {-kHalfTrack + 0.3f,  -1.5f * M::laneWidth, -0.5f * M::laneWidth,
                            0.5f * M::laneWidth, 1.5f * M::laneWidth,  kHalfTrack - 0.3f};
    for (const ZRange& stretch : groundStretches(layout)) {
        const std::string number = std::to_string(n++);
        const float mid = (stretch.begin + stretch.end) * 0.5f;
        block(engine, track, "Ground " + number, {0, -0.5f, mid}, {M::trackWidth, 1.0f, stretch.length()},
              look.cube, look.track, true);
        int line = 1;
        for (float x : lineXs) {
            block(engine, track, "Lane Line " + number + "." + std::to_string(line++), {x, 0.01f, mid},
                  {0.12f, 0.02f, stretch.length()}, look.cube, look.laneLine, false);
        }
    }
    const float length = layout.track.length();
    const float mid = (layout.track.begin + layout.track.end) * 0.5f;
    // The strips are 40 wide and centred 20 outside the track's edge, so they meet it exactly.
    // They run 150 past both ends of the track, and their top at -0.02 stays just under the
    // ground's.
    block(engine, track, "Grass Left", {-kHalfTrack - 20.0f, -0.12f, mid}, {40.0f, 0.2f, length + 300.0f},
          look.cube, look.grass, false);
    block(engine, track, "Grass Right", {kHalfTrack + 20.0f, -0.12f, mid}, {40.0f, 0.2f, length + 300.0f},
          look.cube, look.grass, false);
    block(engine, track, "Start Line", {0, 0.015f, 0}, {M::trackWidth, 0.03f, 0.4f}, look.cube,
          look.startLine, false);
}

void buildFinish(engine::Engine& engine, Place root, const CourseLayout& layout, const CourseLook& look) {
    const Place finish = group(engine, root, "Finish", {0, 0, layout.finishZ});
    // The line begins at finishZ and reaches one unit beyond it, so its near edge is where the
    // finish is measured.
    block(engine, finish, "Finish Line", {0, 0.015f, layout.finishZ + 0.5f}, {M::trackWidth, 0.03f, 1.0f},
          look.cube, look.finishLine, false);
    const float archHeight = 5.0f;
    for (float side : {-1.0f, 1.0f}) {
        block(engine, finish, side < 0 ? "Arch Post Left" : "Arch Post Right",
              {side * (kHalfTrack + 0.5f), archHeight * 0.5f, layout.finishZ}, {0.6f, archHeight, 0.6f},
              look.cube, look.arch, false);
    }
    // The width matches the outer faces of the posts: each is centred 0.5 outside the track and is
    // 0.6 wide, which adds 0.8 per side. The banner spans y 4.2 to 5.0, flush with the post tops.
    block(engine, finish, "Arch Banner", {0, archHeight - 0.4f, layout.finishZ},
          {M::trackWidth + 1.6f, 0.8f, 0.3f}, look.cube, look.arch, false);
    // The slot object stands on the line itself, where the finish line measures its distance
    // from; the box reaches forward from there.
    VolumeSlot& volume =
        course_detail::slot(engine, finish, "Finish Volume", layout.finish, VolumeRole::Finish);
    // The parent group already stands at finishZ, so a zero local position puts the slot on the
    // line. The centre then has to become relative to that point: a box centred at z = 203 with
    // the line at 200 gets 3.
    volume.sceneObject().transform().setLocalPosition({0, 0, 0});
    volume.center = layout.finish.center - Vec3{0, 0, layout.finishZ};
    // The collider has to be given its settings again, as they derive from the centre just
    // changed.
    volume.getComponent<engine::Collider>()->setSettings(volume.colliderSettings());
}

void buildTutorials(engine::Engine& engine, Place root, const CourseLayout& layout) {
    for (const TutorialZoneLayout& zone : layout.tutorials) {
        // The zone's section is a 0-based index into layout.sections and must be in range, as it
        // is not checked here. Taking the kind from that section keeps the slot's name and its
        // kind in agreement.
        const SectionKind kind = layout.sections[static_cast<size_t>(zone.section)].kind;
        VolumeSlot& slot = course_detail::slot(engine, root, tutorialObjectName(zone.section, kind),
                                               zone.volume, VolumeRole::Tutorial);
        slot.kind = kind;
        slot.section = zone.section;
        slot.mode = zone.mode;
    }
}

// The meshes and textures of the look never change once made, so every build (each load of a
// scene) shares them; the materials are made anew, as a race changes some of them (the water's
// ripples scroll).
struct UnchangingLook {
    engine::MeshHandle cube = engine::Mesh::box();
    engine::MeshHandle dome = engine::Mesh::sphere(1.0f, 20, 12);
    engine::TextureHandle checker = [] {
        auto texture = engine::Texture::checker(64, 8, engine::Color::hex(0x222222), engine::Color::white());
        // Nearest filtering keeps the edges of the squares sharp when the texture is magnified.
        texture->filter = engine::TextureFilter::Nearest;
        return texture;
    }();
};

// Made on the first call and kept until the program ends; callers copy the handles, so looks share
// the same meshes and texture.
const UnchangingLook& unchangingLook() {
    static const UnchangingLook look;
    return look;
}

} // namespace

CourseLook CourseLook::make() {
    const UnchangingLook& shared = unchangingLook();
    CourseLook look;
    look.cube = shared.cube;
    look.dome = shared.dome;
    look.track = flat("Track", 0xFFB36B);
    look.laneLine = flat("Lane Line", 0xFFFFFF);
    look.grass = flat("Grass", 0x7DDB6A);
    look.startLine = flat("Start Line", 0xFFFFFF);
    look.finishLine = flat("Finish Line", 0xFFFFFF);
    // The repeat is set on the material because the texture is shared. For a track 10 wide it
    // would be 2.5 across and 0.25 along: 20 squares by 2.
    look.finishLine->setMainTexture(shared.checker);
    // Half-unit squares: the texture holds 8 × 8 of them, the line is a track wide and 1 deep.
    look.finishLine->setTextureScale(engine::kMainTextureProperty,
                                     {M::trackWidth * 2.0f / 8.0f, 2.0f / 8.0f});
    look.arch = flat("Finish Arch", 0xFF4FA3);
    look.ramp = flat("Skate Ramp", 0x7C6CFF);
    look.lip = flat("Ramp Lip", 0xFFD23F);
    look.rampSide = flat("Ramp Side", 0x5A4FCF);
    look.basin = flat("Basin", 0xA8EBFF);
    look.water = flat("Water", 0x3CC4FF, 0.72f);
    look.water->setMainTexture(rippleTexture());
    // A ripple tile about 5 units across and 4 along on a basin's top face.
    look.water->setTextureScale(engine::kMainTextureProperty, {3, 8});
    look.wall = flat("Climbing Wall", 0xFF6B6B);
    look.wallCap = flat("Wall Cap", 0xFFE66D);
    look.post = flat("Wire Post", 0x8D6E63);
    look.wire = flat("Barbed Wire", 0x9EA7B3);
    look.mud = flat("Mud", 0x8B5E3C);
    look.hurdleBar = flat("Hurdle Bar", 0xFF4D4D);
    look.hurdlePost = flat("Hurdle Post", 0xFFFFFF);
    return look;
}

// The switch has no default, so a compiler can warn when a new kind lacks a title; "?" is left for
// values outside the enum. The titles become part of object names, so changing one renames the
// objects.
const char* sectionKindTitle(SectionKind kind) {
    switch (kind) {
    case SectionKind::SkateboardRamp:
        return "Skateboard";
    case SectionKind::Water:
        return "Water";
    case SectionKind::Wall:
        return "Wall";
    case SectionKind::BarbedWire:
        return "Barbed Wire";
    case SectionKind::Hurdle:
        return "Hurdles";
    }
    return "?";
}

std::string sectionObjectName(int index, SectionKind kind) {
    return "Section " + std::to_string(index + 1) + " " + sectionKindTitle(kind);
}

// The number is that of the section the zone belongs to, not a count of tutorials: if only the
// third section has a zone, its slot is "Tutorial 3 ...".
std::string tutorialObjectName(int index, SectionKind kind) {
    return "Tutorial " + std::to_string(index + 1) + " " + sectionKindTitle(kind);
}

engine::SceneObject& buildCourse(engine::Engine& engine, const CourseLayout& layout, const std::string& name,
                                 const CourseLook& look, engine::SceneObject* parent) {
    // The batch lives until the function returns, so the whole course is created within it. Called
    // from buildCourses, it nests inside the batch opened there.
    engine::Engine::CreationBatch batch(engine);
    const Place root = course_detail::group(engine, {parent, {}}, name, {});
    buildTrack(engine, root, layout, look);
    for (size_t i = 0; i < layout.sections.size(); ++i) {
        course_detail::buildSection(engine, root, layout.sections[i], static_cast<int>(i), look);
    }
    buildTutorials(engine, root, layout);
    buildFinish(engine, root, layout, look);
    // A racer that drops through the course anywhere is put back on it.
    root.object->addComponent<FallCatcher>();
    return *root.object;
}

Loaded<std::vector<engine::Ref<engine::SceneObject>>>
buildCourses(engine::Engine& engine, const std::vector<LevelData>& levels, engine::SceneObject* parent) {
    // All levels are laid out before any object is created, so a failure in the last one returns
    // its error with no courses to clean up and `value` unset.
    Loaded<std::vector<engine::Ref<engine::SceneObject>>> result;
    std::vector<CourseLayout> layouts;
    for (const LevelData& level : levels) {
        auto layout = layoutCourse(level);
        if (!layout) {
            result.error = layout.error;
            return result;
        }
        layouts.push_back(std::move(*layout.value));
    }
    result.value = buildCourses(engine, levels, layouts, parent);
    return result;
}

std::vector<engine::Ref<engine::SceneObject>> buildCourses(engine::Engine& engine,
                                                           const std::vector<LevelData>& levels,
                                                           const std::vector<CourseLayout>& layouts,
                                                           engine::SceneObject* parent) {
    // One look serves all the courses, so a change to one of its materials, such as the scrolling
    // water, shows on each of them. The splashes must be set before the loop, as buildCourse takes
    // the look as const.
    CourseLook look = CourseLook::make();
    look.splashes = SplashLook::make(engine);
    engine::Engine::CreationBatch batch(engine);
    std::vector<engine::Ref<engine::SceneObject>> roots;
    // The two vectors run in parallel and the loop counts layouts, so `levels` must hold at least
    // as many entries. With no layouts the result is empty.
    for (size_t i = 0; i < layouts.size(); ++i) {
        engine::SceneObject& root =
            buildCourse(engine, layouts[i], "Course " + std::to_string(i + 1), look, parent);
        buildScenery(engine, root, layouts[i], look.dome, levels[i].table.FogColor);
        root.setActive(i == 0);
        roots.push_back(root.ref());
    }
    return roots;
}

} // namespace content
