#pragma once
// Handles to scene objects, transforms and components that turn empty when their target is
// destroyed. Keep a Ref<T>, never a raw pointer, across frames.
//
//   Ref<PlayerController> player = object.getComponent<PlayerController>();
//   if (player) { player->SetPlayer(2); }   // -> on an empty handle throws MissingObjectError,
//                                            // which the frame loop catches and logs.

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_map>

namespace engine {

class Component;
class SceneObject;
class Transform;

struct LifeToken {
    bool alive = true;
};

// Base of everything a Ref can point at. A copy is a new identity with a life of its own.
class Lifetime {
  public:
    Lifetime() : token_(std::make_shared<LifeToken>()) {}
    Lifetime(const Lifetime&) : token_(std::make_shared<LifeToken>()) {}
    Lifetime& operator=(const Lifetime&) { return *this; }
    ~Lifetime() { token_->alive = false; }

    bool isAlive() const { return token_->alive; }
    const std::shared_ptr<LifeToken>& lifeToken() const { return token_; }

  protected:
    void endLife() { token_->alive = false; }

  private:
    std::shared_ptr<LifeToken> token_;
};

// Raised when code uses a handle whose target has been destroyed.
class MissingObjectError : public std::runtime_error {
  public:
    explicit MissingObjectError(const std::string& typeName);
};

std::string demangledTypeName(const std::type_info& type);

namespace detail {

// While an object tree is copied, every handle made inside the copy is recorded so that
// handles pointing into the original tree can be turned to the matching part of the copy.
struct CloneTarget {
    void* address;
    std::shared_ptr<LifeToken> token;
};
using CloneMap = std::unordered_map<const void*, CloneTarget>;
using RefFixer = void (*)(void* ref, const CloneMap& map);

struct CloneSession {
    CloneMap targets;
    std::unordered_map<void*, RefFixer> refs;
};

CloneSession*& activeCloneSession();

// Components are keyed by their Component base so that handles of any derived type find them.
// The test avoids std::is_base_of, which needs complete types.
template <typename T>
constexpr bool isObjectOrTransform =
    std::is_same_v<std::remove_const_t<T>, SceneObject> || std::is_same_v<std::remove_const_t<T>, Transform>;

template <typename T> const void* canonicalAddress(const T* pointer) {
    if constexpr (isObjectOrTransform<T>) {
        return pointer;
    } else {
        return static_cast<const Component*>(pointer);
    }
}

} // namespace detail

template <typename T> class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : target_(target) {
        if (target_ != nullptr) {
            token_ = target_->lifeToken();
            canonical_ = detail::canonicalAddress(target_);
        }
        track();
    }
    Ref(T& target) : Ref(&target) {}
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.tryGet()) {}

    Ref(const Ref& other) : target_(other.target_), canonical_(other.canonical_), token_(other.token_) {
        track();
    }
    Ref(Ref&& other) noexcept
        : target_(other.target_), canonical_(other.canonical_), token_(std::move(other.token_)) {
        track();
    }
    Ref& operator=(const Ref& other) {
        target_ = other.target_;
        canonical_ = other.canonical_;
        token_ = other.token_;
        return *this;
    }
    Ref& operator=(Ref&& other) noexcept {
        target_ = other.target_;
        canonical_ = other.canonical_;
        token_ = std::move(other.token_);
        return *this;
    }
    ~Ref() { untrack(); }

    // True while the target lives.
    bool alive() const { return token_ && token_->alive; }
    explicit operator bool() const { return alive(); }

    // The target, or nullptr when it is gone. Never throws.
    T* tryGet() const { return alive() ? target_ : nullptr; }

    // The target; throws MissingObjectError when it is gone.
    T& get() const {
        if (!alive()) {
            throw MissingObjectError(demangledTypeName(typeid(T)));
        }
        return *target_;
    }
    T* operator->() const { return &get(); }
    T& operator*() const { return get(); }

    void reset() {
        target_ = nullptr;
        canonical_ = nullptr;
        token_.reset();
    }

    // Handles compare equal when they point at the same live target, or are both empty.
    template <typename U> bool operator==(const Ref<U>& other) const {
        return static_cast<const void*>(tryGet()) == static_cast<const void*>(other.tryGet());
    }
    bool operator==(std::nullptr_t) const { return !alive(); }
    bool operator==(const T* other) const { return tryGet() == other; }

    template <typename U> Ref<U> as() const { return Ref<U>(dynamic_cast<U*>(tryGet())); }

  private:
    void track() {
        if (auto* session = detail::activeCloneSession()) {
            session->refs[this] = &fix;
        }
    }
    void untrack() {
        if (auto* session = detail::activeCloneSession()) {
            session->refs.erase(this);
        }
    }
    // Works on addresses only, so that a handle to a type that is merely declared here can still
    // be copied: the copy of a target is the same type, so the target sits at the same offset
    // from the key the clone map knows it by.
    static void fix(void* self, const detail::CloneMap& map) {
        auto& ref = *static_cast<Ref*>(self);
        if (ref.canonical_ == nullptr) {
            return;
        }
        auto found = map.find(ref.canonical_);
        if (found != map.end()) {
            const auto offset =
                reinterpret_cast<const char*>(ref.target_) - static_cast<const char*>(ref.canonical_);
            ref.target_ = reinterpret_cast<T*>(static_cast<char*>(found->second.address) + offset);
            ref.canonical_ = found->second.address;
            ref.token_ = found->second.token;
        }
    }

    T* target_ = nullptr;
    const void* canonical_ = nullptr; // the key of the target in a clone map
    std::shared_ptr<LifeToken> token_;
};

} // namespace engine
