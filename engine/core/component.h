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
// The operations that deferred calls, tweens, buttons and clip events reach by name are listed
// once per class, in a static makeMethodTable (see method_table.h).
//
// A base class that components derive from goes through ComponentOf too, abstract or not, so
// that it has a class record and can be looked up:
//
//   class Renderer : public engine::ComponentOf<Renderer> { ... };
//   class MeshRenderer : public engine::ComponentOf<MeshRenderer, Renderer> { ... };

#include "engine/core/component_class.h"
#include "engine/core/method_table.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/value.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>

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

    // The record of the component's class, and its name, e.g. "PlayerController" or
    // "ORLAMO::CoinAnimator".
    const ComponentClass& componentClass() const { return *class_; }
    const std::string& typeName() const { return class_->name(); }
    // Component's own record, the root of every chain of parent records.
    static const ComponentClass& classRecord();
    using RecordedClass = Component;

    // Grows with every component the engines register, so it orders components by creation;
    // 0 until registered.
    std::uint64_t creationNumber() const { return creationNumber_; }

    // Engine hooks, in the order of a frame.
    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onFirstFrame() {}
    // The frame walks call the per-frame hooks only on classes that override them (see
    // FrameHookLists); an override may call these empty defaults.
    virtual void onFrame() {}
    virtual void onLateFrame() {}
    virtual void onPhysicsStep() {}
    virtual void onTriggerEnter(Collider& /*other*/) {}
    virtual void onTriggerStay(Collider& /*other*/) {}
    virtual void onTriggerExit(Collider& /*other*/) {}
    virtual void onDestroy() {}
    virtual void onQuit() {}

    // The operations of a class that may be called by name. A class that has some declares its
    // own, and its class record calls it once; the record holds them and those of the bases
    // (componentClass().methods()). Component has none.
    static MethodTable makeMethodTable() { return {}; }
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
    template <typename Self, typename Base> friend class ComponentOf;

    // The number the next registered component gets, and the taking of it.
    static std::uint64_t nextCreationNumber();
    static std::uint64_t takeCreationNumber();

    const ComponentClass* class_ = &classRecord(); // the most derived class made through ComponentOf
    SceneObject* object_ = nullptr;
    std::uint64_t creationNumber_ = 0;
    bool enabled_ = true;
    bool created_ = false;       // onCreate has run
    bool enabledCalled_ = false; // onEnable has run without a matching onDisable
    bool firstFrameDone_ = false;
    bool awaitingFirstFrame_ = false;
    bool destroyed_ = false;
};

namespace detail {
// The frame hooks Self overrides: where Self does not, the pointer to its hook is Component's own.
template <typename Self> constexpr unsigned char overriddenFrameHooks() {
    using Hook = void (Component::*)();
    unsigned char hooks = 0;
    if constexpr (!std::is_same_v<decltype(&Self::onFrame), Hook>) {
        hooks |= kOnFrameBit;
    }
    if constexpr (!std::is_same_v<decltype(&Self::onLateFrame), Hook>) {
        hooks |= kOnLateFrameBit;
    }
    if constexpr (!std::is_same_v<decltype(&Self::onPhysicsStep), Hook>) {
        hooks |= kOnPhysicsStepBit;
    }
    using TriggerHook = void (Component::*)(Collider&);
    if constexpr (!std::is_same_v<decltype(&Self::onTriggerEnter), TriggerHook> ||
                  !std::is_same_v<decltype(&Self::onTriggerStay), TriggerHook> ||
                  !std::is_same_v<decltype(&Self::onTriggerExit), TriggerHook>) {
        hooks |= kOnTriggerBit;
    }
    return hooks;
}

// The operations Self lists itself, for its class record: none where Self declares no
// makeMethodTable of its own and the name finds its base's. The addresses are compared when the
// record is made (sanitizer builds cannot compare them at compile time); two that a linker folds
// into one make the same table, so taking them as one loses nothing.
template <typename Self, typename Base> MethodTable ownMethods() {
    if (&Self::makeMethodTable == &Base::makeMethodTable) {
        return {};
    }
    return Self::makeMethodTable();
}

// One argument that is a component of the same class: a copy, not a constructor argument.
template <typename Own, typename... Args>
inline constexpr bool isCopyOf = sizeof...(Args) == 1 &&
                                 (std::is_base_of_v<Own, std::remove_cvref_t<Args>> && ...);
} // namespace detail

// T's class record; T must have come through ComponentOf<T, ...> (or be Component).
template <typename T> const ComponentClass& classRecordOf() {
    static_assert(std::is_base_of_v<Component, T>, "components are looked up by a component class");
    static_assert(std::is_same_v<typename T::RecordedClass, T>,
                  "derive the class through engine::ComponentOf<Class, Base> to look it up");
    return T::classRecord();
}

template <typename Self, typename Base = Component> class ComponentOf : public Base {
    static_assert(std::is_base_of_v<Component, Base> && std::is_same_v<typename Base::RecordedClass, Base>,
                  "the base must be Component or come through ComponentOf itself");

  public:
    using RecordedClass = Self;

    // The record of Self, made on first use.
    static const ComponentClass& classRecord() {
        static const ComponentClass record(demangledTypeName(typeid(Self)), &Base::classRecord(),
                                           detail::overriddenFrameHooks<Self>(),
                                           detail::ownMethods<Self, Base>());
        return record;
    }

    std::unique_ptr<Component> cloneComponent() const override {
        if constexpr (std::is_constructible_v<Self, const Self&>) {
            return std::make_unique<Self>(static_cast<const Self&>(*this));
        } else {
            return nullptr; // a base that hides its copy is never a component's own class
        }
    }

  protected:
    // Each constructor stamps the component with Self's record; the most derived one runs last.
    ComponentOf() { this->class_ = &classRecord(); }
    ComponentOf(const ComponentOf& other) : Base(other) { this->class_ = &classRecord(); }
    template <typename... Args>
    requires(sizeof...(Args) > 0 &&
             !detail::isCopyOf<ComponentOf, Args...>) explicit ComponentOf(Args&&... args)
        : Base(std::forward<Args>(args)...) {
        this->class_ = &classRecord();
    }
};

// The component as a T, or nullptr when it is not one: a walk up its class's parent records.
template <typename T> T* componentAs(Component* component) {
    if (component == nullptr) {
        return nullptr;
    }
    if constexpr (std::is_same_v<T, Component>) {
        return component;
    } else {
        return component->componentClass().isA(classRecordOf<T>()) ? static_cast<T*>(component) : nullptr;
    }
}

// Calls an operation by name on one component (see Component::call).
bool callByName(Component& target, std::string_view method, const Value& argument = {});
// Calls an operation by name on every component of the object that has it; logs an error when none has.
bool callByName(SceneObject& target, std::string_view method, const Value& argument = {});

} // namespace engine
