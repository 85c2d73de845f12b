/*
 * Links a watcher into and out of its transform's list, which runs through the watchers themselves
 * and owns none of them.
 */
#include "engine/core/transform_watcher.h"

#include "engine/core/transform.h"

namespace engine {

TransformWatcher::~TransformWatcher() {
    stopWatching();
}

void TransformWatcher::watch(Transform& transform) {
    if (transform_ == &transform) {
        return;
    }
    stopWatching();
    transform_ = &transform;
    next_ = transform.watchers_;
    transform.watchers_ = this;
}

void TransformWatcher::stopWatching() {
    if (transform_ == nullptr) {
        return;
    }
    // Walks the links rather than the watchers, so removing the head updates watchers_ without a
    // separate case.
    for (TransformWatcher** link = &transform_->watchers_; *link != nullptr; link = &(*link)->next_) {
        if (*link == this) {
            *link = next_;
            break;
        }
    }
    transform_ = nullptr;
    next_ = nullptr;
}

} // namespace engine
