#pragma once
// Makes the confetti overlay of a win fall. While the overlay is shown, each of its pieces (its
// children with a UiRect) drops from where it was laid out at its own speed, swaying and
// spinning, and goes on down out of the screen; shown again, the pieces start over from their
// places. Speeds and phases come from each piece's index, not from the random source, so
// showing confetti changes nothing of a race.
//
//   confetti.addComponent<content::FallingConfetti>();   // after its pieces are made

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

#include <vector>

namespace engine {
class UiRect;
}

namespace content {

class FallingConfetti : public engine::ComponentOf<FallingConfetti> {
  public:
    float fallSpeed = 420;    // canvas units a second, the middle of the pieces' speeds
    float speedSpread = 0.4f; // a piece falls at fallSpeed x (1 - spread .. 1 + spread)
    float swayWidth = 36;     // canvas units each side
    float swayRate = 2.4f;    // radians a second
    float spinRate = 170;     // degrees a second, the fastest piece's

    void onEnable() override;
    void onFrame() override;

  private:
    struct Piece {
        engine::Ref<engine::UiRect> rect;
        engine::Vec2 home;
        engine::Vec3 angles;
    };
    void collectPieces();
    void place(const Piece& piece, size_t index) const;

    std::vector<Piece> pieces_;
    bool collected_ = false;
    float elapsed_ = 0;
};

} // namespace content
