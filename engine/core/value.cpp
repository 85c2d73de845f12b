/*
 * Names the kind of value held by indexing a table that must keep the order of the alternatives in
 * Value::Data.
 */
#include "engine/core/value.h"

namespace engine {

std::string Value::kindName() const {
    static const char* const names[] = {"none", "bool",  "int",          "float",     "string", "Vec2",
                                        "Vec3", "Color", "scene object", "component", "list"};
    return names[data.index()];
}

} // namespace engine
