#pragma once
// The race summary: one line per race on the stream it is given,
//
//     race level=3 result=won seconds=41.27 gold=120
//
// written and flushed as soon as the race has its result, so that a pipe or a file sees it at
// once. The level is the displayed level number, the seconds are game seconds from the start tap
// to the player's runner crossing the finish, and the gold is the stored coin balance the race
// leaves (a win's coins are credited with its result; the results screen then counts them up).
// A race counts as over once its screen is left (a restart or any other scene load) or the
// program quits after its result; one still running at the quit writes nothing.
//
//   auto& reporter = engine.createObject("Race Reporter").addComponent<modedash::RaceReporter>();
//   reporter.setOutput(std::cout);
//   engine.keepAcrossLoads(reporter.sceneObject());   // it must outlive every race's scene
//   ... if (reporter.reportedRaces() >= races) stop;   // the last results sequence has played
//
// Warning: the stream must outlive the component.

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <iosfwd>
#include <string>
#include <vector>

class GameHandler;

namespace modedash {

struct RaceSummary {
    int level = 0;
    bool won = false;
    double seconds = 0;
    int gold = 0;
};

// "race level=<level> result=<won|lost> seconds=<2 decimals> gold=<gold>", without a line end.
std::string summaryLine(const RaceSummary& race);

class RaceReporter : public engine::ComponentOf<RaceReporter> {
  public:
    void setOutput(std::ostream& out) { out_ = &out; }

    // Races that have a result, the current one included.
    int finishedRaces() const { return finished_; }
    // Races that are over: their line is out and their screen has been left (or the program quit).
    int reportedRaces() const { return static_cast<int>(reported_.size()); }
    const std::vector<RaceSummary>& reported() const { return reported_; }

    void onFrame() override { observe(); }
    void onLateFrame() override { observe(); }
    void onQuit() override;

  private:
    void observe();
    void writeLine(const RaceSummary& race);
    void endPending();

    std::ostream* out_ = nullptr;
    engine::Ref<GameHandler> handler_;
    bool tracking_ = false;  // handler_ was set: an empty handle then means the scene was left
    double startedAt_ = -1;  // game time of the start tap
    bool hasResult_ = false; // the current race has its result (and line) in pending_
    RaceSummary pending_;
    int finished_ = 0;
    std::vector<RaceSummary> reported_;
};

} // namespace modedash
