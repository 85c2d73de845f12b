#pragma once
// Components: the behaviour attached to scene objects. Derive through ComponentOf<Self> so the
// engine can copy the component when its object is cloned:
//
//   class Spinner : public engine::ComponentOf<Spinner> {
//   public:
//       float DegreesPerSecond = 90;
//       void onFrame() override { transform().rotate({0, DegreesPerSecond * engine().time().deltaTime, 0}); }
//   };
//
// Hooks are all optional. Only enabled components on active objects get frame, physics and
// trigger calls. Copies are memberwise: handles inside a cloned tree are turned to the copy.

#include "engine/core/method_table.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/value.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Collider;
class Engine;
class SceneObject;
class Transform;

class Component : public Lifetime {
  public:
    virtual ~Component() = default;
    Component& operator=(const Component&) = delete;

    SceneObject& sceneObject() const { return *object_; }
    Transform& transform() const;
    Engine& engine() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    // The class name, e.g. "PlayerController" or "ORLAMO::CoinAnimator".
    std::string typeName() const;

    // Grows with every component the engines register, so it orders components by creation;
    // 0 until registered.
    std::uint64_t creationNumber() const { return creationNumber_; }

    // Engine hooks, in the order of a frame.
    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onFirstFrame() {}
    // The empty defaults of the per-frame hooks note that the class leaves them empty, so that
    // the frame stops calling them (see FrameHookLists).
    virtual void onFrame() { emptyHooks_ |= kFrameHook; }
    virtual void onLateFrame() { emptyHooks_ |= kLateFrameHook; }
    virtual void onPhysicsStep() { emptyHooks_ |= kPhysicsStepHook; }
    virtual void onTriggerEnter(Collider& /*other*/) {}
    virtual void onTriggerStay(Collider& /*other*/) {}
    virtual void onTriggerExit(Collider& /*other*/) {}
    virtual void onDestroy() {}
    virtual void onQuit() {}

    // The operations that may be called by name on this component.
    virtual const MethodTable& methods() const;
    virtual std::unique_ptr<Component> cloneComponent() const = 0;

    // Deferred calls of this component's own operations, in game time.
    void callLater(std::string_view method, float delaySeconds, Value argument = {});
    void cancelCalls(std::string_view method);
    void cancelAllCalls();
    bool isCallPending(std::string_view method) const;

    // Starts a routine owned by this component; it runs at once up to its first wait.
    void startRoutine(Routine routine);

    // Calls one of this component's operations by name now. Logs an error and returns false when
    // there is no such operation or the argument does not fit.
    bool call(std::string_view method, const Value& argument = {});

    template <typename T> T* getComponent() const;

    Ref<Component> ref() { return Ref<Component>(this); }

  protected:
    Component() = default;
    // Copies the settings only; the copy belongs to no object until it is attached.
    Component(const Component& other) : Lifetime(other), enabled_(other.enabled_) {}

  private:
    friend class SceneObject;
    friend class Engine;
    friend class FrameHookLists;

    static constexpr unsigned char kFrameHook = 1;
    static constexpr unsigned char kLateFrameHook = 2;
    static constexpr unsigned char kPhysicsStepHook = 4;

    // The number the next registered component gets, and the taking of it.
    static std::uint64_t nextCreationNumber();
    static std::uint64_t takeCreationNumber();

    SceneObject* object_ = nullptr;
    std::uint64_t creationNumber_ = 0;
    bool enabled_ = true;
    bool created_ = false;       // onCreate has run
    bool enabledCalled_ = false; // onEnable has run without a matching onDisable
    bool firstFrameDone_ = false;
    bool awaitingFirstFrame_ = false;
    bool destroyed_ = false;
    unsigned char emptyHooks_ = 0; // per-frame hooks this component's class has been seen to leave empty
};

template <typename Self, typename Base = Component> class ComponentOf : public Base {
  public:
    std::unique_ptr<Component> cloneComponent() const override {
        return std::make_unique<Self>(static_cast<const Self&>(*this));
    }

  protected:
    using Base::Base;
};

// Calls an operation by name on one component (see Component::call).
bool callByName(Component& target, std::string_view method, const Value& argument = {});
// Calls an operation by name on every component of the object that has it; logs an error when none has.
bool callByName(SceneObject& target, std::string_view method, const Value& argument = {});

} // namespace engine
