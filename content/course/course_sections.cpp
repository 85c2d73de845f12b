// The geometry of each kind of section. Measures come from CourseMeasures; the volumes from the
// layout, so the slots sit exactly where layoutCourse put them.

#include "content/course/course_pieces.h"

#include "engine/core/engine.h"
#include "engine/physics/rigid_body.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace content::course_detail {
namespace {

using M = CourseMeasures;
using engine::Vec3;

constexpr float kHalfTrack = M::trackWidth * 0.5f;
constexpr float kSlabThickness = 0.5f;

void sectionSlots(engine::Engine& engine, Place at, const SectionLayout& s, int index) {
    auto mark = [&](VolumeSlot& slot) {
        slot.kind = s.kind;
        slot.section = index;
        slot.mode = modeFor(s.kind);
        return &slot;
    };
    mark(slot(engine, at, "Start Volume", s.start, VolumeRole::Starting));
    if (s.middle) {
        mark(slot(engine, at, "Middle Volume", *s.middle, VolumeRole::Middle));
    }
    mark(slot(engine, at, "End Volume", s.end, VolumeRole::Ending));
}

// The dip: a ramp down from the start volume to the bottom, a flat run, and a kicker that
// launches the racer back over the ground level, where the track resumes.
void buildSkateboard(engine::Engine& engine, Place at, const SectionLayout& s, int index,
                     const CourseLook& look) {
    const float z0 = s.range.begin;
    const float length = s.range.length();
    const float rampBegin = z0 + M::volumeDepth;
    const float rampEnd = z0 + 0.3f * length;
    const float kickerBegin = z0 + 0.6f * length;
    const float kickerEnd = z0 + 0.8f * length;
    const float bottom = -M::skateDepth;

    slab(engine, at, "Ramp Down", {rampBegin, 0, rampEnd, bottom}, 0, M::trackWidth, kSlabThickness,
         look.cube, look.ramp, true);
    block(engine, at, "Dip Floor", {0, bottom - 0.5f, (rampEnd + kickerBegin) * 0.5f},
          {M::trackWidth, 1.0f, kickerBegin - rampEnd}, look.cube, look.ramp, true);
    slab(engine, at, "Kicker", {kickerBegin, bottom, kickerEnd, M::kickerLip}, 0, M::trackWidth,
         kSlabThickness, look.cube, look.kicker, true);
    // The kicker's back face, down to the floor (seen from behind the lip only).
    const float baseHeight = M::kickerLip - bottom;
    block(engine, at, "Kicker Base", {0, bottom + baseHeight * 0.5f, kickerEnd - 0.2f},
          {M::trackWidth, baseHeight, 0.4f}, look.cube, look.dipWall, false);
    for (float side : {-1.0f, 1.0f}) {
        block(engine, at, side < 0 ? "Dip Wall Left" : "Dip Wall Right",
              {side * (kHalfTrack + 0.2f), bottom * 0.5f, (rampBegin + kickerEnd) * 0.5f},
              {0.4f, M::skateDepth, kickerEnd - rampBegin}, look.cube, look.dipWall, false);
    }

    const Place targets = group(engine, at, "Targets", {0, 0, z0 - M::targetBefore});
    std::vector<engine::Ref<engine::SceneObject>> targetRefs;
    for (size_t id = 0; id < s.targets.size(); ++id) {
        Place target = group(engine, targets, "Target " + std::to_string(id), s.targets[id]);
        targetRefs.push_back(target.object->ref());
    }
    sectionSlots(engine, at, s, index);
    at.object->findChild("Start Volume")->getComponent<VolumeSlot>()->targets = targetRefs;
    if (s.skateReset) {
        VolumeSlot& reset = slot(engine, at, "Reset Volume", *s.skateReset, VolumeRole::SkateReset);
        reset.kind = s.kind;
        reset.section = index;
        reset.mode = Mode::Skateboard;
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
    sectionSlots(engine, at, s, index);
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
    sectionSlots(engine, at, s, index);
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
    sectionSlots(engine, at, s, index);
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
            VolumeSlot& start = slot(engine, row, "Start Volume " + std::to_string(id),
                                     rowLayout.laneStarts[id], VolumeRole::Starting);
            start.kind = s.kind;
            start.section = index;
            start.lane = id;
            start.mode = Mode::HurdleJump;
            start.hurdle = hurdle.ref();
        }
        VolumeSlot& end = slot(engine, row, "End Volume", rowLayout.end, VolumeRole::Ending);
        end.kind = s.kind;
        end.section = index;
        end.mode = Mode::HurdleJump;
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
