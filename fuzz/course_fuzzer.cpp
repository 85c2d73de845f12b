// Building the course objects of a parsed level table: the first levels that lay out are built
// into an engine and stepped, so that every accepted table also builds without fault.
#include "content/course/course_builder.h"
#include "content/level/level_data.h"
#include "engine/core/engine.h"
#include "fuzz/fuzz_checks.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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
    // A few levels keep each run short; the reader's limits hold for each level alike.
    std::vector<content::LevelData> built;
    for (const content::LevelData& level : *levels.value) {
        if (built.size() < 3 && content::layoutCourse(level)) {
            built.push_back(level);
        }
    }
    if (built.empty()) {
        return 0;
    }
    engine::Engine engine;
    engine.setFixedStep(0.02f);
    const auto courses = content::buildCourses(engine, built);
    fuzzcheck::check(static_cast<bool>(courses), "levels that lay out also build", courses.error);
    fuzzcheck::check(courses.value->size() == built.size(), "one course per level");
    engine.runFrames(2, 0.02f);
    return 0;
}
