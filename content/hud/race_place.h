#pragma once
// The place indicator of the race panel: "1st" to "5th", the player's runner's place among the
// racers by how far down the course (+z) each has come. It is written every frame while the
// race runs and kept once the player's runner has crossed the finish, so runners that come in
// later and run on past it do not push it back.
//
//   auto& place = indicator.addComponent<content::RacePlace>();
//   place.Player = player; place.Racers = {every racer, the player's runner among them};
//   place.Text = label;

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/label.h"

#include <span>
#include <string>
#include <vector>

class PlayerController;

namespace content {

// "1st", "2nd", "3rd", "4th" ... "11th", "12th", "13th", "21st" ...
std::string placeOrdinal(int place);

// 1 + the number of rivals ahead of `runnerZ`; a rival level with the runner does not count.
int placeAmong(float runnerZ, std::span<const float> rivalZ);

class RacePlace : public engine::ComponentOf<RacePlace> {
  public:
    engine::Ref<PlayerController> Player;
    std::vector<engine::Ref<PlayerController>> Racers; // may hold the player's runner; it is skipped
    engine::Ref<engine::Label> Text;

    int place() const { return place_; }

    void onFirstFrame() override { refresh(); }
    void onLateFrame() override { refresh(); }

  private:
    void refresh();

    int place_ = 0;             // none worked out yet
    std::vector<float> rivalZ_; // kept to spare an allocation a frame
};

} // namespace content
