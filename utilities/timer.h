#pragma once
// The elapsed-time label: counts game time while it runs and shows it as minutes and seconds,
// "MM : SS", on the label of its own scene object. It starts paused:
//
//   object.addComponent<engine::Label>();
//   auto& timer = object.addComponent<ORLAMO::Timer>();   // paused; the label is left as it is
//   ORLAMO::Timer::Instance()->ResumeTimer();             // counts on from where it stopped
//   ORLAMO::Timer::Instance()->PauseTimer();
//
// Whole hours are not shown: one hour reads "00 : 00". The count is never reset; a new scene
// makes a new timer.
//
// Its creation step replaces the single-instance base's, so `_persistent` and OnAwake do not
// take effect for Timer. It makes itself the Instance there, so a paused (disabled) timer is
// still the one Instance() returns.

#include "engine/core/ref.h"
#include "engine/ui/label.h"
#include "utilities/singleton.h"

#include <string>

namespace ORLAMO {

class Timer : public Singleton<Timer> {
  public:
    // Stops counting and label updates: the component is disabled.
    void PauseTimer();
    // Counting continues from the elapsed time: the component is enabled.
    void ResumeTimer();

    // Seconds counted so far.
    float elapsedSeconds() const { return gameTimer; }
    bool running() const { return enabled(); }

    // The label text for a count: minutes and seconds within the hour, two digits each.
    static std::string Format(float seconds);

    void onCreate() override;
    void onFrame() override;
    static engine::MethodTable makeMethodTable();

  private:
    struct Clock {
        int minutes = 0;
        int seconds = 0;
        bool operator==(const Clock&) const = default;
    };
    static Clock ClockOf(float seconds);

    float gameTimer = 0;
    engine::Ref<engine::Label> timerText;
    // The text of the last whole second shown, made again only when the second changes.
    bool shownKnown_ = false;
    Clock shownClock_;
    std::string shown_;
};

} // namespace ORLAMO
