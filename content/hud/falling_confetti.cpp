/*
 * Animates confetti as a function of elapsed time: place() computes position and angle afresh from
 * a piece's stored home, so no error builds up between frames and resetting elapsed_ restarts the
 * fall.
 */
#include "content/hud/falling_confetti.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/ui_rect.h"

#include <cmath>

namespace content {
namespace {

// A fixed spread in [0, 1) for piece `index` and one of its properties.
float spread(size_t index, unsigned salt) {
    const auto mixed = static_cast<unsigned>(index) * 2654435761u + salt * 40503u;
    return static_cast<float>((mixed >> 8) % 1000u) / 1000.0f;
}

} // namespace

void FallingConfetti::onEnable() {
    // Collected once, before anything has moved, so a later showing still has the laid-out homes.
    // Children added after that are not picked up.
    if (!collected_) {
        collectPieces();
    }
    elapsed_ = 0;
    for (size_t i = 0; i < pieces_.size(); ++i) {
        place(pieces_[i], i);
    }
}

void FallingConfetti::onFrame() {
    elapsed_ += engine().time().deltaTime;
    for (size_t i = 0; i < pieces_.size(); ++i) {
        place(pieces_[i], i);
    }
}

void FallingConfetti::collectPieces() {
    collected_ = true;
    for (engine::SceneObject* child : sceneObject().children()) {
        if (auto* rect = child->getComponent<engine::UiRect>()) {
            pieces_.push_back({engine::Ref<engine::UiRect>(rect), rect->anchoredPosition(),
                               child->transform().localEulerAngles()});
        }
    }
}

void FallingConfetti::place(const Piece& piece, size_t index) const {
    engine::UiRect* rect = piece.rect.tryGet();
    if (rect == nullptr) {
        return;
    }
    // With the default settings this gives 252 for a spread of 0 and approaches 588 as it nears 1.
    const float speed = fallSpeed * (1 - speedSpread + 2 * speedSpread * spread(index, 1));
    const float phase = 6.2832f * spread(index, 2);
    const float spin = spinRate * (2 * spread(index, 3) - 1);
    rect->setAnchoredPosition(
        {piece.home.x + swayWidth * std::sin(elapsed_ * swayRate + phase), piece.home.y - speed * elapsed_});
    rect->transform().setLocalEulerAngles(piece.angles + engine::Vec3{0, 0, spin * elapsed_});
}

} // namespace content
