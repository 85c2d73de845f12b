// The tuning reader: any text gives one finite, positive speed per mode and a usable physics
// step, or an error naming the field.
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
    const auto tuning = content::parseTuning(text, "tuning.json");
    if (!tuning) {
        fuzzcheck::checkErrorNamesAField(tuning.error, "tuning.json");
        return 0;
    }
    fuzzcheck::check(tuning.value->modes.size() == 6, "one entry per mode");
    for (const content::ModeTuning& mode : tuning.value->modes) {
        fuzzcheck::check(std::isfinite(mode.Speed) && mode.Speed > 0, "a finite speed above 0", mode.Name);
    }
    const content::PhysicsTuning& physics = tuning.value->physics;
    fuzzcheck::check(std::isfinite(physics.fixedStep) && physics.fixedStep > 0,
                     "a finite physics step above 0");
    fuzzcheck::check(physics.solverIterations >= 1, "at least one solver pass");
    return 0;
}
