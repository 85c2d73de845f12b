/*
 * Turns presses into the JSON lines of a press record and reads such a file back with checks.
 * Names go through pressName and pressNamed, which must stay inverses of each other, or a written
 * file would not read back. On reading, each non-blank line is parsed, the first one goes to
 * readHeader and the others to readPress, and both answer with an empty string when the line is
 * good. The first failing line ends the read with an error, so a caller gets either a complete
 * record or none.
 */
#include "app/autopilot/press_record.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>

namespace modedash {

namespace {

using Json = nlohmann::ordered_json; // keys in the order written

// Written into each header and required to match exactly on reading. The error texts spell out the
// 1 themselves, so a new version number means changing them too.
constexpr int kVersion = 1;

// Mode buttons exist for the modes 1 to 5.
std::optional<Mode> buttonMode(const std::string& name) {
    // Relies on the button modes having consecutive values in the enum. The name must match
    // modeName exactly, including upper and lower case.
    for (int m = static_cast<int>(Mode::Skateboard); m <= static_cast<int>(Mode::HurdleJump); ++m) {
        if (name == modeName(static_cast<Mode>(m))) {
            return static_cast<Mode>(m);
        }
    }
    return std::nullopt;
}

} // namespace

// Sets only the kind and, for a mode button, the mode; the caller fills in the time and frame
// afterwards.
std::optional<RecordedPress> pressNamed(const std::string& name) {
    RecordedPress press;
    if (name == "start") {
        press.kind = PressKind::Start;
    } else if (name == "continue") {
        press.kind = PressKind::Continue;
    } else if (name == "retry") {
        press.kind = PressKind::Retry;
    } else if (const auto mode = buttonMode(name)) {
        press.kind = PressKind::ModeButton;
        press.mode = *mode;
    } else {
        return std::nullopt;
    }
    return press;
}

namespace {

// A number written with a decimal point, such as 1.0, is parsed as floating point and is refused
// here.
bool isWholeNumber(const Json& value) {
    return value.is_number_integer() || value.is_number_unsigned();
}

// The header's fields, or the reason it is not one.
std::string readHeader(const Json& line, PressRecord& record) {
    // These checks come first because the const operator[] used below has no defined result for a
    // missing key.
    if (!line.is_object() || !line.contains("level") || !line.contains("seed") || !line.contains("version")) {
        return R"(expected the header {"level":N,"seed":S,"version":1})";
    }
    if (!isWholeNumber(line["version"]) || line["version"].get<long long>() != kVersion) {
        return "version " + line["version"].dump() + " is not one this program reads (1)";
    }
    // The range is tested as long long before the value is narrowed to int below, so a huge number
    // is refused instead of being cut down to some other level.
    if (!isWholeNumber(line["level"]) || line["level"].get<long long>() < 1 ||
        line["level"].get<long long>() > 100000) {
        return "level: expected a level number of 1 or more";
    }
    // The upper bound is the largest 32-bit value, so the conversion to uint32_t below loses
    // nothing.
    if (!isWholeNumber(line["seed"]) || line["seed"].get<long long>() < 0 ||
        line["seed"].get<long long>() > std::numeric_limits<std::uint32_t>::max()) {
        return "seed: expected a whole number from 0 to 4294967295";
    }
    record.level = line["level"].get<int>();
    record.seed = line["seed"].get<std::uint32_t>();
    return {};
}

std::string readPress(const Json& line, RecordedPress& press) {
    if (!line.is_object() || !line.contains("t") || !line.contains("press")) {
        return R"(expected a press {"t":T,"frame":F,"press":P})";
    }
    const Json& t = line["t"];
    if (!t.is_number() || !std::isfinite(t.get<double>()) || t.get<double>() < 0) {
        return "t: expected a game time of 0 seconds or more";
    }
    if (!line["press"].is_string()) {
        return "press: expected start, continue, retry or a mode name";
    }
    const auto made = pressNamed(line["press"].get<std::string>());
    if (!made) {
        return "press: " + line["press"].dump() + " is not start, continue, retry or a mode with a button";
    }
    // This replaces the whole press, so the time and frame have to be set after it.
    press = *made;
    press.t = t.get<double>();
    // Without the field the frame stays empty, which makes the replay go by time; a frame that is
    // present but wrong is still an error.
    if (line.contains("frame")) {
        const Json& frame = line["frame"];
        if (!isWholeNumber(frame) || frame.get<long long>() < 1) {
            return "frame: expected a frame number of 1 or more";
        }
        press.frame = frame.get<long long>();
    }
    return {};
}

} // namespace

std::string pressName(const RecordedPress& press) {
    switch (press.kind) {
    case PressKind::Start:
        return "start";
    case PressKind::Continue:
        return "continue";
    case PressKind::Retry:
        return "retry";
    case PressKind::ModeButton:
        return modeName(press.mode);
    }
    return "start";
}

std::string recordHeaderLine(int level, std::uint32_t seed) {
    Json line;
    line["level"] = level;
    line["seed"] = seed;
    line["version"] = kVersion;
    return line.dump();
}

std::string recordPressLine(const RecordedPress& press) {
    Json line;
    // Rounds to whole milliseconds: 0.0333 becomes 33.3, then 33, then 0.033. Rounding never swaps
    // two times, though close ones can become equal, which the reader's order check accepts.
    line["t"] = std::round(press.t * 1000.0) / 1000.0;
    if (press.frame) {
        line["frame"] = *press.frame;
    }
    line["press"] = pressName(press);
    return line.dump();
}

LoadedPressRecord readPressRecord(const std::string& path) {
    LoadedPressRecord loaded;
    std::ifstream in(path);
    if (!in) {
        loaded.error = path + ": cannot read it (" + std::strerror(errno) + ")";
        return loaded;
    }
    // Filled apart from the result and moved into it only at the end, so an error never comes with
    // a half-read record.
    PressRecord record;
    bool header = false;
    int number = 0;
    // Captures by reference, so the message carries the line number as it stands when the call is
    // made.
    const auto fail = [&](const std::string& why) {
        loaded.error = path + " line " + std::to_string(number) + ": " + why;
        return loaded;
    };
    for (std::string text; std::getline(in, text);) {
        ++number;
        // Blank lines are skipped but still counted, so reported numbers match what an editor
        // shows. A lone carriage return is a blank line of a file with CRLF line ends.
        if (text.empty() || text == "\r") {
            continue;
        }
        // The false turns exceptions off: bad JSON comes back as a discarded value, tested next.
        const Json line = Json::parse(text, nullptr, false);
        if (line.is_discarded()) {
            return fail("not a JSON object");
        }
        if (!header) {
            if (std::string why = readHeader(line, record); !why.empty()) {
                return fail(why);
            }
            header = true;
            continue;
        }
        RecordedPress press;
        if (std::string why = readPress(line, press); !why.empty()) {
            return fail(why);
        }
        if (!record.presses.empty()) {
            const RecordedPress& last = record.presses.back();
            // Equal times or frames are allowed. Frames are compared only when both presses have
            // one; times are compared in every case.
            if (press.t < last.t || (press.frame && last.frame && *press.frame < *last.frame)) {
                return fail("the press comes before the one above it");
            }
        }
        record.presses.push_back(press);
    }
    if (!header) {
        ++number;
        return fail(R"(no header {"level":N,"seed":S,"version":1})");
    }
    loaded.record = std::move(record);
    return loaded;
}

} // namespace modedash
