#pragma once
// App-events analytics: initialise once with a completion callback and a hide/show callback,
// activate the app, and log events by name with an optional value to sum and parameters.
//
//   auto& events = engine.system<engine::PlatformServices>().appEvents();
//   events.initialise([] { ... events.isInitialised() ... }, [](bool shown) { ... });
//   events.logAppEvent("level_start", std::nullopt, {{"level", 3}});
//
// Warning: the callbacks run later on the main loop; what they capture must still live then.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

using EventValue = std::variant<int, double, std::string, bool>;
using EventParameters = std::map<std::string, EventValue, std::less<>>;

class AppEvents {
  public:
    virtual ~AppEvents() = default;

    virtual bool isInitialised() const = 0;
    // `onComplete` arrives on a later frame, successful or not; ask isInitialised() in it.
    // `onGameShown(false)` when the service covers the game, `(true)` when it shows it again.
    virtual void initialise(std::function<void()> onComplete, std::function<void(bool)> onGameShown) = 0;
    // Reports an app launch or resume.
    virtual void activateApp() = 0;
    // Sends one event; dropped while not initialised.
    virtual void logAppEvent(std::string_view name, std::optional<double> valueToSum,
                             const EventParameters& parameters) = 0;
    // Once a frame on the main loop; pending callbacks are delivered here.
    virtual void update() {}
};

} // namespace engine
