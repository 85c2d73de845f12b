/*
 * Passes each entering racer to its own ResetRagdoll; colliders without a racer are ignored.
 */
#include "game/obstacles/reset_skate_board.h"

#include "game/obstacles/obstacle_volume.h"
#include "game/racer/player_controller.h"

void ResetSkateBoard::onTriggerEnter(engine::Collider& other) {
    if (PlayerController* racer = racerOn(other)) {
        racer->ResetRagdoll();
    }
}
