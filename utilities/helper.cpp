/*
 * Forwards each draw to the current engine's random source, looked up anew on each call, so
 * nothing is cached here; without an engine the call throws std::logic_error.
 */
#include "utilities/helper.h"

#include "engine/core/engine.h"

#include <stdexcept>

namespace ORLAMO {
namespace {

engine::Random& source() {
    engine::Engine* engine = engine::Engine::current();
    if (engine == nullptr) {
        throw std::logic_error("ORLAMO::Helper needs a running engine for its random source");
    }
    return engine->random();
}

} // namespace

int Helper::RandomInt(int min, int max) {
    return source().range(min, max);
}

float Helper::RandomFloat(float min, float max) {
    return source().range(min, max);
}

} // namespace ORLAMO
