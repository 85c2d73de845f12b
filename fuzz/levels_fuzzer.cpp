// The level table reader: any text gives either a table every course of which can be laid out
// or refused, or an error naming the field.
#include "content/course/course_layout.h"
#include "content/level/level_data.h"
#include "fuzz/fuzz_checks.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzcheck::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto levels = content::parseLevels(text, "levels.json");
    if (!levels) {
        fuzzcheck::checkErrorNamesAField(levels.error, "levels.json");
        return 0;
    }
    for (const content::LevelData& level : *levels.value) {
        const auto layout = content::layoutCourse(level);
        if (!layout) {
            fuzzcheck::check(!layout.error.empty(), "a refused layout says why");
            continue;
        }
        // Every course is finite and its finish lies ahead of the start.
        fuzzcheck::check(std::isfinite(layout.value->finishZ) && layout.value->finishZ > 0, "a finite course",
                         level.table.Name);
        fuzzcheck::check(std::isfinite(layout.value->track.end), "a finite track", level.table.Name);
    }
    return 0;
}
