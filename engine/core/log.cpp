#include "engine/core/log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <memory>

namespace engine {
namespace {

std::vector<LogCapture*>& captures() {
    static std::vector<LogCapture*> all;
    return all;
}

bool& stderrEnabled() {
    static bool enabled = true;
    return enabled;
}

spdlog::logger& stderrLogger() {
    static std::shared_ptr<spdlog::logger> logger = [] {
        auto made = spdlog::stderr_color_st("engine");
        made->set_pattern("[%l] %v");
        return made;
    }();
    return *logger;
}

} // namespace

void setLogToStderr(bool enabled) {
    stderrEnabled() = enabled;
}

void logLine(LogLevel level, std::string_view text) {
    for (LogCapture* capture : captures()) {
        capture->lines_.push_back({level, std::string(text)});
    }
    if (!stderrEnabled()) {
        return;
    }
    switch (level) {
    case LogLevel::Info:
        stderrLogger().info("{}", text);
        break;
    case LogLevel::Warning:
        stderrLogger().warn("{}", text);
        break;
    case LogLevel::Error:
        stderrLogger().error("{}", text);
        break;
    }
}

LogCapture::LogCapture() {
    captures().push_back(this);
}

LogCapture::~LogCapture() {
    std::erase(captures(), this);
}

bool LogCapture::contains(std::string_view fragment) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const LogLine& line) { return line.text.find(fragment) != std::string::npos; });
}

bool LogCapture::contains(LogLevel level, std::string_view fragment) const {
    return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& line) {
        return line.level == level && line.text.find(fragment) != std::string::npos;
    });
}

int LogCapture::count(LogLevel level) const {
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(),
                                          [&](const LogLine& line) { return line.level == level; }));
}

} // namespace engine
