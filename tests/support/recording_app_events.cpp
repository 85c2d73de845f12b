/*
 * Keeps a log of the calls and events it is sent and ends an initialisation at the moment the
 * chosen Completion selects. initialise() stores the callback, and finish(), reached from
 * initialise(), update() or the test itself, sets the state and runs that callback once.
 * logAppEvent() consults the same state to decide whether an event is kept, and the two list
 * queries read the kept events.
 */
#include "tests/support/recording_app_events.h"

#include <variant>

namespace testsupport {

namespace {

// Null both when there is no "level" and when it holds another type than int. The pointer refers
// into `parameters` and is valid only as long as that entry.
const int* levelOf(const engine::EventParameters& parameters) {
    const auto found = parameters.find("level");
    return found != parameters.end() ? std::get_if<int>(&found->second) : nullptr;
}

} // namespace

bool RecordingAppEvents::Sent::hasLevel() const {
    return levelOf(parameters) != nullptr;
}

int RecordingAppEvents::Sent::level() const {
    const int* value = levelOf(parameters);
    return value != nullptr ? *value : -1;
}

RecordingAppEvents::RecordingAppEvents(Completion completion)
    : initialised(completion == Completion::AlreadyInitialised), completion_(completion) {}

void RecordingAppEvents::initialise(std::function<void()> onComplete, std::function<void(bool)> onGameShown) {
    ++initialisations;
    this->onGameShown = std::move(onGameShown);
    pending_ = std::move(onComplete);
    // An already initialised service still calls back, within the call that asks.
    if (completion_ == Completion::AtOnce || completion_ == Completion::AlreadyInitialised) {
        finish(true);
    }
}

void RecordingAppEvents::update() {
    // Later updates do nothing, because finish() returns early once no callback is pending.
    if (completion_ == Completion::NextUpdate) {
        finish(true);
    }
}

void RecordingAppEvents::finish(bool success) {
    if (!pending_) {
        return;
    }
    initialised = success;
    // Taken out first: the callback may ask for a new initialisation.
    std::function<void()> callback = std::move(pending_);
    // A moved-from std::function has an unspecified value, so it is cleared explicitly, and before
    // the call, so that a callback stored during it survives.
    pending_ = nullptr;
    callback();
}

void RecordingAppEvents::activateApp() {
    calls.emplace_back("activate");
}

void RecordingAppEvents::logAppEvent(std::string_view name, std::optional<double> valueToSum,
                                     const engine::EventParameters& parameters) {
    if (!initialised && !recordsBeforeInitialised) {
        return;
    }
    calls.push_back("event " + std::string(name));
    sent.push_back({std::string(name), valueToSum, parameters});
}

std::vector<LevelEvent> RecordingAppEvents::namesAndLevels() const {
    std::vector<LevelEvent> found;
    found.reserve(sent.size());
    for (const Sent& event : sent) {
        found.emplace_back(event.name, event.level());
    }
    return found;
}

std::vector<LevelEvent> RecordingAppEvents::levelEvents() const {
    std::vector<LevelEvent> found;
    for (const Sent& event : sent) {
        if (event.hasLevel()) {
            found.emplace_back(event.name, event.level());
        }
    }
    return found;
}

} // namespace testsupport
