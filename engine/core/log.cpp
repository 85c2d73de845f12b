#include "engine/core/log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>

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

LogOutput& output() {
    static LogOutput installed;
    return installed;
}

spdlog::logger& stderrLogger() {
    static std::shared_ptr<spdlog::logger> logger = [] {
        auto made = spdlog::stderr_color_st("engine");
        made->set_pattern("[%l] %v");
        return made;
    }();
    return *logger;
}

void write(LogLevel level, std::string_view text) {
    if (output()) {
        output()(level, text);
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

// Keeps an error raised every frame from flooding the output. A line identical to one of the
// last few distinct lines is counted instead of written; the counts are written as
// "<text> (repeated N times)" just before the next line that is new, and at flushLog().
class RepeatFilter {
  public:
    void pass(LogLevel level, std::string_view text) {
        for (Recent& line : recent_) {
            if (line.level == level && line.text == text) {
                ++line.repeats;
                return;
            }
        }
        flush();
        write(level, text);
        if (recent_.size() == kRemembered) {
            recent_.pop_back();
        }
        recent_.insert(recent_.begin(), Recent{level, std::string(text), 0});
    }

    void flush() {
        // Oldest first, so the counts read in the order their lines were first written.
        for (auto line = recent_.rbegin(); line != recent_.rend(); ++line) {
            if (line->repeats > 0) {
                write(line->level, fmt::format("{} (repeated {} {})", line->text, line->repeats,
                                               line->repeats == 1 ? "time" : "times"));
                line->repeats = 0;
            }
        }
    }

  private:
    static constexpr size_t kRemembered = 8;
    struct Recent {
        LogLevel level;
        std::string text;
        long long repeats;
    };
    std::vector<Recent> recent_; // most recent first
};

RepeatFilter& repeatFilter() {
    // Built before the logger, and the exit flush registered after it, so that the flush at
    // exit runs while both still exist.
    static RepeatFilter* filter = [] {
        static RepeatFilter made;
        stderrLogger();
        std::atexit(flushLog);
        return &made;
    }();
    return *filter;
}

} // namespace

void setLogToStderr(bool enabled) {
    stderrEnabled() = enabled;
}

LogOutput setLogOutput(LogOutput replacement) {
    flushLog();
    return std::exchange(output(), std::move(replacement));
}

void flushLog() {
    repeatFilter().flush();
}

void logLine(LogLevel level, std::string_view text) {
    for (LogCapture* capture : captures()) {
        capture->lines_.push_back({level, std::string(text)});
    }
    if (stderrEnabled()) {
        repeatFilter().pass(level, text);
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
