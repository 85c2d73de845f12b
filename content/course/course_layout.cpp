#include "content/course/course_layout.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace content {
namespace {

using M = CourseMeasures;
using engine::Vec3;

// A box across the whole track between two z values and two heights.
VolumeBox acrossTrack(float z0, float z1, float y0, float y1) {
    return {{0, (y0 + y1) * 0.5f, (z0 + z1) * 0.5f}, {M::trackWidth, y1 - y0, z1 - z0}};
}

// Volumes on flat ground reach half a unit below it, so a racer's feet are always inside.
VolumeBox onGround(float z0, float z1) {
    return acrossTrack(z0, z1, -0.5f, M::volumeHeight - 0.5f);
}

void layoutSkateboard(SectionLayout& s) {
    const float z0 = s.range.begin;
    const float z1 = s.range.end;
    s.start = onGround(z0, z0 + M::volumeDepth);
    // The middle volume holds a runner on the ramp and in the air off its lip; the end volume,
    // a gap behind it, reaches high enough to catch one still in the air.
    const float endDepth = M::volumeDepth * 1.5f;
    s.middle = acrossTrack(z0 + M::volumeDepth, z1 - endDepth - M::skateEndGap, -0.5f,
                           M::skateLipHeight + M::volumeHeight + 1.5f);
    s.end = acrossTrack(z1 - endDepth, z1, -0.5f, M::volumeHeight + 1.0f);
    s.skateReset = acrossTrack(z0, z1, -8.0f, -6.0f);
    for (int id = 0; id < kRacerCount; ++id) {
        s.targets.emplace_back(laneX(id), 0.0f, z0 - M::targetBefore);
    }
}

void layoutWater(SectionLayout& s) {
    const float z0 = s.range.begin;
    const float z1 = s.range.end;
    const float bottom = -M::waterDepth - 0.5f;
    s.start = acrossTrack(z0, z0 + M::volumeDepth, bottom, M::volumeHeight - 0.5f);
    s.middle = acrossTrack(z0 + M::volumeDepth, z1 - M::volumeDepth, bottom, M::volumeHeight - 0.5f);
    s.end = acrossTrack(z1 - M::volumeDepth, z1, bottom, M::volumeHeight - 0.5f);
}

// The wall's face stands 1.5 units into the section. The start volume lies just before the face,
// so a racer stops close to it; the end volume sits over the top edge of the face and spans the
// climber's whole position, so it catches the racer as its head rises above the top.
void layoutWall(SectionLayout& s) {
    const float z0 = s.range.begin;
    const float face = z0 + 1.5f;
    s.start = onGround(face - 0.7f, face);
    s.end = acrossTrack(z0, face + 0.5f, M::wallHeight + 0.2f, M::wallHeight + 2.2f);
}

void layoutWire(SectionLayout& s) {
    const float z0 = s.range.begin;
    const float z1 = s.range.end;
    s.start = onGround(z0, z0 + M::volumeDepth);
    s.middle = onGround(z0 + M::volumeDepth, z1 - M::volumeDepth);
    s.end = onGround(z1 - M::volumeDepth, z1);
}

// Rows share the section evenly; each row starts with its lane start volumes, has its bar 5.5
// units on (a racer in the wrong mode is thrown 0.2 s after the start volume, before it reaches
// the bar) and ends with the end volume just behind the bar.
void layoutHurdles(SectionLayout& s) {
    const float length = s.range.length();
    const int rows = std::max(1, static_cast<int>(std::floor(length / M::hurdleSpacing)));
    const float slot = length / static_cast<float>(rows);
    for (int r = 0; r < rows; ++r) {
        const float zs = s.range.begin + slot * static_cast<float>(r);
        HurdleRow row;
        row.barZ = zs + M::hurdleBarAfterStart;
        for (int id = 0; id < kRacerCount; ++id) {
            row.laneStarts[id] = {{laneX(id), M::volumeHeight * 0.5f - 0.5f, zs + M::volumeDepth * 0.5f},
                                  {M::laneWidth, M::volumeHeight, M::volumeDepth}};
        }
        const float endBegin = row.barZ + M::hurdleEndAfterBar;
        row.end = onGround(endBegin, endBegin + M::volumeDepth);
        s.hurdleRows.push_back(row);
    }
    // The section's own volumes are those of its first and last rows.
    s.start = onGround(s.range.begin, s.range.begin + M::volumeDepth);
    s.end = s.hurdleRows.back().end;
}

std::string sectionName(const LevelData& level, size_t index) {
    return level.table.Name + ": section " + std::to_string(index) + " (" +
           sectionKindName(level.sections[index].kind) + ")";
}

std::string number(float value) {
    std::string text = std::to_string(value);
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.') {
        text.pop_back();
    }
    return text;
}

} // namespace

float minimumLength(SectionKind kind) {
    switch (kind) {
    case SectionKind::SkateboardRamp:
        return M::skateLipAt + M::skateRunOut;
    case SectionKind::Water:
        return 2.0f * M::waterSlope + 3.0f;
    case SectionKind::Wall:
        return 3.0f;
    case SectionKind::BarbedWire:
        return 6.0f;
    case SectionKind::Hurdle:
        return M::hurdleBarAfterStart + M::hurdleEndAfterBar + M::volumeDepth + 0.5f;
    }
    return 0;
}

float laneX(int racerId) {
    switch (racerId) {
    case 1:
        return -M::laneWidth;
    case 2:
        return M::laneWidth;
    case 3:
        return -2.0f * M::laneWidth;
    case 4:
        return 2.0f * M::laneWidth;
    default:
        return 0.0f;
    }
}

Loaded<CourseLayout> layoutCourse(const LevelData& level) {
    Loaded<CourseLayout> result;
    CourseLayout layout;
    for (int id = 0; id < kRacerCount; ++id) {
        layout.laneX[id] = laneX(id);
        layout.startPositions[id] = {laneX(id), 0, 0};
    }

    float z = 0;
    for (size_t i = 0; i < level.sections.size(); ++i) {
        const CourseSection& data = level.sections[i];
        if (data.runBefore < M::minRunBefore) {
            result.error = sectionName(level, i) + ": runBefore " + number(data.runBefore) +
                           " leaves no room for a tutorial zone and target points (at least " +
                           number(M::minRunBefore) + ")";
            return result;
        }
        if (data.length < minimumLength(data.kind)) {
            result.error = sectionName(level, i) + ": length " + number(data.length) +
                           " is shorter than the " + number(minimumLength(data.kind)) + " its geometry needs";
            return result;
        }
        SectionLayout section;
        section.kind = data.kind;
        section.range = {z + data.runBefore, z + data.runBefore + data.length};
        switch (data.kind) {
        case SectionKind::SkateboardRamp:
            layoutSkateboard(section);
            break;
        case SectionKind::Water:
            layoutWater(section);
            break;
        case SectionKind::Wall:
            layoutWall(section);
            break;
        case SectionKind::BarbedWire:
            layoutWire(section);
            break;
        case SectionKind::Hurdle:
            layoutHurdles(section);
            break;
        }
        z = section.range.end;
        layout.sections.push_back(std::move(section));
    }
    if (level.runToFinish < M::minRunToFinish) {
        result.error = level.table.Name + ": runToFinish " + number(level.runToFinish) + " is shorter than " +
                       number(M::minRunToFinish);
        return result;
    }

    std::vector<int> tutorials = level.tutorialBefore;
    std::sort(tutorials.begin(), tutorials.end());
    tutorials.erase(std::unique(tutorials.begin(), tutorials.end()), tutorials.end());
    for (int index : tutorials) {
        if (index < 0 || index >= static_cast<int>(layout.sections.size())) {
            result.error = level.table.Name + ": tutorial zone before section " + std::to_string(index) +
                           ", which the course does not have";
            return result;
        }
        const SectionLayout& section = layout.sections[static_cast<size_t>(index)];
        TutorialZoneLayout zone;
        zone.section = index;
        zone.mode = modeFor(section.kind);
        zone.range.end = section.range.begin - M::tutorialGap;
        zone.range.begin = zone.range.end - M::tutorialDepth;
        zone.volume = onGround(zone.range.begin, zone.range.end);
        layout.tutorials.push_back(zone);
    }

    layout.finishZ = z + level.runToFinish;
    layout.finish = onGround(layout.finishZ, layout.finishZ + M::finishDepth);
    layout.track = {-M::runUp, layout.finishZ + M::finishDepth + M::runOut};
    result.value = std::move(layout);
    return result;
}

} // namespace content
