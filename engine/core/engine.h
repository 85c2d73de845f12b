#pragma once
// The Engine owns every scene object, the clocks, the random source, the scenes, deferred calls,
// routines and the systems of the higher layers, and runs the frame (see frame() for its order).
//
//   engine::Engine engine;
//   engine.registerScene(0, "Level", [](engine::Engine& e) { buildLevel(e); });
//   engine.loadScene(0);
//   engine.runFor(10.0, 1.0f / 60);   // headless: ten game seconds at 60 frames a second
//
// The most recently made Engine that still lives is Engine::current(); the game's static
// Instance accessors find their components through it.

#include "engine/core/component.h"
#include "engine/core/engine_system.h"
#include "engine/core/random.h"
#include "engine/core/routine.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"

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
    // Every active and enabled component of type T in the loaded scenes, in hierarchy order.
    template <typename T> std::vector<T*> findAll() const;
    template <typename T> T* findFirst() const;

    const std::vector<SceneObject*>& roots() const { return roots_; }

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

    // --- Time and frames ------------------------------------------------------------------------
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    void setTimeScale(float scale) { time_.timeScale = scale < 0 ? 0 : scale; }
    void setFixedStep(float step) { time_.fixedStep = step < 0 ? 0 : step; }

    // One frame of `realDelta` seconds of real time.
    void frame(float realDelta);
    void runFrames(int count, float realDelta);
    // Frames of `realDelta` until `gameSeconds` of game time have passed (or the quit is asked).
    void runFor(double gameSeconds, float realDelta);
    bool inFrame() const { return inFrame_; }

    // Runs onQuit on every live component, once, and marks the engine as quitting.
    void quit();
    bool quitting() const { return quitting_; }

    Random& random() { return random_; }

    // --- Systems --------------------------------------------------------------------------------
    template <typename T> T& system();
    template <typename T> T* findSystem() const;

    // --- Deferred calls and routines (reached through Component) ---------------------------------
    void callLater(Component& target, std::string_view method, float delaySeconds, Value argument);
    void cancelCalls(const Component& target, std::string_view method);
    void cancelAllCalls(const Component& target);
    bool isCallPending(const Component& target, std::string_view method) const;
    size_t pendingCallCount() const;
    void startRoutine(Component& owner, Routine routine);
    size_t runningRoutineCount() const;

  private:
    friend class SceneObject;
    friend class Component;

    // Pending calls live in reusable slots, found through small keys. Each frame the due keys are
    // taken out in one pass and run in (due, sequence) order; a destroyed target cancels its
    // calls, so no slot outlives it.
    struct DeferredCall {
        Component* target = nullptr;
        const MethodEntry* method = nullptr;
        Value argument;
        bool cancelled = false;
        bool inUse = false;
    };
    struct DueKey {
        double due;
        unsigned long long sequence;
        unsigned slot;
    };
    struct DueEarlier {
        bool operator()(const DueKey& a, const DueKey& b) const {
            return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
        }
    };
    struct RunningRoutine {
        Component* owner;
        std::shared_ptr<LifeToken> token;
        Routine routine;
    };
    struct SceneEntry {
        std::string name;
        std::function<void(Engine&)> builder;
    };

    // Frame phases.
    void runPhysicsSteps();
    void runFirstFrames();
    void runFrameHooks();
    void runDeferredCalls();
    void runRoutines();
    void runLateFrameHooks();
    void removeDestroyed();
    void performSceneLoad(int buildIndex);

    // Lifecycle plumbing used by SceneObject and Component.
    void registerComponent(Component& component);
    void awaken(Component& component);
    void activate(Component& component);   // object became active or component enabled
    void deactivate(Component& component); // object became inactive or component disabled
    void destroyTree(SceneObject& object);
    void scheduleRoutineWait(RunningRoutine& running);
    bool resumeRoutine(RunningRoutine& running); // false when it is finished
    void endBatch();

    template <typename Hook> void forEachActiveComponent(Hook&& hook, const char* hookName);
    template <typename Call> void forEachSystem(Call&& call);
    template <typename T>
    void collect(const SceneObject& object, std::vector<T*>& found, bool firstOnly) const;

    SceneObject& cloneTree(const SceneObject& original, SceneObject* parent, detail::CloneSession& session);

    Time time_;
    double physicsAccumulator_ = 0;
    Random random_;

    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<SceneObject*> roots_;
    std::vector<SceneObject*> templateRoots_;
    std::multimap<std::string, SceneObject*, std::less<>> templatesByFolder_;
    std::vector<Component*> components_; // live and not yet removed, in creation order
    std::vector<Component*> pendingFirstFrame_;
    std::vector<Component*> batchPending_;
    int batchDepth_ = 0;
    bool hasDestroyed_ = false;

    std::vector<DeferredCall> callSlots_;
    std::vector<unsigned> freeCallSlots_;
    std::vector<DueKey> dueCalls_; // unordered
    std::vector<DueKey> dueBatch_; // the calls of the running phase, in order
    unsigned long long nextCallSequence_ = 0;
    std::vector<std::unique_ptr<RunningRoutine>> routines_;

    std::map<int, SceneEntry> scenes_;
    int activeScene_ = -1;
    std::optional<int> pendingSceneLoad_;

    std::vector<std::pair<std::type_index, std::unique_ptr<EngineSystem>>> systems_;

    bool inFrame_ = false;
    bool quitting_ = false;
    Engine* previousCurrent_ = nullptr;
};

template <typename T>
void Engine::collect(const SceneObject& object, std::vector<T*>& found, bool firstOnly) const {
    if (object.destroyed_ || !object.activeInHierarchy_) {
        return;
    }
    for (const auto& component : object.components_) {
        if (component->destroyed_ || !component->enabled_) {
            continue;
        }
        if (auto* typed = dynamic_cast<T*>(component.get())) {
            found.push_back(typed);
            if (firstOnly) {
                return;
            }
        }
    }
    for (const SceneObject* child : object.children_) {
        collect(*child, found, firstOnly);
        if (firstOnly && !found.empty()) {
            return;
        }
    }
}

template <typename T> std::vector<T*> Engine::findAll() const {
    std::vector<T*> found;
    for (const SceneObject* root : roots_) {
        collect(*root, found, false);
    }
    return found;
}

template <typename T> T* Engine::findFirst() const {
    std::vector<T*> found;
    for (const SceneObject* root : roots_) {
        collect(*root, found, true);
        if (!found.empty()) {
            return found.front();
        }
    }
    return nullptr;
}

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
