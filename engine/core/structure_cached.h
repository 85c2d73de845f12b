#pragma once
// A lookup kept until the scene's shape changes (see Engine::structureVersion): the component of
// a type on an object, the rectangles of an object's children. A read while the shape is
// unchanged is a comparison; the first read after a change looks again.
//
//   mutable engine::StructureCached<UiRect*> rect_;
//   UiRect* rect() const {
//       return rect_.get(engine().structureVersion(), [&] { return sceneObject().getComponent<UiRect>(); });
//   }
//
// A destroyed component or object always changes the shape, so pointers kept here never outlive
// their targets. A copy starts empty: a cloned component looks up its own neighbours.

#include <cstdint>
#include <utility>

namespace engine {

template <typename T> class StructureCached {
  public:
    StructureCached() = default;
    StructureCached(const StructureCached&) {}
    StructureCached& operator=(const StructureCached&) {
        forget();
        return *this;
    }

    template <typename Find> const T& get(std::uint64_t structureVersion, Find&& find) {
        if (!known_ || seen_ != structureVersion) {
            value_ = std::forward<Find>(find)();
            seen_ = structureVersion;
            known_ = true;
        }
        return value_;
    }
    void forget() {
        value_ = T{};
        known_ = false;
    }

  private:
    T value_{};
    std::uint64_t seen_ = 0;
    bool known_ = false;
};

} // namespace engine
