/*
 * Merges the VolumeSlot records that share a section index into one stretch of world z per
 * section. A single pass widens the spans and notes which sections have a tutorial slot; the flags
 * and the sort by startZ come afterwards, so the order in which the engine lists the slots does
 * not matter.
 */
#include "content/course/section_spans.h"

#include "content/course/course_parts.h"
#include "engine/core/engine.h"

#include <algorithm>
#include <limits>

namespace content {

std::vector<SectionSpan> activeSectionSpans(const engine::Engine& engine) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    std::vector<SectionSpan> spans;
    std::vector<int> tutored;
    for (const VolumeSlot* slot : engine.each<VolumeSlot>()) {
        if (slot->role == VolumeRole::Tutorial) {
            tutored.push_back(slot->section);
            continue;
        }
        const bool starts = slot->role == VolumeRole::Starting;
        const bool sectionRole =
            starts || slot->role == VolumeRole::Ending || slot->role == VolumeRole::Middle;
        if (!sectionRole || slot->section < 0) {
            continue;
        }
        auto found = std::find_if(spans.begin(), spans.end(),
                                  [&](const SectionSpan& s) { return s.index == slot->section; });
        if (found == spans.end()) {
            // Infinite opposite limits let the first volume measured win both comparisons. Several
            // hurdle rows then widen this one entry.
            spans.push_back({slot->section, slot->kind, inf, -inf});
            found = spans.end() - 1;
        }
        const engine::Transform& place = slot->transform();
        const engine::Vec3 half = slot->size * 0.5f;
        const float nearZ = place.transformPoint(slot->center - engine::Vec3{0, 0, half.z}).z;
        const float farZ = place.transformPoint(slot->center + engine::Vec3{0, 0, half.z}).z;
        // Only starting volumes set startZ; a section without one keeps infinity, so it sorts last
        // and contains no position.
        if (starts) {
            found->startZ = std::min(found->startZ, std::min(nearZ, farZ));
        }
        found->endZ = std::max(found->endZ, std::max(nearZ, farZ));
    }
    for (SectionSpan& span : spans) {
        span.tutored = std::find(tutored.begin(), tutored.end(), span.index) != tutored.end();
    }
    std::sort(spans.begin(), spans.end(),
              [](const SectionSpan& a, const SectionSpan& b) { return a.startZ < b.startZ; });
    return spans;
}

} // namespace content
