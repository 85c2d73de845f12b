#pragma once
// Plays a record of presses (press_record.h) instead of a person. Each press is handed to the
// scene's event system at the end of the frame before it is due, as a key or a tap on the
// shown control (ui_press.h), so that its click takes effect in the frame it was recorded in:
// the frame of its line, or, for a line without one, the first frame whose game time reaches
// its "t" (foreseen from the last frame's step). A press whose control is not on screen then is
// skipped with a warning. A headless race replayed from its record runs as it was recorded.
//
//   auto& replay = keeper.addComponent<modedash::PressReplay>();
//   replay.setPresses(record.presses);
//   engine.keepAcrossLoads(keeper);
//   ... if (replay.playedOut()) ...   // every press made, and its frame run

#include "app/autopilot/press_record.h"
#include "engine/core/component.h"

#include <vector>

namespace modedash {

class PressReplay : public engine::ComponentOf<PressReplay> {
  public:
    void setPresses(std::vector<RecordedPress> presses);
    bool playedOut() const;
    int skipped() const { return skipped_; }

    void onLateFrame() override;

  private:
    bool dueNextFrame(const RecordedPress& press) const;
    void press(const RecordedPress& press);

    std::vector<RecordedPress> presses_;
    size_t next_ = 0;
    unsigned long long lastFrame_ = 0; // the frame the last press took effect in
    int skipped_ = 0;
};

} // namespace modedash
