/*
 * Builds a class record, numbering it from one shared atomic counter and layering its methods over
 * its parent's.
 */
#include "engine/core/component_class.h"

#include <atomic>
#include <utility>

namespace engine {
namespace {

std::atomic<std::uint32_t> classCount{0};

} // namespace

ComponentClass::ComponentClass(std::string name, const ComponentClass* parent, unsigned char frameHooks,
                               MethodTable ownMethods)
    : number_(classCount.fetch_add(1, std::memory_order_relaxed)), parent_(parent), name_(std::move(name)),
      frameHooks_(frameHooks), methods_(parent != nullptr ? parent->methods_ : MethodTable()) {
    // The parent's table was copied above, so later additions there never reach this record.
    methods_.addAll(std::move(ownMethods));
}

} // namespace engine
