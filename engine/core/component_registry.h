#pragma once
// The registry of live components by type: how the engine, the game and the tools find "the one
// X" or "every X" without walking the scene tree.
//
//   for (MeshRenderer* renderer : engine.each<MeshRenderer>()) { ... }
//   if (auto* handler = engine.first<GameHandler>()) { ... }
//
// A component joins when it is attached to a live object and leaves when it is destroyed. There
// is one list per component class asked about, by its class record's number, and one of every
// component. The first question about a class T makes T's list from every live component, by
// walking each one's class record up its parents; from then on a new component joins the lists
// of its class and of the classes it derives from that have one, so a walk costs one step per T
// and no cast. T is Component or a class made through ComponentOf. Walks yield only enabled
// components on active objects, in creation order.
//
// A walk sees the components that were registered when it began: one made during the walk waits
// for the next walk, one destroyed during it is skipped, as in the frame's own walks.

#include "engine/core/component.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class ComponentRegistry {
    using List = std::vector<Component*>;

  public:
    template <typename T> class Range {
      public:
        class Iterator {
          public:
            Iterator(const List* entries, size_t index, size_t end)
                : entries_(entries), index_(index), end_(end) {
                skipHidden();
            }
            T* operator*() const { return static_cast<T*>((*entries_)[index_]); }
            Iterator& operator++() {
                ++index_;
                skipHidden();
                return *this;
            }
            bool operator==(const Iterator& other) const { return index_ == other.index_; }

          private:
            void skipHidden() {
                const size_t last = std::min(end_, entries_->size());
                while (index_ < last && !(*entries_)[index_]->isActiveAndEnabled()) {
                    ++index_;
                }
                if (index_ >= last) {
                    index_ = end_;
                }
            }
            const List* entries_;
            size_t index_;
            size_t end_;
        };

        explicit Range(const List& entries) : entries_(&entries), end_(entries.size()) {}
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
        const List* entries_;
        size_t end_;
    };

    void add(Component& component);
    // Drops destroyed components from every list; the engine calls it before their memory goes.
    void removeDestroyed();

    // Every live component in creation order, shown or not.
    std::vector<Component*> all() const;

    template <typename T> Range<T> each() const { return Range<T>(listOf(classRecordOf<T>())); }
    template <typename T> T* first() const {
        for (T* found : each<T>()) {
            return found;
        }
        return nullptr;
    }

  private:
    // The list of a class, made when first asked for.
    const List& listOf(const ComponentClass& record) const {
        const std::uint32_t number = record.number();
        return number < lists_.size() && lists_[number] ? *lists_[number] : madeList(record);
    }
    List& madeList(const ComponentClass& record) const;

    List all_; // every registered component not yet removed, in creation order
    // By class number; empty where no list was asked for. A list stays where it is while others
    // are made, so that a walk over it survives the making of another.
    mutable std::vector<std::unique_ptr<List>> lists_;
};

} // namespace engine
