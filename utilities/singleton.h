#pragma once
// Components of which a scene wants exactly one. A class passes itself as T:
//
//   class ItemManager : public ORLAMO::Singleton<ItemManager> {
//   protected:
//       void OnAwake() override { Singleton::OnAwake(); /* set-up */ }
//   };
//   ItemManager::Instance()->AddItem(...);
//
// Instance() returns the cached live component; else it finds the active ones in the loaded
// scenes, keeps the first and destroys the other components; else it makes a new scene object
// "(Singleton)<T's full name>" holding a new T. Once the application quits it returns an empty
// handle every time.
//
// A new T's creation step, and so its OnAwake, has run when Instance() returns it, also when it is
// asked while a creation batch is open (inside a scene builder).
//
// Warning: a class that overrides onCreate replaces the creation step: its _persistent setting
// and OnAwake are then ignored. An override of onQuit must call the base to keep Quitting right.

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

#include <fmt/format.h>

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

namespace ORLAMO {

template <typename T = void> class Singleton;

// The part shared by every Singleton<T>: the process-wide quitting flag.
template <> class Singleton<void> : public engine::ComponentOf<Singleton<void>> {
  public:
    // True once the application has quit; never set back by the library.
    static inline bool Quitting = false;

    void onQuit() override { Quitting = true; }

  protected:
    Singleton() = default;
    Singleton(const Singleton&) = default;
};

template <typename T> class Singleton : public engine::ComponentOf<T, Singleton<>> {
  public:
    // Set by the scene: the component's scene object then survives scene loads.
    bool _persistent = false;

    static engine::Ref<T> Instance();

    void onCreate() override {
        if (_persistent) {
            this->engine().keepAcrossLoads(this->sceneObject());
        }
        OnAwake();
    }

  protected:
    Singleton() = default;
    Singleton(const Singleton&) = default;

    // The derived class's set-up, run once per component at the end of its creation step.
    virtual void OnAwake() {}

  private:
    static std::string fullName() { return engine::demangledTypeName(typeid(T)); }

    static inline engine::Ref<T> _instance;
    // Re-entrant, so that an OnAwake run inside Instance() may call Instance() itself.
    static inline std::recursive_mutex Lock;
};

template <typename T> engine::Ref<T> Singleton<T>::Instance() {
    if (Singleton<>::Quitting) {
        engine::logWarning("[{0}<{1}>] Instance will not be returned because the application is quitting.",
                           "Singleton", fullName());
        return {};
    }
    std::lock_guard<std::recursive_mutex> guard(Lock);
    if (_instance) {
        return _instance;
    }
    engine::Engine* engine = engine::Engine::current();
    if (engine == nullptr) {
        engine::logError("[{0}<{1}>] Instance is not available: no engine is running.", "Singleton",
                         fullName());
        return {};
    }
    const std::vector<T*> found = engine->template each<T>().toVector();
    if (found.size() == 1) {
        _instance = found.front();
        return _instance;
    }
    if (found.size() >= 2) {
        engine::logWarning(
            "[{0}<{1}>] There should never be more than one {2} of type {3} in the scene, but {4} were "
            "found. The first instance found will be used, and all others will be destroyed.",
            "Singleton", fullName(), "Singleton", fullName(), found.size());
        for (std::size_t i = 1; i < found.size(); ++i) {
            engine->destroy(*found[i]);
        }
        _instance = found.front();
        return _instance;
    }
    engine::logInfo(
        "[{0}<{1}>] An instance is needed in the scene and no existing instances were found, so a new "
        "instance will be created.",
        "Singleton", fullName());
    engine::SceneObject& object = engine->createObject(fmt::format("({0}){1}", "Singleton", fullName()));
    T& made = object.template addComponent<T>();
    engine->awakenNow(made);
    // An OnAwake that asked for Instance() has stored the same component already.
    _instance = made;
    return _instance;
}

} // namespace ORLAMO
