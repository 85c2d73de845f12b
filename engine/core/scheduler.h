#pragma once
// The frame's scheduler: deferred calls of a component's operations by name, and routines.
// The engine owns one and steps it at two phases of the frame: due deferred calls run at step 5,
// routines whose waits have ended resume at step 6. Components reach it through their own
// callLater / cancelCalls / startRoutine.
//
// Deferred calls wait in game time. A destroyed target cancels its calls; a destroyed owner ends
// its routines. Nothing cancels a routine otherwise.

#include "engine/core/routine.h"
#include "engine/core/time.h"
#include "engine/core/value.h"

#include <memory>
#include <string_view>
#include <vector>

namespace engine {

class Component;
struct LifeToken;
struct MethodEntry;

class Scheduler {
  public:
    explicit Scheduler(const Time& time) : time_(time) {}
    ~Scheduler() { clear(); }
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // --- Deferred calls ----------------------------------------------------------------------
    // Logs an error and schedules nothing when the target has no such operation.
    void callLater(Component& target, std::string_view method, float delaySeconds, Value argument);
    void cancelCalls(const Component& target, std::string_view method);
    void cancelAllCalls(const Component& target);
    bool isCallPending(const Component& target, std::string_view method) const;
    size_t pendingCallCount() const;

    // --- Routines ----------------------------------------------------------------------------
    // Runs the routine at once up to its first wait.
    void startRoutine(Component& owner, Routine routine);
    size_t runningRoutineCount() const;

    // --- Frame phases ------------------------------------------------------------------------
    // Every call that is due, in (due time, order of scheduling); calls made while they run wait
    // for the next frame.
    void runDueCalls();
    // Every routine whose wait has ended, never in the frame in which the wait began. Routines
    // started during this phase wait for the next frame.
    void resumeRoutines();
    // Frees the routines of destroyed owners (end of frame).
    void dropEndedRoutines();
    // Ends everything: routines first, since a suspended routine may hold handles into objects.
    void clear();

  private:
    // Pending calls live in reusable slots, found through small keys. Each frame the due keys are
    // taken out in one pass and run in (due, sequence) order; a destroyed target cancels its
    // calls, so no slot outlives it.
    struct DeferredCall {
        Component* target = nullptr;
        const MethodEntry* method = nullptr;
        Value argument;
        bool cancelled = false;
        bool inUse = false;
    };
    struct DueKey {
        double due;
        unsigned long long sequence;
        unsigned slot;
    };
    struct DueEarlier {
        bool operator()(const DueKey& a, const DueKey& b) const {
            return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
        }
    };
    struct RunningRoutine {
        Component* owner;
        std::shared_ptr<LifeToken> token;
        Routine routine;
    };

    void scheduleWait(RunningRoutine& running);
    bool resume(RunningRoutine& running); // false when it is finished

    const Time& time_;
    std::vector<DeferredCall> callSlots_;
    std::vector<unsigned> freeCallSlots_;
    std::vector<DueKey> dueCalls_; // unordered
    std::vector<DueKey> dueBatch_; // the calls of the running phase, in order
    unsigned long long nextCallSequence_ = 0;
    std::vector<std::unique_ptr<RunningRoutine>> routines_;
};

} // namespace engine
