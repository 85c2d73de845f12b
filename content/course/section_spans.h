#pragma once
// Where the sections of the course being played lie along the track: from the near face of a
// section's first start volume to the far face of its last volume, in world z. Read from the
// volume records of the active course, so call it once the level has chosen its course (from
// the first frame on).
//
//   for (const content::SectionSpan& span : content::activeSectionSpans(engine)) {
//       if (span.contains(racer.transform().position().z)) { ... span.kind ... }
//   }

#include "content/level/level_data.h"

#include <vector>

namespace engine {
class Engine;
}

namespace content {

struct SectionSpan {
    int index = 0; // the section's place in its course
    SectionKind kind = SectionKind::Water;
    float startZ = 0;
    float endZ = 0;
    bool tutored = false; // a tutorial zone before it shows the section's mode
    bool contains(float z) const { return z >= startZ && z <= endZ; }
};

// The active course's sections, nearest the start first.
std::vector<SectionSpan> activeSectionSpans(const engine::Engine& engine);

} // namespace content
