#pragma once
// Where everything of one level's course sits, worked out from its LevelData alone (no engine
// objects): the racers' lanes and start line, every section's z range with the boxes of its
// start, middle and end trigger volumes, the skateboard target point of each racer, the hurdle
// rows, the tutorial zones and the finish.
//
//   auto layout = content::layoutCourse(level);
//   if (!layout) { logError("{}", layout.error); }
//   float finish = layout.value->finishZ;
//
// The course runs along +z from the start line at z = 0; racers run along their own +z. The
// ground surface is y = 0 everywhere outside the water basins (a skateboard ramp stands on it),
// and every position here is on the surface (a racer's pivot is at its feet). x = 0 is the
// player's lane.

#include "content/level/level_data.h"
#include "engine/core/math.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace content {

inline constexpr int kRacerCount = 5; // racer ID 0 is the player's runner, 1-4 the computer runners

// Fixed measures of the course, in world units.
struct CourseMeasures {
    static constexpr float laneWidth = 2.5f;    // between lane centres
    static constexpr float trackWidth = 14.5f;  // five lanes and a margin on each side
    static constexpr float runUp = 12.0f;       // track behind the start line
    static constexpr float runOut = 40.0f;      // track behind the finish volume
    static constexpr float volumeDepth = 1.0f;  // start and end volumes, along z
    static constexpr float volumeHeight = 4.0f; // trigger volumes on the ground reach this high
    static constexpr float tutorialDepth = 3.0f;
    static constexpr float tutorialGap = 3.0f;  // open track between a tutorial zone and its section
    static constexpr float targetBefore = 2.0f; // skateboard target points stand this far before the section
    static constexpr float finishDepth = 2.0f;
    static constexpr float minRunBefore = tutorialDepth + tutorialGap + 2.0f;
    static constexpr float minRunToFinish = 5.0f;

    static constexpr float wallHeight = 4.0f;
    static constexpr float waterDepth = 1.0f;   // basin floor below the ground
    static constexpr float waterLevel = -0.25f; // water surface, just under the ground's edge
    static constexpr float waterSlope = 3.5f;   // length of the basin's way in and way out
    // A skateboard ramp rises from just behind its start volume to a lip, where the runner jumps
    // off and drops back onto the track. The skateboard clip raises its jump 1.8 s into a run;
    // the player's runner, 2.5 units a second to the middle volume and 25 in it, is then this far
    // into the section, so it jumps at the lip (a computer runner, at 20, hops on the ramp).
    static constexpr float skateLipAt = 36.0f;
    static constexpr float skateLipHeight = 2.5f;
    static constexpr float skateRunOut = 9.0f; // flat landing from the lip to the section's end, at least
    // Open track between a ramp's middle and end volumes, wider than a racer's body (0.8): the
    // middle volume's check, which also acts during the landing, has let go of a racer before
    // the end volume ends its run at 12.5.
    static constexpr float skateEndGap = 1.0f;
    static constexpr float wireHeight = 0.9f; // barbed wire above the ground
    static constexpr float hurdleHeight = 1.0f;
    static constexpr float hurdleSpacing = 12.0f;      // at most one hurdle row per this much section
    static constexpr float hurdleBarAfterStart = 5.5f; // from a row's start volume to its bar
    static constexpr float hurdleEndAfterBar = 2.0f;   // from the bar to the row's end volume
};

// The shortest section of each kind that its geometry fits in.
float minimumLength(SectionKind kind);

struct ZRange {
    float begin = 0;
    float end = 0;
    float length() const { return end - begin; }
};

// An axis-aligned box in the course root's space.
struct VolumeBox {
    engine::Vec3 center;
    engine::Vec3 size;
    float minZ() const { return center.z - size.z * 0.5f; }
    float maxZ() const { return center.z + size.z * 0.5f; }
    float minY() const { return center.y - size.y * 0.5f; }
    float maxY() const { return center.y + size.y * 0.5f; }
};

// One row of hurdles across the track: one hurdle per lane, each with its own start volume (so
// that a racer topples only the hurdle in its lane), and one end volume across all lanes.
struct HurdleRow {
    float barZ = 0;
    std::array<VolumeBox, kRacerCount> laneStarts; // indexed by racer ID, like the lanes
    VolumeBox end;
};

struct SectionLayout {
    SectionKind kind = SectionKind::Water;
    ZRange range;
    VolumeBox start;
    std::optional<VolumeBox> middle;     // water, wire and skateboard re-check racers inside them
    VolumeBox end;                       // a wall's end volume sits at its top
    std::vector<engine::Vec3> targets;   // skateboard only: one recovery point per racer ID
    std::optional<VolumeBox> skateReset; // skateboard only: catches a racer that drops through the track
    // Hurdle only. The section's start is then the span of its first row's lane start volumes,
    // its end the last row's end volume.
    std::vector<HurdleRow> hurdleRows;
};

struct TutorialZoneLayout {
    int section = 0; // index of the section it stands before
    Mode mode = Mode::Normal;
    ZRange range;
    VolumeBox volume;
};

struct CourseLayout {
    std::array<float, kRacerCount> laneX{}; // indexed by racer ID
    std::array<engine::Vec3, kRacerCount> startPositions{};
    ZRange track; // the ground, from behind the start line to behind the finish
    std::vector<SectionLayout> sections;
    std::vector<TutorialZoneLayout> tutorials; // in course order
    float finishZ = 0;                         // the finish line: the near face of the finish volume
    VolumeBox finish;
};

// Lane centre of a racer: the player's runner (ID 0) in the middle, IDs 1 and 2 on its left and
// right, IDs 3 and 4 outside them. Outside 0..4: the centre.
float laneX(int racerId);

// A course whose sections are too short for their geometry, or whose open stretches leave no
// room for the tutorial zones and target points, gives an error naming the level and section.
Loaded<CourseLayout> layoutCourse(const LevelData& level);

} // namespace content
