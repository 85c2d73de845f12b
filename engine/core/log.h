#pragma once
// The engine log: info, warning and error lines go to standard error through spdlog and to every
// capture sink that is alive. Tests hold a LogCapture to read what was logged.
//
//   engine::logWarning("Setting {} twice", name);
//   engine::LogCapture capture;  ...  EXPECT_TRUE(capture.contains("twice"));
//
// Standard error gets a line identical to one of the last few distinct lines only once: the
// repeats are counted and written as "<text> (repeated N times)" before the next new line, at
// flushLog() and at exit. Captures see every line as it was logged.

#include <fmt/format.h>

#include <functional>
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

// Where the lines for standard error go instead, after the repeat counting (tests); an empty
// function restores standard error. Hands back the one it replaces.
using LogOutput = std::function<void(LogLevel, std::string_view)>;
LogOutput setLogOutput(LogOutput output);

// Writes the counts of repeated lines that are still held back.
void flushLog();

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
