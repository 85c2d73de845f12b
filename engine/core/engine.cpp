/*
 * Keeps the scene objects and drives their components through creation, frames, scene loads and
 * removal. createObject stores an object and links it by plain pointer to its parent or the root
 * list; registerComponent numbers a component and awakens it at once or when the outermost
 * CreationBatch closes. activate and deactivate use flags on the component to keep its hooks
 * paired. destroy runs the ending hooks and marks, while memory is freed later in removeDestroyed,
 * so a phase may still hold pointers to what was destroyed. frame runs the phases in a fixed order
 * and ends with removal and any waiting scene load.
 */
#include "engine/core/engine.h"

#include "engine/core/assert.h"
#include "engine/core/guarded.h"
#include "engine/core/log.h"

#include <algorithm>
#include <exception>

namespace engine {
namespace {

Engine*& currentEngine() {
    static Engine* engine = nullptr;
    return engine;
}

using detail::guarded;

} // namespace

// Engines nest: a new one becomes current and remembers the one before, which the destructor
// brings back.
Engine::Engine() : previousCurrent_(currentEngine()) {
    currentEngine() = this;
}

Engine::~Engine() {
    // Suspended routines may hold handles into objects; they go first. Systems go last because
    // components may unregister from them while they are destroyed.
    scheduler_.clear();
    objects_.clear();
    systems_.clear();
    if (currentEngine() == this) {
        currentEngine() = previousCurrent_;
    }
}

Engine* Engine::current() {
    return currentEngine();
}

// --- Objects ---------------------------------------------------------------------------------------

SceneObject& Engine::createObject(std::string name, SceneObject* parent) {
    auto object = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject& made = *object;
    objects_.push_back(std::move(object));
    noteStructureChange();
    // A null or destroyed parent makes the object a root. Otherwise it takes the parent's template
    // mark and activity, so it starts inactive under an inactive parent.
    if (parent != nullptr && !parent->destroyed_) {
        made.template_ = parent->template_;
        made.parent_ = parent;
        parent->children_.push_back(&made);
        made.activeInHierarchy_ = parent->activeInHierarchy_;
    } else {
        roots_.push_back(&made);
    }
    return made;
}

SceneObject& Engine::createTemplate(std::string folder, std::string name) {
    auto object = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject& made = *object;
    made.template_ = true;
    objects_.push_back(std::move(object));
    templateRoots_.push_back(&made);
    templatesByFolder_.emplace(std::move(folder), &made);
    return made;
}

std::vector<Ref<SceneObject>> Engine::loadTemplates(std::string_view folder) const {
    std::vector<Ref<SceneObject>> found;
    auto [first, last] = templatesByFolder_.equal_range(folder);
    for (auto it = first; it != last; ++it) {
        if (!it->second->destroyed_) {
            found.emplace_back(it->second);
        }
    }
    return found;
}

void Engine::destroy(SceneObject& object) {
    if (object.destroyed_) {
        return;
    }
    // Only the top of the tree is unlinked; deeper objects stay in their parents' lists until
    // removeDestroyed frees them all.
    auto& siblings =
        object.parent_ != nullptr ? object.parent_->children_ : (object.template_ ? templateRoots_ : roots_);
    std::erase(siblings, &object);
    destroyTree(object);
}

// Marks an object, ends its components and then its children, depth first. The mark comes before
// any hook, so a hook that destroys the same object again returns at once.
void Engine::destroyTree(SceneObject& object) {
    object.destroyed_ = true;
    noteStructureChange();
    hasDestroyed_ = true;
    if (object.template_) {
        std::erase_if(templatesByFolder_, [&](const auto& entry) { return entry.second == &object; });
    }
    for (const auto& component : object.components_) {
        destroy(*component);
    }
    // A hook may destroy a child on its own, which erases it from children_, so the loop walks a
    // copy.
    const std::vector<SceneObject*> kids = object.children_;
    for (SceneObject* child : kids) {
        destroyTree(*child);
    }
    object.endLife();
}

void Engine::destroy(Component& component) {
    if (component.destroyed_) {
        return;
    }
    // onDisable comes before onDestroy, and a component whose onCreate never ran gets neither.
    // Components of templates get no hooks.
    if (component.object_ != nullptr && !component.object_->template_) {
        deactivate(component);
        if (component.created_) {
            guarded(component, "onDestroy", [&] { component.onDestroy(); });
        }
    }
    component.destroyed_ = true;
    noteStructureChange();
    component.endLife();
    hasDestroyed_ = true;
    scheduler_.cancelAllCalls(component);
}

void Engine::keepAcrossLoads(SceneObject& object) {
    // performSceneLoad looks at kept_ on roots alone, so keeping a child means keeping its whole
    // tree.
    SceneObject& top = object.root();
    top.kept_ = true;
}

SceneObject* Engine::findObject(std::string_view name) const {
    // Depth first with a stack filled in reverse, so that the first entry is popped first: roots A
    // (with child A1) and B are visited as A, A1, B. The first match wins, and a hidden object
    // hides its children too.
    std::vector<const SceneObject*> stack(roots_.rbegin(), roots_.rend());
    while (!stack.empty()) {
        const SceneObject* object = stack.back();
        stack.pop_back();
        if (object->destroyed_ || !object->activeInHierarchy_) {
            continue;
        }
        if (object->name_ == name) {
            return const_cast<SceneObject*>(object);
        }
        stack.insert(stack.end(), object->children_.rbegin(), object->children_.rend());
    }
    return nullptr;
}

// --- Clones ----------------------------------------------------------------------------------------

SceneObject& Engine::cloneTree(const SceneObject& original, SceneObject* parent,
                               detail::CloneSession& session) {
    SceneObject& copy = createObject(original.name_, parent);
    // The template mark comes from the new parent, not the original, so a clone of a template is a
    // live object unless it is placed under a template.
    copy.template_ = parent != nullptr && parent->template_;
    copy.activeSelf_ = original.activeSelf_;
    copy.activeInHierarchy_ = original.activeSelf_ && (parent == nullptr || parent->activeInHierarchy_);
    copy.layer_ = original.layer_;
    copy.transform_.localPosition_ = original.transform_.localPosition_;
    copy.transform_.localRotation_ = original.transform_.localRotation_;
    copy.transform_.localScale_ = original.transform_.localScale_;
    copy.transform_.markDirty();
    session.targets[&original] = {&copy, copy.lifeToken()};
    session.targets[&original.transform_] = {&copy.transform_, copy.lifeToken()};
    for (const auto& component : original.components_) {
        if (component->destroyed_) {
            continue;
        }
        std::unique_ptr<Component> duplicate = component->cloneComponent();
        session.targets[component.get()] = {duplicate.get(), duplicate->lifeToken()};
        copy.attach(std::move(duplicate));
    }
    for (const SceneObject* child : original.children_) {
        if (!child->destroyed_) {
            cloneTree(*child, &copy, session);
        }
    }
    return copy;
}

SceneObject& Engine::clone(const SceneObject& original, SceneObject* parent) {
    // Declared first and so closed last: the batch's end, which wakes the copies, comes after
    // their refs are turned.
    CreationBatch batch(*this);
    detail::CloneSession session;
    // A clone may start while another is under way, so the outer session is put back on both ways
    // out.
    detail::CloneSession* outer = std::exchange(detail::activeCloneSession(), &session);
    SceneObject* copy = nullptr;
    try {
        copy = &cloneTree(original, parent, session);
    } catch (...) {
        detail::activeCloneSession() = outer;
        throw;
    }
    detail::activeCloneSession() = outer;
    // Done once the whole tree exists, because a ref may point at an object copied later than its
    // holder.
    for (const auto& [ref, fix] : session.refs) {
        fix(ref, session.targets);
    }
    return *copy;
}

SceneObject& Engine::clone(const SceneObject& original, Vec3 position, Quat rotation, SceneObject* parent) {
    // With this outer batch open, the end of the inner clone's batch does not wake the copy, so
    // onCreate finds the given position.
    CreationBatch batch(*this);
    SceneObject& copy = clone(original, parent);
    copy.transform_.setPositionAndRotation(position, rotation);
    return copy;
}

// --- Component lifecycle ---------------------------------------------------------------------------

Engine::CreationBatch::CreationBatch(Engine& engine) : engine_(engine) {
    ++engine_.batchDepth_;
}

Engine::CreationBatch::~CreationBatch() {
    ENGINE_ASSERT(engine_.batchDepth_ > 0, "a creation batch closed that was never opened");
    if (--engine_.batchDepth_ == 0) {
        engine_.endBatch();
    }
}

void Engine::endBatch() {
    // Hooks may add components, which then wait in a new list of their own.
    std::vector<Component*> waiting = std::move(batchPending_);
    batchPending_.clear();
    for (Component* component : waiting) {
        awaken(*component);
    }
}

// Wakes one waiting component before its batch ends. It has to leave batchPending_ first, because
// activate ignores components still on that list.
void Engine::awakenNow(Component& component) {
    const auto waiting = std::find(batchPending_.begin(), batchPending_.end(), &component);
    if (waiting == batchPending_.end()) {
        return; // awake already, or made outside a batch
    }
    batchPending_.erase(waiting);
    awaken(component);
}

void Engine::registerComponent(Component& component) {
    component.creationNumber_ = Component::takeCreationNumber();
    registry_.add(component);
    hookLists_.add(component);
    if (batchDepth_ > 0) {
        batchPending_.push_back(&component);
    } else {
        awaken(component);
    }
}

void Engine::awaken(Component& component) {
    if (!component.destroyed_ && component.object_->activeInHierarchy_) {
        activate(component);
    }
}

// Brings a component as far as its state allows: onCreate once in its life, onEnable once per
// change to enabled, then a place in the first-frame queue. Calling it again for a component
// already enabled does nothing.
void Engine::activate(Component& component) {
    if (component.destroyed_ || component.object_->template_ || !component.object_->activeInHierarchy_) {
        return;
    }
    if (batchDepth_ > 0 &&
        std::find(batchPending_.begin(), batchPending_.end(), &component) != batchPending_.end()) {
        return; // the batch's end wakes it
    }
    if (!component.created_) {
        // Set before the call, so a hook that leads back here does not run onCreate twice.
        component.created_ = true;
        guarded(component, "onCreate", [&] { component.onCreate(); });
        // onCreate may have destroyed or hidden the component; a hidden one gets onEnable at a
        // later activation.
        if (component.destroyed_ || !component.object_->activeInHierarchy_) {
            return;
        }
    }
    if (component.enabled_ && !component.enabledCalled_) {
        component.enabledCalled_ = true;
        hookLists_.enabled(component);
        guarded(component, "onEnable", [&] { component.onEnable(); });
        // firstFrameDone_ stays set through a disable, so enabling again brings no second
        // onFirstFrame.
        if (!component.firstFrameDone_ && !component.awaitingFirstFrame_) {
            component.awaitingFirstFrame_ = true;
            pendingFirstFrame_.push_back(&component);
        }
    }
}

void Engine::deactivate(Component& component) {
    // Only a component that got onEnable gets onDisable, so the two stay paired and a second call
    // does nothing.
    if (component.enabledCalled_) {
        component.enabledCalled_ = false;
        hookLists_.disabled(component);
        guarded(component, "onDisable", [&] { component.onDisable(); });
    }
}

// --- Scenes ----------------------------------------------------------------------------------------

void Engine::registerScene(int buildIndex, std::string name, std::function<void(Engine&)> builder) {
    scenes_[buildIndex] = SceneEntry{std::move(name), std::move(builder)};
}

std::string Engine::activeSceneName() const {
    auto found = scenes_.find(activeScene_);
    return found != scenes_.end() ? found->second.name : std::string();
}

void Engine::loadScene(int buildIndex) {
    if (scenes_.find(buildIndex) == scenes_.end()) {
        logError("Scene with build index {} is not registered", buildIndex);
        return;
    }
    // During a frame the load waits for the end, as later phases still use the current objects. If
    // several are asked for, the last one wins.
    if (inFrame_) {
        pendingSceneLoad_ = buildIndex;
    } else {
        performSceneLoad(buildIndex);
    }
}

void Engine::performSceneLoad(int buildIndex) {
    forEachSystem([](EngineSystem& system) { system.onSceneUnloading(); });
    // destroy erases from roots_, so the loop needs a copy.
    const std::vector<SceneObject*> current = roots_;
    for (SceneObject* root : current) {
        if (!root->kept_) {
            destroy(*root);
        }
    }
    removeDestroyed();
    activeScene_ = buildIndex;
    // The batch lasts to the end of the function, so components wait until the builder is done. If
    // it threw a std::exception, those made until then are still woken.
    CreationBatch batch(*this);
    try {
        scenes_.at(buildIndex).builder(*this);
    } catch (const std::exception& error) {
        logError("Building scene \"{}\" failed: {}", scenes_.at(buildIndex).name, error.what());
    }
}

// --- Frame -----------------------------------------------------------------------------------------

void Engine::frame(float realDelta) {
    if (realDelta < 0) {
        realDelta = 0;
    }
    inFrame_ = true;

    // 1. Clocks first, so every later phase sees this frame's times.
    time_.realDeltaTime = realDelta;
    time_.deltaTime = realDelta * time_.timeScale;
    time_.gameTime += time_.deltaTime;
    time_.realTime += realDelta;
    ++time_.frameCount;

    // 2. Physics catches up with game time in fixed steps, before anything reads positions.
    runPhysicsSteps();
    // 3. Components that became active since the last frame get their first-frame call before
    //    their first onFrame.
    runFirstFrames();
    // 4. The ordinary per-frame work.
    runFrameHooks();
    // 5. Deferred calls see the state this frame's work left.
    scheduler_.runDueCalls();
    // 6. Routines resume after the calls that may have started them.
    scheduler_.resumeRoutines();
    // 7. Tweens, then 8. animation, which may overwrite what tweens set on bones and UI parts.
    forEachSystem([](EngineSystem& system) { system.onTweenPhase(); });
    forEachSystem([](EngineSystem& system) { system.onAnimationPhase(); });
    forEachSystem([](EngineSystem& system) { system.onEffectsPhase(); });
    // 9. Late work reads the posed skeletons (cameras, ragdoll blending).
    runLateFrameHooks();
    // 10. Removal last: every earlier phase may still have handled the objects destroyed this
    //     frame. A scene load asked for during the frame happens here too.
    removeDestroyed();
    if (pendingSceneLoad_) {
        const int index = *pendingSceneLoad_;
        // Cleared before the load, because hooks of the new scene may ask for another one;
        // inFrame_ is still true, so that request waits for the end of the next frame.
        pendingSceneLoad_.reset();
        performSceneLoad(index);
    }
    inFrame_ = false;
}

void Engine::runFrames(int count, float realDelta) {
    for (int i = 0; i < count && !quitting_; ++i) {
        frame(realDelta);
    }
}

void Engine::runFor(double gameSeconds, float realDelta) {
    const double end = time_.gameTime + gameSeconds;
    // A time scale of 0 would never reach the end: stop after the same number of frames.
    const auto maxFrames = static_cast<long long>(gameSeconds / std::max(realDelta, 1e-6f)) + 1;
    // The cap is four times maxFrames, so moderate slow motion still reaches the end. For 1 second
    // at a realDelta of 0.25, maxFrames is 5: a time scale of 1 stops after 4 frames, a time scale
    // of 0 after 20. The 1e-9 absorbs rounding in the summed times.
    for (long long i = 0; time_.gameTime < end - 1e-9 && i < maxFrames * 4 && !quitting_; ++i) {
        frame(realDelta);
    }
}

template <typename Call> void Engine::forEachSystem(Call&& call) {
    // By index: a phase may make the first system of a type, which appends to the list.
    for (size_t i = 0; i < systems_.size(); ++i) { // NOLINT(modernize-loop-convert)
        call(*systems_[i].second);
    }
}

void Engine::runPhysicsSteps() {
    time_.physicsStepsThisFrame = 0;
    if (time_.fixedStep <= 0) {
        return;
    }
    // Time left over is carried to the next frame: with a fixed step of 0.02, a deltaTime of 0.05
    // gives two steps and leaves 0.01.
    physicsAccumulator_ += time_.deltaTime;
    if (physicsAccumulator_ > time_.maxPhysicsCatchUp) {
        // Time beyond the limit is dropped, so a very long frame does not cause an equally long
        // run of steps.
        physicsAccumulator_ = time_.maxPhysicsCatchUp;
    }
    // A step may set the fixed step to 0 (a trigger that stops game time): no further step then.
    while (time_.fixedStep > 0 && physicsAccumulator_ >= time_.fixedStep - 1e-7) {
        physicsAccumulator_ -= time_.fixedStep;
        ++time_.physicsStepsThisFrame;
        // A component gets its first-frame call before any step of its own.
        hookLists_.walk(FrameHookLists::PhysicsStep, [](Component& c) {
            if (c.firstFrameDone_) {
                guarded(c, "onPhysicsStep", [&] { c.onPhysicsStep(); });
            }
        });
        // Copied after the component hooks, so the systems share one length in this step even if
        // one of them changes fixedStep.
        const float step = time_.fixedStep;
        forEachSystem([step](EngineSystem& system) { system.onPhysicsStep(step); });
    }
}

void Engine::runFirstFrames() {
    if (pendingFirstFrame_.empty()) {
        return;
    }
    // Components enabled by these hooks queue in the emptied list and wait for the next frame.
    std::vector<Component*> waiting = std::move(pendingFirstFrame_);
    pendingFirstFrame_.clear();
    for (Component* component : waiting) {
        if (component->destroyed_) {
            continue;
        }
        if (!component->enabledCalled_) {
            component->awaitingFirstFrame_ = false; // queued again when enabled
            continue;
        }
        component->awaitingFirstFrame_ = false;
        component->firstFrameDone_ = true;
        guarded(*component, "onFirstFrame", [&] { component->onFirstFrame(); });
    }
}

void Engine::runFrameHooks() {
    hookLists_.walk(FrameHookLists::Frame, [](Component& c) { guarded(c, "onFrame", [&] { c.onFrame(); }); });
}

void Engine::runLateFrameHooks() {
    hookLists_.walk(FrameHookLists::LateFrame,
                    [](Component& c) { guarded(c, "onLateFrame", [&] { c.onLateFrame(); }); });
}

void Engine::removeDestroyed() {
    if (!hasDestroyed_) {
        return;
    }
    hasDestroyed_ = false;
    // Whatever holds plain pointers lets go of destroyed components first; the objects_ erase at
    // the end frees the memory.
    scheduler_.dropEndedRoutines();
    registry_.removeDestroyed();
    hookLists_.removeDestroyed();
    std::erase_if(pendingFirstFrame_, [](const Component* c) { return c->destroyed_; });
    std::erase_if(batchPending_, [](const Component* c) { return c->destroyed_; });
    // Components destroyed on their own are taken out of living objects here; those of a destroyed
    // object go with it below.
    for (const auto& object : objects_) {
        if (!object->destroyed_) {
            std::erase_if(object->components_,
                          [](const std::unique_ptr<Component>& c) { return c->destroyed_; });
        }
    }
    std::erase_if(objects_, [](const std::unique_ptr<SceneObject>& o) { return o->destroyed_; });
}

void Engine::quit() {
    if (quitting_) {
        return;
    }
    quitting_ = true;
    // all returns a copy, so hooks may add components during the loop; those get no onQuit.
    const std::vector<Component*> everyone = registry_.all();
    for (Component* component : everyone) {
        if (!component->destroyed_) {
            guarded(*component, "onQuit", [&] { component->onQuit(); });
        }
    }
}

} // namespace engine
