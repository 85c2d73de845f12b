// The geometry of each kind of section. Measures come from CourseMeasures; the volumes from the
// layout, so the slots sit exactly where layoutCourse put them.

#include "content/course/course_pieces.h"
#include "content/course/water_ripples.h"

#include "engine/core/engine.h"
#include "engine/physics/rigid_body.h"
#include "game/obstacles/hurdles.h"
#include "game/obstacles/reset_skate_board.h"
#include "game/obstacles/section_volumes.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace content::course_detail {
namespace {

using M = CourseMeasures;
using engine::Vec3;

constexpr float kHalfTrack = M::trackWidth * 0.5f;
constexpr float kSlabThickness = 0.5f;

// The game's volume of a section kind, in the role of the slot.
template <typename Volume> Volume& addVolume(VolumeSlot& slot, Process role) {
    auto& volume = slot.sceneObject().addComponent<Volume>();
    volume.SetProcess = role;
    return volume;
}

ObstacleVolume& addSectionVolume(VolumeSlot& slot, SectionKind kind, Process role) {
    switch (kind) {
    case SectionKind::SkateboardRamp:
        return addVolume<SkateBoard>(slot, role);
    case SectionKind::Water:
        return addVolume<Swimming>(slot, role);
    case SectionKind::Wall:
        return addVolume<climbing>(slot, role);
    case SectionKind::BarbedWire:
        return addVolume<Crawling>(slot, role);
    case SectionKind::Hurdle:
        break;
    }
    return addVolume<Hurdles>(slot, role);
}

VolumeSlot& sectionSlot(engine::Engine& engine, Place at, const char* name, const VolumeBox& box,
                        VolumeRole role, SectionKind kind, int index) {
    VolumeSlot& made = slot(engine, at, name, box, role);
    made.kind = kind;
    made.section = index;
    made.mode = modeFor(kind);
    return made;
}

// The start, middle (where the kind has one) and end volumes of a section.
void sectionVolumes(engine::Engine& engine, Place at, const SectionLayout& s, int index) {
    addSectionVolume(sectionSlot(engine, at, "Start Volume", s.start, VolumeRole::Starting, s.kind, index),
                     s.kind, Process::Starting);
    if (s.middle) {
        addSectionVolume(
            sectionSlot(engine, at, "Middle Volume", *s.middle, VolumeRole::Middle, s.kind, index), s.kind,
            Process::Middle);
    }
    addSectionVolume(sectionSlot(engine, at, "End Volume", s.end, VolumeRole::Ending, s.kind, index), s.kind,
                     Process::Ending);
}

// The ramp: a slab rising from just behind the start volume to the lip, a face under the lip,
// and steps under the slab that fill it in when it is seen from the side. Racers land on the
// track beyond the lip.
void buildSkateboard(engine::Engine& engine, Place at, const SectionLayout& s, int index,
                     const CourseLook& look) {
    const float z0 = s.range.begin;
    const float rampBegin = z0 + M::volumeDepth;
    const float lipZ = z0 + M::skateLipAt;
    const float lipHeight = M::skateLipHeight;
    auto rampHeight = [&](float z) { return lipHeight * (z - rampBegin) / (lipZ - rampBegin); };

    slab(engine, at, "Ramp", {rampBegin, 0, lipZ, lipHeight}, 0, M::trackWidth, kSlabThickness, look.cube,
         look.ramp, true);
    block(engine, at, "Ramp Lip", {0, lipHeight * 0.5f, lipZ - 0.2f}, {M::trackWidth, lipHeight, 0.4f},
          look.cube, look.lip, true);
    constexpr int kSteps = 4;
    const float stepLength = (lipZ - 0.4f - rampBegin) / kSteps;
    for (int i = 0; i < kSteps; ++i) {
        const float from = rampBegin + stepLength * static_cast<float>(i);
        const float height = rampHeight(from);
        if (height <= 0.05f) {
            continue;
        }
        block(engine, at, "Ramp Step " + std::to_string(i + 1), {0, height * 0.5f, from + stepLength * 0.5f},
              {M::trackWidth - 0.1f, height, stepLength}, look.cube, look.rampSide, false);
    }

    // Each racer's recovery point, by ID; the start volume hands a racer its own.
    const Place targets = group(engine, at, "Targets", {0, 0, z0 - M::targetBefore});
    std::vector<engine::Ref<engine::Transform>> targetRefs;
    for (size_t id = 0; id < s.targets.size(); ++id) {
        Place target = group(engine, targets, "Target " + std::to_string(id), s.targets[id]);
        targetRefs.emplace_back(&target.object->transform());
    }
    sectionVolumes(engine, at, s, index);
    at.object->findChild("Start Volume")->getComponent<SkateBoard>()->Targets = targetRefs;
    if (s.skateReset) {
        VolumeSlot& reset = slot(engine, at, "Reset Volume", *s.skateReset, VolumeRole::SkateReset);
        reset.kind = s.kind;
        reset.section = index;
        reset.mode = Mode::Skateboard;
        reset.sceneObject().addComponent<ResetSkateBoard>();
    }
}

// A sunken basin: slopes in and out (so racers never meet a step), a floor, tiled sides, and the
// water surface just below the ground's edge.
void buildWater(engine::Engine& engine, Place at, const SectionLayout& s, int index, const CourseLook& look) {
    const float z0 = s.range.begin;
    const float z1 = s.range.end;
    const float floor = -M::waterDepth;
    slab(engine, at, "Entry Slope", {z0, 0, z0 + M::waterSlope, floor}, 0, M::trackWidth, kSlabThickness,
         look.cube, look.basin, true);
    block(engine, at, "Basin Floor", {0, floor - 0.5f, (z0 + z1) * 0.5f},
          {M::trackWidth, 1.0f, (z1 - z0) - 2.0f * M::waterSlope}, look.cube, look.basin, true);
    slab(engine, at, "Exit Slope", {z1 - M::waterSlope, floor, z1, 0}, 0, M::trackWidth, kSlabThickness,
         look.cube, look.basin, true);
    for (float side : {-1.0f, 1.0f}) {
        block(engine, at, side < 0 ? "Basin Side Left" : "Basin Side Right",
              {side * (kHalfTrack + 0.2f), floor * 0.5f - 0.25f, (z0 + z1) * 0.5f},
              {0.4f, M::waterDepth + 0.5f, z1 - z0}, look.cube, look.basin, false);
    }
    engine::SceneObject& surface =
        block(engine, at, "Water Surface", {0, M::waterLevel - 0.05f, (z0 + z1) * 0.5f},
              {M::trackWidth, 0.1f, z1 - z0}, look.cube, look.water, false);
    surface.addComponent<WaterSurface>();
    if (look.splashes.decal) {
        placeSplashes(engine, *at.object, at.origin.z, s.range, M::waterLevel, look.splashes);
    }
    surface.addComponent<WaterRipples>();
    sectionVolumes(engine, at, s, index);
}

// A block across the track from its face to the section's end; racers climb the face and run
// on over the top.
void buildWall(engine::Engine& engine, Place at, const SectionLayout& s, int index, const CourseLook& look) {
    const float face = s.start.maxZ();
    const float back = s.range.end;
    block(engine, at, "Wall", {0, M::wallHeight * 0.5f, (face + back) * 0.5f},
          {M::trackWidth, M::wallHeight, back - face}, look.cube, look.wall, true);
    block(engine, at, "Wall Cap", {0, M::wallHeight + 0.05f, (face + back) * 0.5f},
          {M::trackWidth + 0.2f, 0.1f, back - face + 0.2f}, look.cube, look.wallCap, false);
    sectionVolumes(engine, at, s, index);
}

// Rows of posts beside the track, wire across at every row and along the lane lines, over a
// strip of mud. Nothing here is solid: racers pass under the wire in any mode, only slower.
void buildWire(engine::Engine& engine, Place at, const SectionLayout& s, int index, const CourseLook& look) {
    const float z0 = s.range.begin + M::volumeDepth;
    const float z1 = s.range.end - M::volumeDepth;
    block(engine, at, "Mud", {0, 0.005f, (s.range.begin + s.range.end) * 0.5f},
          {M::trackWidth, 0.01f, s.range.length()}, look.cube, look.mud, false);
    const Place frame = group(engine, at, "Wire Frame", {0, 0, z0});
    const int gaps = std::max(1, static_cast<int>(std::ceil((z1 - z0) / 5.0f)));
    const float postX = kHalfTrack - 0.2f;
    const float postHeight = M::wireHeight + 0.3f;
    for (int i = 0; i <= gaps; ++i) {
        const float z = z0 + (z1 - z0) * static_cast<float>(i) / static_cast<float>(gaps);
        const std::string row = std::to_string(i + 1);
        block(engine, frame, "Post Left " + row, {-postX, postHeight * 0.5f, z}, {0.2f, postHeight, 0.2f},
              look.cube, look.post, false);
        block(engine, frame, "Post Right " + row, {postX, postHeight * 0.5f, z}, {0.2f, postHeight, 0.2f},
              look.cube, look.post, false);
        block(engine, frame, "Cross Wire " + row, {0, M::wireHeight, z}, {2.0f * postX, 0.05f, 0.05f},
              look.cube, look.wire, false);
    }
    const float wireXs[] = {
        -postX, -1.5f * M::laneWidth, -0.5f * M::laneWidth, 0.5f * M::laneWidth, 1.5f * M::laneWidth, postX};
    int n = 1;
    for (float x : wireXs) {
        block(engine, frame, "Long Wire " + std::to_string(n++), {x, M::wireHeight + 0.05f, (z0 + z1) * 0.5f},
              {0.05f, 0.05f, z1 - z0}, look.cube, look.wire, false);
    }
    sectionVolumes(engine, at, s, index);
}

// One hurdle: a kinematic body whose pieces (bar, posts, feet) are its child colliders, so the
// whole hurdle topples as one once it is made physics-driven.
engine::SceneObject& buildHurdle(engine::Engine& engine, Place row, int id, Vec3 at, const CourseLook& look) {
    const Place hurdle = group(engine, row, "Hurdle " + std::to_string(id), at);
    hurdle.object->addComponent<engine::RigidBody>(
        engine::RigidBodySettings{.mass = 4, .isKinematic = true, .canSleep = false});
    const float width = M::laneWidth * 0.8f;
    const float postX = width * 0.5f - 0.06f;
    const float h = M::hurdleHeight;
    block(engine, hurdle, "Bar", at + Vec3{0, h - 0.1f, 0}, {width, 0.2f, 0.1f}, look.cube, look.hurdleBar,
          true);
    for (float side : {-1.0f, 1.0f}) {
        const char* name = side < 0 ? "Left" : "Right";
        block(engine, hurdle, std::string(name) + " Post", at + Vec3{side * postX, h * 0.5f - 0.1f, 0},
              {0.12f, h - 0.2f, 0.12f}, look.cube, look.hurdlePost, true);
        block(engine, hurdle, std::string(name) + " Foot", at + Vec3{side * postX, 0.04f, 0},
              {0.12f, 0.08f, 0.7f}, look.cube, look.hurdlePost, true);
    }
    hurdle.object->setLayer(kHurdleLayer);
    for (engine::SceneObject* piece : hurdle.object->children()) {
        piece->setLayer(kHurdleLayer);
    }
    return *hurdle.object;
}

void buildHurdles(engine::Engine& engine, Place at, const SectionLayout& s, int index,
                  const CourseLook& look) {
    int rowNumber = 1;
    for (const HurdleRow& rowLayout : s.hurdleRows) {
        const Place row =
            group(engine, at, "Hurdle Row " + std::to_string(rowNumber++), {0, 0, rowLayout.barZ});
        for (int id = 0; id < kRacerCount; ++id) {
            engine::SceneObject& hurdle = buildHurdle(engine, row, id, {laneX(id), 0, rowLayout.barZ}, look);
            const std::string name = "Start Volume " + std::to_string(id);
            VolumeSlot& start = sectionSlot(engine, row, name.c_str(), rowLayout.laneStarts[id],
                                            VolumeRole::Starting, s.kind, index);
            start.lane = id;
            addVolume<Hurdles>(start, Process::Starting).HurdlePart = {
                engine::Ref<engine::RigidBody>(hurdle.getComponent<engine::RigidBody>())};
        }
        addVolume<Hurdles>(
            sectionSlot(engine, row, "End Volume", rowLayout.end, VolumeRole::Ending, s.kind, index),
            Process::Ending);
    }
}

} // namespace

engine::SceneObject& buildSection(engine::Engine& engine, Place root, const SectionLayout& section, int index,
                                  const CourseLook& look) {
    const Place at = group(engine, root, sectionObjectName(index, section.kind), {0, 0, section.range.begin});
    switch (section.kind) {
    case SectionKind::SkateboardRamp:
        buildSkateboard(engine, at, section, index, look);
        break;
    case SectionKind::Water:
        buildWater(engine, at, section, index, look);
        break;
    case SectionKind::Wall:
        buildWall(engine, at, section, index, look);
        break;
    case SectionKind::BarbedWire:
        buildWire(engine, at, section, index, look);
        break;
    case SectionKind::Hurdle:
        buildHurdles(engine, at, section, index, look);
        break;
    }
    return *at.object;
}

} // namespace content::course_detail
