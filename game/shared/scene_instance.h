#pragma once
// The static Instance accessor of the game's single scene components: the cached component, or,
// when none is cached or the cached one has been destroyed (a scene reload), the scene's first
// active component of the type, which is then cached. It never creates one.
//
//   static GameHandler* Instance() { return SceneInstance<GameHandler>::get(); }
//
// The pointer is for use within the current step; keep a Ref across frames.

#include "engine/core/engine.h"

template <typename T> class SceneInstance {
  public:
    static T* get() {
        if (T* live = cached().tryGet()) {
            return live;
        }
        engine::Engine* engine = engine::Engine::current();
        if (engine == nullptr) {
            return nullptr;
        }
        T* found = engine->first<T>();
        cached() = engine::Ref<T>(found);
        return found;
    }

  private:
    static engine::Ref<T>& cached() {
        static engine::Ref<T> instance;
        return instance;
    }
};
