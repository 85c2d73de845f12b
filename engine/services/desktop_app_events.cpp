#include "engine/services/desktop_app_events.h"

#include "engine/core/log.h"
#include "engine/core/regular_file.h"
#include "engine/services/utc_time.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <system_error>

namespace engine {

namespace {

// The callbacks are the game's code run from the frame loop; nothing may escape a frame.
template <typename Call> void deliver(const char* what, Call&& call) {
    try {
        call();
    } catch (const std::exception& error) {
        logError("App events: the {} failed: {}", what, error.what());
    } catch (...) {
        logError("App events: the {} failed", what);
    }
}

// Longer than any event this service writes; a longer unfinished tail is not one of its events.
constexpr std::uintmax_t kLongestEventLine = std::uintmax_t{64} * 1024;

// Where the last line of `file` starts: after its last line end, or at 0 when it has none.
std::optional<std::uintmax_t> lastLineStart(std::ifstream& in, std::uintmax_t size) {
    constexpr std::uintmax_t kBlock = 4096;
    std::string block;
    for (std::uintmax_t end = size; end > 0;) {
        const std::uintmax_t start = end > kBlock ? end - kBlock : 0;
        block.resize(static_cast<size_t>(end - start));
        in.seekg(static_cast<std::streamoff>(start));
        if (!in.read(block.data(), static_cast<std::streamsize>(block.size()))) {
            return std::nullopt;
        }
        if (const size_t found = block.rfind('\n'); found != std::string::npos) {
            return start + found + 1;
        }
        end = start;
    }
    return 0;
}

// A run that ended while it wrote an event leaves that line without its line end, and the next
// event would be glued to it and lost with it. A last line that is a whole event only gets its
// line end; anything else after the last line end is cut off.
void repairLastLine(const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) {
        return;
    }
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error || size == 0) {
        return;
    }
    std::ifstream in(file, std::ios::binary);
    const std::optional<std::uintmax_t> start = lastLineStart(in, size);
    if (!start) {
        logWarning("App events: cannot read \"{}\" to check its last line", file.string());
        return;
    }
    if (*start == size) {
        return;
    }
    const std::uintmax_t tailSize = size - *start;
    if (tailSize <= kLongestEventLine) {
        std::string tail(static_cast<size_t>(tailSize), '\0');
        in.seekg(static_cast<std::streamoff>(*start));
        in.read(tail.data(), static_cast<std::streamsize>(tail.size()));
        if (in && nlohmann::json::parse(tail, nullptr, false).is_object()) {
            std::ofstream(file, std::ios::app | std::ios::binary) << '\n';
            return;
        }
    }
    in.close();
    std::filesystem::resize_file(file, *start, error);
    if (error) {
        logWarning("App events: cannot cut the unfinished last line from \"{}\": {}", file.string(),
                   error.message());
        return;
    }
    logWarning("App events: cut an unfinished last line of {} bytes from \"{}\"", tailSize, file.string());
}

} // namespace

DesktopAppEvents::DesktopAppEvents(const Time& clock, const std::filesystem::path& dataFolder)
    : file_(dataFolder.empty() ? std::filesystem::path() : dataFolder / "events.jsonl"), clock_(clock) {}

void DesktopAppEvents::initialise(std::function<void()> onComplete, std::function<void(bool)> onGameShown) {
    onComplete_ = std::move(onComplete);
    onGameShown_ = std::move(onGameShown);
    requestedAtFrame_ = clock_.frameCount;
}

void DesktopAppEvents::update() {
    if (!requestedAtFrame_ || clock_.frameCount <= *requestedAtFrame_) {
        return;
    }
    requestedAtFrame_.reset();
    completed_ = true;
    if (!initialised_) {
        if (file_.empty()) {
            logWarning("App events: no data folder is set; events cannot be recorded");
        } else if (const std::string problem = notRegularFileReason(file_, true); !problem.empty()) {
            // Opening a FIFO for writing would wait for a reader for ever.
            logWarning("App events: \"{}\" {}; events are not recorded this run", file_.string(), problem);
        } else if (!openFile()) {
            logWarning("App events: cannot open \"{}\" for appending", file_.string());
        } else {
            initialised_ = true;
        }
    }
    if (onComplete_) {
        // Moved out first: the callback may initialise again.
        std::function<void()> complete = std::move(onComplete_);
        onComplete_ = nullptr;
        deliver("initialisation callback", [&] { complete(); });
    }
}

bool DesktopAppEvents::openFile() {
    if (!notRegularFileReason(file_, true).empty()) {
        return false;
    }
    std::error_code error;
    std::filesystem::create_directories(file_.parent_path(), error);
    out_.close();
    out_.clear();
    repairLastLine(file_);
    out_.open(file_, std::ios::app | std::ios::binary);
    return static_cast<bool>(out_);
}

void DesktopAppEvents::setGameShown(bool shown) {
    if (completed_ && onGameShown_) {
        deliver("hide/show callback", [&] { onGameShown_(shown); });
    }
}

void DesktopAppEvents::logAppEvent(std::string_view name, std::optional<double> valueToSum,
                                   const EventParameters& parameters) {
    if (!initialised_) {
        return;
    }
    nlohmann::ordered_json line;
    line["time"] = utcTimestamp();
    line["event"] = std::string(name);
    if (valueToSum) {
        line["value"] = *valueToSum;
    }
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    for (const auto& [key, value] : parameters) {
        std::visit([&, &key = key](const auto& v) { params[key] = v; }, value);
    }
    line["params"] = std::move(params);
    // Names and texts from the game may hold bytes that are not UTF-8; they are replaced rather
    // than making the line invalid or the dump throw.
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);

    if (!out_.is_open() || !out_) {
        openFile();
    }
    out_ << text << '\n';
    out_.flush();
    if (!out_) {
        if (!writeFailureLogged_) {
            logError("App events: writing to \"{}\" failed; the event \"{}\" is lost", file_.string(), text);
            writeFailureLogged_ = true;
        }
        out_.close();
        return;
    }
    writeFailureLogged_ = false;
    ++written_;
}

} // namespace engine
