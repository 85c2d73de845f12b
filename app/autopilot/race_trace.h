#pragma once
// The race trace: what happened in a race, for a person, a test or a script, without a window.
// Every `interval` seconds of game time it writes one JSON line per racer of the scene,
//
//   {"t":12.3,"level":3,"racer":0,"player":true,"mode":"Skateboard","speed":25,"pos":[0,-1.2,84.5],
//    "section":"skateboard","modeError":false,"ragdoll":"IsAnimated","finished":false}
//
// and, as they happen, event lines: a racer's "fall" (its ragdoll takes control), "getUp" (the
// ragdoll lets go) and "finish" carry the racer's keys too; the race's "start" and "result"
// ("result":"won" or "lost") carry only "t", "level" and "event". "section" is the kind of
// section the racer is between the entrance and the exit of, or null; "ragdoll" is the state
// name of the shown model's ragdoll, or null before the model has run.
//
//   auto file = modedash::RaceTrace::openFile("trace.jsonl", error);   // empty on failure, with the reason
//   keeper.addComponent<modedash::RaceTrace>().setOutput(file);
//   engine.keepAcrossLoads(keeper);   // one trace across restarts; "t" is the engine's game time
//
// Warning: a stream given to setOutput must outlive the component.

#include "content/course/section_spans.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/rig/active_rd.h"

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class GameHandler;
class PlayerController;

namespace modedash {

class RaceTrace : public engine::ComponentOf<RaceTrace> {
  public:
    double interval = 0.1; // game seconds between two samples

    // A new file at `path` (replacing one that is there), or none, with the reason in `error`,
    // when it cannot be written.
    static std::shared_ptr<std::ostream> openFile(const std::string& path, std::string& error);
    void setOutput(std::shared_ptr<std::ostream> file);
    void setOutput(std::ostream& out);

    // Lines written so far.
    long long lines() const { return lines_; }

    void onLateFrame() override;

  private:
    struct Watched {
        engine::Ref<PlayerController> racer;
        std::optional<ActiveState> ragdoll;
        bool finished = false;
    };

    void beginScene(GameHandler& handler);
    void observeEvents(const GameHandler& handler);
    void writeRacer(const GameHandler& handler, const PlayerController& racer, const char* event);
    void writeRaceEvent(const GameHandler& handler, const char* event, const char* result = nullptr);
    void writeLine(const std::string& line);
    const char* sectionOf(float z) const;

    std::shared_ptr<std::ostream> file_;
    std::ostream* out_ = nullptr;
    engine::Ref<GameHandler> handler_;
    std::vector<Watched> watched_;
    std::vector<content::SectionSpan> sections_;
    bool started_ = false;
    bool resultWritten_ = false;
    double nextSample_ = 0;
    long long lines_ = 0;
};

} // namespace modedash
