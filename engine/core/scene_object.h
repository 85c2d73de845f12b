#pragma once
// Scene objects: a name, an active flag, a layer, one Transform, ordered components and ordered
// children. Objects are made and destroyed through the Engine; destruction takes effect at once
// for every handle and lookup, and the memory goes at the end of the frame.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class Engine;

class SceneObject : public Lifetime {
  public:
    SceneObject(Engine& engine, std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    Engine& engine() const { return *engine_; }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    int layer() const { return layer_; }
    void setLayer(int layer); // 0..31; anything else logs an error and is ignored

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    SceneObject* parent() const { return parent_; }
    // Re-parents; keepWorld keeps the world placement, otherwise the local values are kept.
    void setParent(SceneObject* parent, bool keepWorld = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    SceneObject& child(int index) const;                 // throws std::out_of_range
    SceneObject* findChild(std::string_view name) const; // direct child, or a path "a/b"
    const std::vector<SceneObject*>& children() const { return children_; }
    SceneObject& root();
    // Moves this object among its siblings (children of its parent, or the roots); later
    // siblings are drawn on top in the UI. An index past the end moves it to the end.
    void setSiblingIndex(int index);
    void setAsLastSibling() { setSiblingIndex(1 << 30); }
    void setAsFirstSibling() { setSiblingIndex(0); }

    // Adds a component. Outside a scene build it gets onCreate at once when the object is
    // active, and onEnable when it is enabled on an active object.
    template <typename T, typename... Args> T& addComponent(Args&&... args);

    template <typename T> T* getComponent() const;
    template <typename T> std::vector<T*> getComponents() const;
    // On this object or its nearest ancestor that has one.
    template <typename T> T* getComponentInParent() const;
    // On this object and its descendants in hierarchy order; only active ones unless asked.
    template <typename T> T* getComponentInChildren(bool includeInactive = false) const;
    template <typename T> std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    bool isTemplate() const { return template_; }
    bool keptAcrossLoads() const { return kept_; }

    Ref<SceneObject> ref() { return Ref<SceneObject>(this); }

  private:
    friend class Engine;
    friend class Transform;
    friend class Component;

    Component& attach(std::unique_ptr<Component> component);
    void refreshActiveInHierarchy(bool parentActive);
    template <typename T>
    void collectInChildren(std::vector<T*>& found, bool includeInactive, bool firstOnly) const;

    Engine* engine_;
    std::string name_;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool template_ = false;
    bool kept_ = false;
    bool destroyed_ = false;
};

template <typename T, typename... Args> T& SceneObject::addComponent(Args&&... args) {
    static_assert(std::is_same_v<typename T::RecordedClass, T>,
                  "derive the class through engine::ComponentOf<Class, Base>: its record tells its hooks");
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& added = *component;
    attach(std::move(component));
    return added;
}

template <typename T> T* SceneObject::getComponent() const {
    for (const auto& component : components_) {
        if (component->destroyed_) {
            continue;
        }
        if (auto* typed = componentAs<T>(component.get())) {
            return typed;
        }
    }
    return nullptr;
}

template <typename T> std::vector<T*> SceneObject::getComponents() const {
    std::vector<T*> found;
    for (const auto& component : components_) {
        if (component->destroyed_) {
            continue;
        }
        if (auto* typed = componentAs<T>(component.get())) {
            found.push_back(typed);
        }
    }
    return found;
}

template <typename T> T* SceneObject::getComponentInParent() const {
    for (const SceneObject* object = this; object != nullptr; object = object->parent_) {
        if (T* found = object->getComponent<T>()) {
            return found;
        }
    }
    return nullptr;
}

template <typename T>
void SceneObject::collectInChildren(std::vector<T*>& found, bool includeInactive, bool firstOnly) const {
    if (destroyed_ || (!includeInactive && !activeInHierarchy_)) {
        return;
    }
    for (const auto& component : components_) {
        if (component->destroyed_) {
            continue;
        }
        if (auto* typed = componentAs<T>(component.get())) {
            found.push_back(typed);
            if (firstOnly) {
                return;
            }
        }
    }
    for (const SceneObject* child : children_) {
        child->collectInChildren(found, includeInactive, firstOnly);
        if (firstOnly && !found.empty()) {
            return;
        }
    }
}

template <typename T> T* SceneObject::getComponentInChildren(bool includeInactive) const {
    std::vector<T*> found;
    collectInChildren(found, includeInactive, true);
    return found.empty() ? nullptr : found.front();
}

template <typename T> std::vector<T*> SceneObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> found;
    collectInChildren(found, includeInactive, false);
    return found;
}

template <typename T> T* Component::getComponent() const {
    return object_->getComponent<T>();
}

} // namespace engine
