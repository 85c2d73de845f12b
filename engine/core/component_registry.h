#pragma once
// The registry of live components by type: how the engine, the game and the tools find "the one
// X" or "every X" without walking the scene tree.
//
//   for (MeshRenderer* renderer : engine.each<MeshRenderer>()) { ... }
//   if (auto* handler = engine.first<GameHandler>()) { ... }
//
// A component joins when it is attached to a live object and leaves when it is destroyed. The
// first question about a type T builds T's list from every live component (one cast each); from
// then on each new component is cast once per list it may belong to, when it is added, so a walk
// costs one step per T and no cast. T may be any class a component derives from, an interface
// included. Walks yield only enabled components on active objects, in creation order.
//
// A walk sees the components that were registered when it began: one made during the walk waits
// for the next walk, one destroyed during it is skipped, as in the frame's own walks.

#include "engine/core/component.h"
#include "engine/core/component_cast.h"

#include <cstddef>
#include <memory>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace engine {

class ComponentRegistry {
    struct Entry {
        Component* component;
        void* typed; // the component as the list's type
    };

  public:
    template <typename T> class Range {
      public:
        class Iterator {
          public:
            Iterator(const std::vector<Entry>* entries, size_t index, size_t end)
                : entries_(entries), index_(index), end_(end) {
                skipHidden();
            }
            T* operator*() const { return static_cast<T*>((*entries_)[index_].typed); }
            Iterator& operator++() {
                ++index_;
                skipHidden();
                return *this;
            }
            bool operator==(const Iterator& other) const { return index_ == other.index_; }

          private:
            void skipHidden() {
                const size_t last = std::min(end_, entries_->size());
                while (index_ < last && !(*entries_)[index_].component->isActiveAndEnabled()) {
                    ++index_;
                }
                if (index_ >= last) {
                    index_ = end_;
                }
            }
            const std::vector<Entry>* entries_;
            size_t index_;
            size_t end_;
        };

        explicit Range(const std::vector<Entry>& entries) : entries_(&entries), end_(entries.size()) {}
        Iterator begin() const { return Iterator(entries_, 0, end_); }
        Iterator end() const { return Iterator(entries_, end_, end_); }
        bool empty() const { return begin() == end(); }
        size_t size() const {
            size_t count = 0;
            for (auto it = begin(); it != end(); ++it) {
                ++count;
            }
            return count;
        }
        std::vector<T*> toVector() const {
            std::vector<T*> found;
            for (T* item : *this) {
                found.push_back(item);
            }
            return found;
        }

      private:
        const std::vector<Entry>* entries_;
        size_t end_;
    };

    void add(Component& component);
    // Drops destroyed components from every list; the engine calls it before their memory goes.
    void removeDestroyed();

    // Every live component in creation order, shown or not.
    std::vector<Component*> all() const;

    template <typename T> Range<T> each() const { return Range<T>(listOf<T>().entries); }
    template <typename T> T* first() const {
        for (T* found : each<T>()) {
            return found;
        }
        return nullptr;
    }

  private:
    using Cast = void* (*)(Component&);
    struct TypeList {
        Cast cast;
        std::vector<Entry> entries;
    };
    // Where a list's type sits within a component of one concrete class. A class's layout is
    // fixed, so one cast answers for every component of the class.
    struct Place {
        TypeList* list;
        std::ptrdiff_t offset;
    };
    // Which lists a concrete component class belongs to, worked out once per class and list.
    struct Membership {
        size_t listsChecked = 0;
        std::vector<Place> places;
    };
    // The class's membership, brought up to date with the lists made since it was last asked.
    Membership& membershipOf(Component& component) const;
    void bringUpToDate(Membership& membership, Component& component) const;
    // A live component with its class's membership, so that making a list reads the component
    // itself only when it is a member.
    struct Live {
        Component* component;
        Membership* membership;
    };

    // A type's list is found by a small number the type gets on its first question, so that the
    // frequent questions ("the one GameHandler") cost an index, not a hash of the type's name.
    template <typename T> TypeList& listOf() const {
        static const size_t id = newTypeNumber();
        if (id < listsByNumber_.size() && listsByNumber_[id] != nullptr) {
            return *listsByNumber_[id];
        }
        static const Cast cast = [](Component& component) -> void* { return dynamic_cast<T*>(&component); };
        TypeList& found = makeList(cast);
        if (listsByNumber_.size() <= id) {
            listsByNumber_.resize(id + 1, nullptr);
        }
        listsByNumber_[id] = &found;
        return found;
    }
    // A new list of the components `cast` accepts.
    TypeList& makeList(Cast cast) const;
    static size_t newTypeNumber();

    std::vector<Live> all_;
    mutable std::vector<std::unique_ptr<TypeList>> lists_;
    mutable std::vector<TypeList*> listsByNumber_;
    mutable std::unordered_map<const std::type_info*, Membership> membership_;
};

} // namespace engine
