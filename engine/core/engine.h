#pragma once
// The Engine owns every scene object, the clocks, the random source, the scenes, the registry of
// live components, the scheduler of deferred calls and routines, and the systems of the higher
// layers, and runs the frame (see frame() for its order).
//
//   engine::Engine engine;
//   engine.registerScene(0, "Level", [](engine::Engine& e) { buildLevel(e); });
//   engine.loadScene(0);
//   engine.runFor(10.0, 1.0f / 60);   // headless: ten game seconds at 60 frames a second
//
// The most recently made Engine that still lives is Engine::current(): static accessors that have
// no engine at hand (single-instance components) find their registry through it.

#include "engine/core/component.h"
#include "engine/core/component_registry.h"
#include "engine/core/engine_system.h"
#include "engine/core/frame_hook_lists.h"
#include "engine/core/random.h"
#include "engine/core/routine.h"
#include "engine/core/scene_object.h"
#include "engine/core/scheduler.h"
#include "engine/core/time.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

class Engine {
  public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* current();

    // --- Objects -------------------------------------------------------------------------------
    SceneObject& createObject(std::string name, SceneObject* parent = nullptr);
    // Destroys the object and its subtree: onDisable and onDestroy run now, handles turn empty
    // now, the memory goes at the end of the frame.
    void destroy(SceneObject& object);
    void destroy(Component& component);

    // Copies an object tree with its components under `parent`, keeping the local placement.
    SceneObject& clone(const SceneObject& original, SceneObject* parent = nullptr);
    // Copies an object tree and places the copy at a world position and rotation.
    SceneObject& clone(const SceneObject& original, Vec3 position, Quat rotation,
                       SceneObject* parent = nullptr);

    // Keeps the object's root (and so its tree) alive across scene loads.
    void keepAcrossLoads(SceneObject& object);

    // The first active object with this name, in hierarchy order.
    SceneObject* findObject(std::string_view name) const;
    // Every enabled component of type T on an active object, in creation order (see
    // ComponentRegistry for what a walk sees when components come and go during it).
    template <typename T> ComponentRegistry::Range<T> each() const { return registry_.template each<T>(); }
    template <typename T> T* first() const { return registry_.template first<T>(); }

    const std::vector<SceneObject*>& roots() const { return roots_; }

    // Grows with every change of the scene's shape: an object made, destroyed or moved among its
    // siblings or to another parent; a component added, destroyed, enabled or disabled. A lookup
    // that depends only on these (the canvas above a UI element, the rectangle on an object) may
    // be kept until it changes; see StructureCached.
    std::uint64_t structureVersion() const { return structureVersion_; }

    // --- Templates ------------------------------------------------------------------------------
    // A template is a dormant object tree: never updated, never found, only copied.
    SceneObject& createTemplate(std::string folder, std::string name);
    // Every template of a folder, in registration order.
    std::vector<Ref<SceneObject>> loadTemplates(std::string_view folder) const;

    // --- Scenes ---------------------------------------------------------------------------------
    void registerScene(int buildIndex, std::string name, std::function<void(Engine&)> builder);
    // Loads a scene: every object not kept across loads is destroyed and the scene is built anew.
    // Asked during a frame, the load happens at its end.
    void loadScene(int buildIndex);
    void reloadActiveScene() { loadScene(activeScene_); }
    int activeSceneIndex() const { return activeScene_; }
    std::string activeSceneName() const;

    // Components made while a batch is open get their creation hooks when the outermost batch
    // closes, in the order they were added, so that their fields can be set first. Scene
    // builders and clones run inside one.
    class CreationBatch {
      public:
        explicit CreationBatch(Engine& engine);
        ~CreationBatch();
        CreationBatch(const CreationBatch&) = delete;
        CreationBatch& operator=(const CreationBatch&) = delete;

      private:
        Engine& engine_;
    };
    // Runs the creation hooks of a component made inside an open batch now rather than when the
    // batch closes: for a component that its maker must hand out ready to use.
    void awakenNow(Component& component);

    // --- Time and frames ------------------------------------------------------------------------
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    void setTimeScale(float scale) { time_.timeScale = scale < 0 ? 0 : scale; }
    void setFixedStep(float step) { time_.fixedStep = step < 0 ? 0 : step; }
    // The step at time scale 1; the current step becomes it times the time scale.
    void setNormalFixedStep(float step) {
        time_.normalFixedStep = step < 0 ? 0 : step;
        setFixedStep(time_.timeScale * time_.normalFixedStep);
    }

    // One frame of `realDelta` seconds of real time.
    void frame(float realDelta);
    void runFrames(int count, float realDelta);
    // Frames of `realDelta` until `gameSeconds` of game time have passed (or the quit is asked).
    void runFor(double gameSeconds, float realDelta);
    bool inFrame() const { return inFrame_; }
    // How many components a per-frame walk goes through (for diagnostics and tests).
    size_t frameHookMembers(FrameHookLists::Hook hook) const { return hookLists_.memberCount(hook); }

    // Runs onQuit on every live component, once, and marks the engine as quitting.
    void quit();
    bool quitting() const { return quitting_; }

    Random& random() { return random_; }

    // --- Systems --------------------------------------------------------------------------------
    template <typename T> T& system();
    template <typename T> T* findSystem() const;

    // --- Deferred calls and routines ------------------------------------------------------------
    Scheduler& scheduler() { return scheduler_; }
    const Scheduler& scheduler() const { return scheduler_; }

  private:
    friend class SceneObject;
    friend class Component;

    struct SceneEntry {
        std::string name;
        std::function<void(Engine&)> builder;
    };

    // Frame phases.
    void runPhysicsSteps();
    void runFirstFrames();
    void runFrameHooks();
    void runLateFrameHooks();
    void removeDestroyed();
    void performSceneLoad(int buildIndex);

    // Lifecycle plumbing used by SceneObject and Component.
    void registerComponent(Component& component);
    void awaken(Component& component);
    void activate(Component& component);   // object became active or component enabled
    void deactivate(Component& component); // object became inactive or component disabled
    void destroyTree(SceneObject& object);
    void endBatch();
    void noteStructureChange() { ++structureVersion_; }

    template <typename Call> void forEachSystem(Call&& call);

    SceneObject& cloneTree(const SceneObject& original, SceneObject* parent, detail::CloneSession& session);

    Time time_;
    double physicsAccumulator_ = 0;
    Random random_;

    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<SceneObject*> roots_;
    std::vector<SceneObject*> templateRoots_;
    std::multimap<std::string, SceneObject*, std::less<>> templatesByFolder_;
    ComponentRegistry registry_; // live and not yet removed, in creation order
    FrameHookLists hookLists_;
    std::vector<Component*> pendingFirstFrame_;
    std::vector<Component*> batchPending_;
    int batchDepth_ = 0;
    bool hasDestroyed_ = false;
    std::uint64_t structureVersion_ = 0;

    Scheduler scheduler_{time_};

    std::map<int, SceneEntry> scenes_;
    int activeScene_ = -1;
    std::optional<int> pendingSceneLoad_;

    std::vector<std::pair<std::type_index, std::unique_ptr<EngineSystem>>> systems_;

    bool inFrame_ = false;
    bool quitting_ = false;
    Engine* previousCurrent_ = nullptr;
};

template <typename T> T& Engine::system() {
    if (T* existing = findSystem<T>()) {
        return *existing;
    }
    auto made = std::make_unique<T>(*this);
    T& result = *made;
    systems_.emplace_back(std::type_index(typeid(T)), std::move(made));
    return result;
}

template <typename T> T* Engine::findSystem() const {
    for (const auto& [type, system] : systems_) {
        if (type == std::type_index(typeid(T))) {
            return static_cast<T*>(system.get());
        }
    }
    return nullptr;
}

} // namespace engine
