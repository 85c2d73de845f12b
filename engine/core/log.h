#pragma once
// The engine log: info, warning and error lines go to standard error through spdlog and to every
// capture sink that is alive. Tests hold a LogCapture to read what was logged.
//
//   engine::logWarning("Setting {} twice", name);
//   engine::LogCapture capture;  ...  EXPECT_TRUE(capture.contains("twice"));

#include <fmt/format.h>

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

void logLine(LogLevel level, std::string_view text);

template <typename... Args> void logInfo(fmt::format_string<Args...> format, Args&&... args) {
    logLine(LogLevel::Info, fmt::format(format, std::forward<Args>(args)...));
}
template <typename... Args> void logWarning(fmt::format_string<Args...> format, Args&&... args) {
    logLine(LogLevel::Warning, fmt::format(format, std::forward<Args>(args)...));
}
template <typename... Args> void logError(fmt::format_string<Args...> format, Args&&... args) {
    logLine(LogLevel::Error, fmt::format(format, std::forward<Args>(args)...));
}

// Silences standard error output (benchmarks, the headless autopilot) without affecting captures.
void setLogToStderr(bool enabled);

// Records every line logged while it lives. Captures nest; each sees all lines.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& lines() const { return lines_; }
    bool contains(std::string_view fragment) const;
    bool contains(LogLevel level, std::string_view fragment) const;
    int count(LogLevel level) const;
    void clear() { lines_.clear(); }

  private:
    friend void logLine(LogLevel, std::string_view);
    std::vector<LogLine> lines_;
};

} // namespace engine
