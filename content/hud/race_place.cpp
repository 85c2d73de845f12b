/*
 * Works out a runner's place in the race from positions along z and shows it as an ordinal.
 * refresh() gathers the rivals' z values, placeAmong counts those ahead, and placeOrdinal formats
 * the result for the label when the place changes.
 */
#include "content/hud/race_place.h"

#include "game/racer/player_controller.h"

#include <algorithm>

namespace content {

// The last two digits are tested first because 11 to 13 take "th": 21 gives "21st", but 112 gives
// "112th".
std::string placeOrdinal(int place) {
    const int lastTwo = place % 100;
    const char* suffix = "th";
    if (lastTwo < 11 || lastTwo > 13) {
        switch (place % 10) {
        case 1:
            suffix = "st";
            break;
        case 2:
            suffix = "nd";
            break;
        case 3:
            suffix = "rd";
            break;
        default:
            break;
        }
    }
    return std::to_string(place) + suffix;
}

// Only rivals strictly ahead count, so a tie shares the better place: a runner at 10 against 12,
// 10 and 7 is second. No rivals gives 1.
int placeAmong(float runnerZ, std::span<const float> rivalZ) {
    return 1 + static_cast<int>(
                   std::count_if(rivalZ.begin(), rivalZ.end(), [&](float z) { return z > runnerZ; }));
}

void RacePlace::refresh() {
    const PlayerController* player = Player.tryGet();
    // A place is never 0, so 0 means none has been worked out yet. Once the level is completed the
    // place stays frozen, though a first one is still computed.
    if (player == nullptr || (place_ != 0 && player->IsLevelCompleted)) {
        return;
    }
    rivalZ_.clear();
    for (const engine::Ref<PlayerController>& racer : Racers) {
        const PlayerController* rival = racer.tryGet();
        // Racers may include the player, who must not be counted as a rival.
        if (rival != nullptr && rival != player) {
            rivalZ_.push_back(rival->transform().position().z);
        }
    }
    const int place = placeAmong(player->transform().position().z, rivalZ_);
    if (place == place_) {
        return;
    }
    place_ = place;
    if (engine::Label* text = Text.tryGet()) {
        text->setText(placeOrdinal(place));
    }
}

} // namespace content
