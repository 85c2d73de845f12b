#pragma once
// Install attribution: a configuration made from the app token, the environment and whether the
// service may suppress its log level; then a driver component on a scene object named after the
// service, then start.
//
//   engine::AttributionConfig config(token, engine::AttributionEnvironment::Production, true);
//   config.setLogLevel(engine::AttributionLogLevel::Info);
//   config.setSendInBackground(true);
//   engine::addAttributionDriver(engine, sdk);
//   sdk.start(config);
//
// The app token is a secret of the build: nothing here logs or stores it, only its length.

#include "engine/core/component.h"

#include <string>
#include <string_view>

namespace engine {

class Engine;
class SceneObject;

enum class AttributionEnvironment { Production, Sandbox };
enum class AttributionLogLevel { Verbose, Debug, Info, Warning, Error, Assert, Suppress };

std::string_view toString(AttributionEnvironment environment);
std::string_view toString(AttributionLogLevel level);

class AttributionConfig {
  public:
    AttributionConfig(std::string appToken, AttributionEnvironment environment, bool allowSuppressLogLevel);

    const std::string& appToken() const { return appToken_; }
    AttributionEnvironment environment() const { return environment_; }
    bool allowSuppressLogLevel() const { return allowSuppressLogLevel_; }

    // Suppress is only taken when the configuration allows it; otherwise the level stays.
    void setLogLevel(AttributionLogLevel level);
    AttributionLogLevel logLevel() const { return logLevel_; }
    void setSendInBackground(bool send) { sendInBackground_ = send; }
    bool sendInBackground() const { return sendInBackground_; }

  private:
    std::string appToken_;
    AttributionEnvironment environment_;
    bool allowSuppressLogLevel_;
    AttributionLogLevel logLevel_ = AttributionLogLevel::Info;
    bool sendInBackground_ = false;
};

class Attribution {
  public:
    virtual ~Attribution() = default;
    // The name of the service, which its driver object bears.
    virtual std::string_view sdkName() const = 0;
    virtual void start(const AttributionConfig& config) = 0;
    virtual int startCount() const = 0;
};

// The service's presence in the scene. It has no settings of its own; the service counts the
// drivers alive so that a start without one can be reported.
class AttributionDriver : public ComponentOf<AttributionDriver> {};

// Makes a new scene object named after the service and puts its driver on it.
AttributionDriver& addAttributionDriver(Engine& engine, const Attribution& sdk);

} // namespace engine
