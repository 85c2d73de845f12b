#pragma once
// Records the player's presses for --record: every click of the start control, of a mode
// button and of a control that leads on from the race's result (continue after a win, retry
// after a loss), whoever makes it (a person, or the autopilot through the same UI), with its
// frame and game time (see press_record.h). The header goes out when the first race's scene is
// seen, each press line in the frame of its click; every line is flushed.
//
//   auto file = modedash::PressRecorder::openFile("race.jsonl", error);   // empty on failure
//   auto& recorder = keeper.addComponent<modedash::PressRecorder>();
//   recorder.seed = seed;
//   recorder.setOutput(file);
//   engine.keepAcrossLoads(keeper);   // one record across restarts

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

class GameHandler;
namespace engine {
class Button;
}

namespace modedash {

class PressRecorder : public engine::ComponentOf<PressRecorder> {
  public:
    std::uint32_t seed = 0; // the random source's seed, for the header

    static std::shared_ptr<std::ostream> openFile(const std::string& path, std::string& error);
    void setOutput(std::shared_ptr<std::ostream> out) { out_ = std::move(out); }

    void onFrame() override { watch(); }
    void onLateFrame() override { watch(); }

    // The click binding put on each watched control: "start", "restart" (continue or retry, by
    // the race's result) or a mode's name.
    void NotePress(const std::string& press);

    static engine::MethodTable makeMethodTable();

  private:
    void watch();
    void bindControls(GameHandler& handler);
    void writeLine(const std::string& line);

    std::shared_ptr<std::ostream> out_;
    engine::Ref<GameHandler> handler_;
    std::vector<engine::Ref<engine::Button>> bound_; // the race's controls that carry the binding
    bool headerWritten_ = false;
};

} // namespace modedash
