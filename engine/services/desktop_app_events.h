#pragma once
// The desktop's app events: appended to events.jsonl in a data folder, one JSON object a line,
// flushed per event:
//
//   {"time":"2026-05-01T12:00:00Z","event":"level_start","params":{"level":3}}
//
// "value" is added when a value to sum is given. Initialisation succeeds when the file can be
// opened for appending. Opening repairs a last line that an earlier run left unfinished (it ended
// while writing): a whole event gets its line end, anything else is cut off, with a warning. A failed write
// is logged once; later events are tried again, and the game goes on either way.

#include "engine/core/time.h"
#include "engine/services/app_events.h"

#include <filesystem>
#include <fstream>

namespace engine {

class DesktopAppEvents final : public AppEvents {
  public:
    // An empty folder leaves the service unable to initialise. The clock tells frames apart.
    DesktopAppEvents(const Time& clock, const std::filesystem::path& dataFolder);

    bool isInitialised() const override { return initialised_; }
    void initialise(std::function<void()> onComplete, std::function<void(bool)> onGameShown) override;
    void activateApp() override { ++activations_; }
    void logAppEvent(std::string_view name, std::optional<double> valueToSum,
                     const EventParameters& parameters) override;
    void update() override;

    // The program calls this when its window is hidden (minimised) or shown again; the game
    // hears it through the hide/show callback once the initialisation has completed, whether
    // or not the events file could be opened (a game without an event log pauses all the same).
    void setGameShown(bool shown);

    const std::filesystem::path& eventsFile() const { return file_; }
    int activations() const { return activations_; }
    int eventsWritten() const { return written_; }

  private:
    bool openFile();

    std::filesystem::path file_;
    std::ofstream out_;
    std::function<void()> onComplete_;
    std::function<void(bool)> onGameShown_;
    const Time& clock_;
    std::optional<unsigned long long> requestedAtFrame_;
    bool initialised_ = false;
    bool completed_ = false; // the initialisation's outcome is known
    bool writeFailureLogged_ = false;
    int activations_ = 0;
    int written_ = 0;
};

} // namespace engine
