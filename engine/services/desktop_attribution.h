#pragma once
// The desktop's install attribution: a start is recorded in the log and in attribution.json in
// the data folder (environment, log level, background sending, the number of starts in this run
// and the length of the app token — never the token itself).

#include "engine/services/attribution.h"

#include <filesystem>

namespace engine {

class DesktopAttribution final : public Attribution {
  public:
    // `name` is the service's name; an empty folder records the start in the log only.
    DesktopAttribution(Engine& engine, const std::filesystem::path& dataFolder,
                       std::string name = "InstallAttribution");

    std::string_view sdkName() const override { return name_; }
    void start(const AttributionConfig& config) override;
    int startCount() const override { return starts_; }

    const std::filesystem::path& recordFile() const { return file_; }

  private:
    Engine& engine_;
    std::filesystem::path file_;
    std::string name_;
    int starts_ = 0;
};

} // namespace engine
