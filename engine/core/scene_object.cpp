/*
 * Keeps the scene tree consistent while objects are switched on or off, moved and given
 * components. A sibling list is the parent's children_ or, without a parent, the engine's roots_
 * or templateRoots_, so parent_ and template_ together decide which one applies. Changing
 * activeSelf_ or the parent ends in refreshActiveInHierarchy, which carries the effective state
 * down the tree and has the engine activate or deactivate components on the way. Templates follow
 * the same tree rules, but their components are neither registered nor activated here.
 */
#include "engine/core/scene_object.h"

#include "engine/core/assert.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

#include <algorithm>
#include <stdexcept>

namespace engine {

SceneObject::SceneObject(Engine& engine, std::string name)
    : engine_(&engine), name_(std::move(name)), transform_(*this) {}

// Frees the components through components_; children_ holds plain pointers, so children are not
// deleted with their parent.
SceneObject::~SceneObject() = default;

void SceneObject::setActive(bool active) {
    // On a destroyed object the flag is still stored, but no hooks run and no children are
    // visited.
    if (destroyed_ || activeSelf_ == active) {
        activeSelf_ = active;
        return;
    }
    activeSelf_ = active;
    refreshActiveInHierarchy(parent_ == nullptr || parent_->activeInHierarchy_);
}

void SceneObject::refreshActiveInHierarchy(bool parentActive) {
    const bool nowActive = parentActive && activeSelf_;
    // Stopping here is enough for the whole subtree: descendants depend on this object only
    // through activeInHierarchy_, which has not changed.
    if (nowActive == activeInHierarchy_) {
        return;
    }
    activeInHierarchy_ = nowActive;
    if (!template_) {
        // Hooks may add components or children: walk copies.
        std::vector<Component*> current;
        current.reserve(components_.size());
        for (const auto& component : components_) {
            current.push_back(component.get());
        }
        for (Component* component : current) {
            if (nowActive) {
                engine_->activate(*component);
            } else {
                engine_->deactivate(*component);
            }
        }
    }
    const std::vector<SceneObject*> kids = children_;
    // Passes the member, not nowActive, because a hook run above may have switched this object
    // again. A child with activeSelf_ false stays inactive whatever its parent does.
    for (SceneObject* child : kids) {
        if (!child->destroyed_) {
            child->refreshActiveInHierarchy(activeInHierarchy_);
        }
    }
}

void SceneObject::setLayer(int layer) {
    if (layer < 0 || layer > 31) {
        logError("Layer {} for \"{}\" is outside 0..31", layer, name_);
        return;
    }
    layer_ = layer;
}

void SceneObject::setParent(SceneObject* parent, bool keepWorld) {
    if (parent == parent_ || destroyed_) {
        return;
    }
    // The walk starts at the new parent itself, so it also refuses making an object its own
    // parent. A cycle would keep root() and this loop from ending.
    for (const SceneObject* ancestor = parent; ancestor != nullptr; ancestor = ancestor->parent_) {
        if (ancestor == this) {
            logError("Cannot make \"{}\" a child of its own descendant \"{}\"", name_, parent->name_);
            return;
        }
    }
    if (parent != nullptr && parent->template_ != template_) {
        logError("Cannot move \"{}\" between a template and the scene", name_);
        return;
    }
    // Read before parent_ changes, while the old parent still determines the world placement.
    const Vec3 worldPosition = transform_.position();
    const Quat worldRotation = transform_.rotation();
    const Vec3 worldScale = transform_.lossyScale();

    auto& oldSiblings =
        parent_ != nullptr ? parent_->children_ : (template_ ? engine_->templateRoots_ : engine_->roots_);
    std::erase(oldSiblings, this);
    parent_ = parent;
    engine_->noteStructureChange();
    transform_.markDirty();
    // Chosen again because parent_ is now the new one; the object joins as the last sibling.
    auto& newSiblings =
        parent_ != nullptr ? parent_->children_ : (template_ ? engine_->templateRoots_ : engine_->roots_);
    newSiblings.push_back(this);

    if (keepWorld) {
        transform_.setPosition(worldPosition);
        transform_.setRotation(worldRotation);
        const Vec3 parentScale = parent_ != nullptr ? parent_->transform_.lossyScale() : Vec3::one();
        // Local scale is world scale over parent scale per axis: world 6 under a parent of 2 gives
        // 3. A parent axis of 0 gives 0 instead of dividing by zero.
        auto divide = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
        transform_.setLocalScale({divide(worldScale.x, parentScale.x), divide(worldScale.y, parentScale.y),
                                  divide(worldScale.z, parentScale.z)});
    } else {
        ++transform_.version_;
    }
    // Comes last so that hooks see the new parent and placement. Moving an active object under an
    // inactive parent deactivates it here.
    refreshActiveInHierarchy(parent_ == nullptr || parent_->activeInHierarchy_);
}

SceneObject& SceneObject::child(int index) const {
    if (index < 0 || index >= childCount()) {
        throw std::out_of_range("Child index " + std::to_string(index) + " is out of range for \"" + name_ +
                                "\" with " + std::to_string(childCount()) + " children");
    }
    return *children_[static_cast<size_t>(index)];
}

// Resolves a path one part at a time: "a/b" finds the child "a", which then looks for "b". Among
// children of the same name the first live one is taken, and later ones are not tried if the rest
// of the path fails under it.
SceneObject* SceneObject::findChild(std::string_view name) const {
    const size_t slash = name.find('/');
    const std::string_view first = name.substr(0, slash);
    for (SceneObject* child : children_) {
        if (child->name_ == first && !child->destroyed_) {
            return slash == std::string_view::npos ? child : child->findChild(name.substr(slash + 1));
        }
    }
    return nullptr;
}

SceneObject& SceneObject::root() {
    SceneObject* top = this;
    while (top->parent_ != nullptr) {
        top = top->parent_;
    }
    return *top;
}

void SceneObject::setSiblingIndex(int index) {
    auto& siblings =
        parent_ != nullptr ? parent_->children_ : (template_ ? engine_->templateRoots_ : engine_->roots_);
    auto found = std::find(siblings.begin(), siblings.end(), this);
    if (found == siblings.end()) {
        return;
    }
    siblings.erase(found);
    engine_->noteStructureChange();
    // The index counts positions after removal: in A, B, C, moving A to 1 leaves B, C and gives B,
    // A, C. Negative values become 0.
    const auto at = static_cast<size_t>(std::clamp(index, 0, static_cast<int>(siblings.size())));
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(at), this);
}

Component& SceneObject::attach(std::unique_ptr<Component> component) {
    ENGINE_ASSERT(component != nullptr, "attach takes a component");
    ENGINE_ASSERT(component->object_ == nullptr, "a component belongs to one object only");
    Component& added = *component;
    added.object_ = this;
    components_.push_back(std::move(component));
    engine_->noteStructureChange();
    // Registered only after object_ and components_ are set, so code run by registration can
    // already reach the object and find the component.
    if (!template_ && !destroyed_) {
        engine_->registerComponent(added);
    }
    return added;
}

} // namespace engine
