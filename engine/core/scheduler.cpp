/*
 * Runs two kinds of delayed work against the shared clock: method calls looked up by name, and
 * coroutines that suspend and resume. A deferred call is split into a slot holding its target and
 * argument and a small key holding its due time; the call phase moves due keys into a batch, frees
 * each slot and then invokes the method. A routine runs at once when started and is stored only if
 * it suspends; the routine phase then polls its wait. Cancelling only marks a slot, and its key
 * still reclaims it at the due time.
 */
#include "engine/core/scheduler.h"

#include "engine/core/assert.h"
#include "engine/core/component.h"
#include "engine/core/guarded.h"
#include "engine/core/log.h"
#include "engine/core/method_table.h"

#include <algorithm>
#include <exception>

namespace engine {
namespace {

// Frame durations are floats summed into double clocks: a wait of 0.1 s after five frames of
// 0.02 s must end, though the sum falls a hair short.
constexpr double kTimeTolerance = 1e-6;

} // namespace

// --- Deferred calls --------------------------------------------------------------------------------

void Scheduler::callLater(Component& target, std::string_view method, float delaySeconds, Value argument) {
    // The lookup comes before the liveness check, so an unknown name is logged even for a
    // destroyed target.
    const MethodEntry* entry = target.componentClass().findMethod(method);
    if (entry == nullptr) {
        logError("{} on \"{}\" has no operation \"{}\" to call later", target.typeName(), target.name(),
                 method);
        return;
    }
    if (!target.isAlive()) {
        return;
    }
    unsigned slot = 0;
    // Freed slots are reused last in, first out, so the slot array grows only when every slot is
    // held by a pending or cancelled call.
    if (freeCallSlots_.empty()) {
        slot = static_cast<unsigned>(callSlots_.size());
        callSlots_.emplace_back();
    } else {
        slot = freeCallSlots_.back();
        freeCallSlots_.pop_back();
    }
    DeferredCall& call = callSlots_[slot];
    call.target = &target;
    call.method = entry;
    call.argument = std::move(argument);
    call.cancelled = false;
    call.inUse = true;
    // A negative delay counts as zero: at game time 3, a delay of -1 gives due time 3, not 2.
    const double due = time_.gameTime + std::max(0.0f, delaySeconds);
    dueCalls_.push_back(DueKey{due, nextCallSequence_++, slot});
}

void Scheduler::cancelCalls(const Component& target, std::string_view method) {
    for (DeferredCall& call : callSlots_) {
        if (call.inUse && call.target == &target && call.method->name == method) {
            // The slot stays in use because its key still points at it; releasing it here would
            // let a new call share the slot with the old key. A call later in the running batch
            // can still be cancelled this way.
            call.cancelled = true;
        }
    }
}

void Scheduler::cancelAllCalls(const Component& target) {
    for (DeferredCall& call : callSlots_) {
        if (call.inUse && call.target == &target) {
            call.cancelled = true;
        }
    }
}

bool Scheduler::isCallPending(const Component& target, std::string_view method) const {
    return std::any_of(callSlots_.begin(), callSlots_.end(), [&](const DeferredCall& call) {
        return call.inUse && !call.cancelled && call.target == &target && call.method->name == method;
    });
}

size_t Scheduler::pendingCallCount() const {
    return static_cast<size_t>(
        std::count_if(callSlots_.begin(), callSlots_.end(),
                      [](const DeferredCall& call) { return call.inUse && !call.cancelled; }));
}

void Scheduler::runDueCalls() {
    // With the clock at 0.0999995, a call due at 0.1 already runs.
    const double now = time_.gameTime + kTimeTolerance;
    dueBatch_.clear();
    size_t kept = 0;
    for (const DueKey& key : dueCalls_) {
        if (key.due <= now) {
            dueBatch_.push_back(key);
        } else {
            // Keys not yet due are compacted in place: dues 1, 5, 2 at time 2 leave only 5 here
            // and put 1 and 2 in the batch.
            dueCalls_[kept++] = key;
        }
    }
    dueCalls_.resize(kept);
    if (!std::is_sorted(dueBatch_.begin(), dueBatch_.end(), DueEarlier{})) {
        std::sort(dueBatch_.begin(), dueBatch_.end(), DueEarlier{});
    }
    for (const DueKey& key : dueBatch_) {
        // Free the slot before the call: the call may schedule others, which may reuse it.
        DeferredCall& call = callSlots_[key.slot];
        // Everything needed is copied out of the slot first, because a callLater inside the method
        // may grow the slot array and invalidate this reference. The method also no longer counts
        // as pending while it runs, so it can schedule itself again.
        ENGINE_ASSERT(call.inUse && call.target != nullptr, "a due call's slot was freed before it ran");
        Component* target = call.target;
        const MethodEntry* method = call.method;
        const bool cancelled = call.cancelled;
        Value argument = std::move(call.argument);
        call.inUse = false;
        call.target = nullptr;
        freeCallSlots_.push_back(key.slot);
        if (cancelled) {
            continue;
        }
        detail::guarded(*target, method->name, [&] {
            if (!method->invoke(*target, argument)) {
                logError("{}.{} takes {}, not {}", target->typeName(), method->name, method->argumentKind,
                         argument.kindName());
            }
        });
    }
    dueBatch_.clear();
}

// --- Routines --------------------------------------------------------------------------------------

void Scheduler::startRoutine(Component& owner, Routine routine) {
    if (!routine.valid() || !owner.isAlive()) {
        return;
    }
    // The shared token lets later phases test whether the owner is alive without touching the
    // owner itself.
    auto running =
        std::make_unique<RunningRoutine>(RunningRoutine{&owner, owner.lifeToken(), std::move(routine)});
    // A routine that finishes or throws before its first wait is never stored; its coroutine is
    // destroyed on return.
    if (resume(*running)) {
        routines_.push_back(std::move(running));
    }
}

void Scheduler::scheduleWait(RunningRoutine& running) {
    // The awaiter has already copied the requested wait into the promise by the time control
    // returns here.
    RoutineWait& wait = running.routine.handle().promise().wait;
    wait.sinceFrame = time_.frameCount;
    switch (wait.kind) {
    case WaitKind::GameSeconds:
        wait.until = time_.gameTime + wait.seconds;
        break;
    case WaitKind::RealSeconds:
        wait.until = time_.realTime + wait.seconds;
        break;
    // No end time is needed, as the frame check in resumeRoutines is the whole condition.
    case WaitKind::NextFrame:
    case WaitKind::None:
        break;
    }
}

bool Scheduler::resume(RunningRoutine& running) {
    Routine::Handle handle = running.routine.handle();
    handle.resume();
    // The promise catches whatever the body throws, so it surfaces here rather than out of the
    // resume call.
    if (handle.promise().error) {
        std::exception_ptr error = std::exchange(handle.promise().error, nullptr);
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& caught) {
            logError("{} on \"{}\", routine: {}", running.owner->typeName(), running.owner->name(),
                     caught.what());
        } catch (...) {
            logError("{} on \"{}\", routine: unknown exception", running.owner->typeName(),
                     running.owner->name());
        }
        return false;
    }
    if (handle.done()) {
        return false;
    }
    scheduleWait(running);
    return true;
}

void Scheduler::resumeRoutines() {
    // The count is fixed up front so routines started during the pass are left out. Growing the
    // vector moves only the pointers, so the reference to the current routine stays valid.
    const size_t count = routines_.size();
    bool anyFinished = false;
    for (size_t i = 0; i < count; ++i) {
        RunningRoutine& running = *routines_[i];
        if (running.routine.done()) {
            continue;
        }
        if (!running.token->alive) {
            anyFinished = true;
            continue;
        }
        const RoutineWait& wait = running.routine.handle().promise().wait;
        // A wait begun in frame 10 is first considered in frame 11, even one of zero seconds.
        if (time_.frameCount <= wait.sinceFrame) {
            continue;
        }
        bool ready = true;
        if (wait.kind == WaitKind::GameSeconds) {
            ready = time_.gameTime >= wait.until - kTimeTolerance;
        } else if (wait.kind == WaitKind::RealSeconds) {
            ready = time_.realTime >= wait.until - kTimeTolerance;
        }
        if (ready && !resume(running)) {
            // Assigning an empty routine destroys the finished coroutine and marks the entry;
            // erasing waits until after the loop, so the indexes stay correct.
            running.routine = Routine();
            anyFinished = true;
        }
    }
    if (anyFinished) {
        std::erase_if(routines_, [](const std::unique_ptr<RunningRoutine>& r) {
            return !r->routine.valid() || !r->token->alive;
        });
    }
}

void Scheduler::dropEndedRoutines() {
    std::erase_if(routines_, [](const std::unique_ptr<RunningRoutine>& r) { return !r->token->alive; });
}

size_t Scheduler::runningRoutineCount() const {
    // A routine still in its first run is not counted, since it has not been stored yet.
    return static_cast<size_t>(std::count_if(routines_.begin(), routines_.end(), [](const auto& r) {
        return r->routine.valid() && r->token->alive;
    }));
}

void Scheduler::clear() {
    routines_.clear();
    // Keys and slots must go together, because each key refers to its slot by index.
    dueCalls_.clear();
    dueBatch_.clear();
    callSlots_.clear();
    freeCallSlots_.clear();
}

} // namespace engine
