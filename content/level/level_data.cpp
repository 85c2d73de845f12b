/*
 * Turns the JSON text of the level table and the tuning into checked values. The load functions
 * read a file and hand its text to the matching parse function, which runs a reader over the top
 * field and collects either a value or an error. The readers check as they go, and a failed check
 * ends the whole read. Order matters within a level: the offered modes are read before the course,
 * whose sections are checked against them. The tuning's fixed order of entries is what lets
 * racerTuning find a record by its mode's number.
 */
#include "content/level/level_data.h"

#include "engine/core/data_field.h"
#include "engine/core/regular_file.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>

namespace content {
namespace {

using engine::DataField;
using engine::IntegerRange;
using engine::NumberRange;

// What the level table and the tuning may hold: generous for content, and small enough that
// every course is built in moments and raced to its end. The longest course is 16 × (200 + 200)
// + 200 = 6,600 units, which the slowest mode runs in under two hours.
constexpr IntegerRange kLevelCount{1, 100};
constexpr IntegerRange kOfferedModeCount{1, 5}; // the modes with a button, each once
constexpr IntegerRange kSectionCount{1, 16};
constexpr NumberRange kSectionLength{1, 200}; // world units; each kind also has its own minimum
constexpr NumberRange kRunBefore{0, 200};     // world units
constexpr NumberRange kRunToFinish{0, 200};   // world units
// Bounds both the tuning's speeds and the levels' own rival speeds, so an override cannot leave
// the range that the tuning is held to.
constexpr NumberRange kModeSpeed{1, 50};      // world units per second
constexpr IntegerRange kRivalCount{0, 4};     // the computer runners, racers 1 to 4
// Above 0.04 s the fastest runner (25 units a second) could step over a 1-unit zone; below
// 1/240 s a race only costs more.
constexpr NumberRange kFixedStep{1.0f / 240, 0.04f}; // game seconds
constexpr IntegerRange kSolverIterations{1, 100};

// Shared by parseMode and readRivalSpeeds, so both accept the same spellings, matched exactly,
// capitals included. The map is built at the first call and lives until the program ends.
const std::map<std::string, Mode>& modeNames() {
    static const std::map<std::string, Mode> names = {
        {"Normal", Mode::Normal},     {"Skateboard", Mode::Skateboard},
        {"Swimming", Mode::Swimming}, {"WallClimbing", Mode::WallClimbing},
        {"Crawling", Mode::Crawling}, {"HurdleJump", Mode::HurdleJump},
    };
    return names;
}

// In Mode order, as the tuning lists them.
constexpr const char* kTunedModes[] = {"Normal",       "Skateboard", "Swimming",
                                       "WallClimbing", "Crawling",   "HurdleJump"};
// Serves as both ends of the allowed list length in parseTuning, so a tuning with a mode too few
// or too many is refused.
constexpr auto kTunedModeCount = static_cast<long long>(std::size(kTunedModes));

// The type is tested first so that a number or a list gets the same message, naming the accepted
// modes, as an unknown word. Nothing is returned after the failure because fail does not come
// back.
Mode parseMode(const DataField& field) {
    if (field.value().is_string()) {
        auto found = modeNames().find(field.text());
        if (found != modeNames().end()) {
            return found->second;
        }
    }
    field.fail("must be one of Normal, Skateboard, Swimming, WallClimbing, Crawling, HurdleJump");
}

engine::Color parseColor(const DataField& field) {
    const std::string text = field.text();
    // The full check comes before the conversion because stoul alone would accept a sign, leading
    // spaces or trailing rubbish. The length is tested before the first character is read, and it
    // limits the number to eight hex digits, which fit an unsigned long.
    const bool shapeOk = (text.size() == 7 || text.size() == 9) && text[0] == '#' &&
                         text.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
    if (!shapeOk) {
        field.fail("must be a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
    }
    const unsigned long value = std::stoul(text.substr(1), nullptr, 16);
    if (text.size() == 7) {
        return engine::Color::hex(static_cast<unsigned>(value));
    }
    // With eight digits the last two are the alpha: "#FF800040" gives the colour FF8000 and alpha
    // 0x40, 64 / 255 or about 0.25.
    return engine::Color::hex(static_cast<unsigned>(value >> 8), static_cast<float>(value & 0xFF) / 255.0f);
}

// The words accepted here are those that sectionKindName returns; a new kind needs its word in
// both places and its mode in modeFor.
SectionKind parseKind(const DataField& field) {
    static const std::map<std::string, SectionKind> kinds = {
        {"skateboard", SectionKind::SkateboardRamp},
        {"water", SectionKind::Water},
        {"wall", SectionKind::Wall},
        {"wire", SectionKind::BarbedWire},
        {"hurdle", SectionKind::Hurdle},
    };
    const std::string name = field.text();
    auto found = kinds.find(name);
    if (found == kinds.end()) {
        field.fail("\"" + name + "\" is not one of skateboard, water, wall, wire, hurdle");
    }
    return found->second;
}

// Appends the modes in file order. Normal and repeats are refused here, so later code may take the
// list as distinct modes that have a button.
void readOfferedModes(const DataField& modes, Levels& table) {
    const size_t count = modes.list(kOfferedModeCount);
    for (size_t i = 0; i < count; ++i) {
        const DataField entry = modes.at(i);
        const Mode mode = parseMode(entry);
        if (mode == Mode::Normal) {
            entry.fail("Normal has no button and cannot be offered");
        }
        if (std::find(table.AvailableMode.begin(), table.AvailableMode.end(), mode) !=
            table.AvailableMode.end()) {
            entry.fail(entry.text() + " is offered twice");
        }
        table.AvailableMode.push_back(mode);
    }
}

// Needs level.table.AvailableMode to be filled already; with an empty list the first section would
// be refused.
void readCourse(const DataField& course, LevelData& level) {
    const DataField sections = course.member("sections");
    const size_t count = sections.list(kSectionCount);
    for (size_t i = 0; i < count; ++i) {
        const DataField item = sections.at(i);
        CourseSection section;
        section.kind = parseKind(item.member("kind"));
        section.length = item.member("length").number(kSectionLength);
        section.runBefore = item.member("runBefore").number(kRunBefore);
        // A course may not contain a section whose mode the level does not offer: a "water"
        // section, for example, fails unless Swimming is in AvailableMode.
        const Mode needed = modeFor(section.kind);
        const auto& offered = level.table.AvailableMode;
        if (std::find(offered.begin(), offered.end(), needed) == offered.end()) {
            item.fail(std::string("a ") + sectionKindName(section.kind) +
                      " section needs its mode in AvailableMode");
        }
        level.sections.push_back(section);
    }
    level.runToFinish = course.member("runToFinish").number(kRunToFinish);
    if (course.has("tutorialBefore")) {
        const DataField tutorials = course.member("tutorialBefore");
        // The section count is at least 1 by kSectionCount, so the index range below is never
        // empty. A course of three sections takes up to three entries, each from 0 to 2.
        const size_t zones = tutorials.list({0, static_cast<long long>(count)});
        for (size_t i = 0; i < zones; ++i) {
            // The index of one of the course's sections.
            const long long index = tutorials.at(i).integer({0, static_cast<long long>(count) - 1});
            level.tutorialBefore.push_back(static_cast<int>(index));
        }
    }
}

// "rivals": [{"Normal": 10.5}, {"Normal": 9.8, "Swimming": 11}, ...]: per computer runner, the
// speeds of the modes it runs differently on this level.
void readRivalSpeeds(const DataField& rivals, LevelData& level) {
    // The position in the list picks the racer: entry 0 belongs to racer 1. An empty object is
    // valid and holds the place of a runner that keeps the tuning's speeds.
    const size_t count = rivals.list(kRivalCount);
    for (size_t i = 0; i < count; ++i) {
        const DataField rival = rivals.at(i);
        // Checked here because the loop below walks the raw JSON value, whose keys are taken as
        // mode names.
        if (!rival.value().is_object()) {
            rival.fail("must be an object of mode names and speeds");
        }
        std::vector<SpeedRecord> records;
        for (const auto& item : rival.value().items()) {
            const auto mode = modeNames().find(item.key());
            if (mode == modeNames().end()) {
                rival.fail(
                    "\"" + item.key() +
                    "\" is not one of Normal, Skateboard, Swimming, WallClimbing, Crawling, HurdleJump");
            }
            // The speed is fetched again through the field, not taken from the raw item, so that
            // its type and range are checked like those of other numbers.
            records.push_back({mode->second, rival.member(item.key()).number(kModeSpeed)});
        }
        level.rivalSpeeds.push_back(std::move(records));
    }
}

// AvailableMode has to be read before the course, which looks it up. DefaultMode goes through
// parseMode alone, so it may be Normal although the offered list may not hold it. A level without
// "rivals" leaves the list empty, and its runners keep the tuning's speeds.
LevelData readLevel(const DataField& entry) {
    LevelData level;
    level.table.Name = entry.member("Name").text();
    readOfferedModes(entry.member("AvailableMode"), level.table);
    level.table.DefaultMode = parseMode(entry.member("DefaultMode"));
    level.table.RenderColor = parseColor(entry.member("RenderColor"));
    level.table.FogColor = parseColor(entry.member("FogColor"));
    readCourse(entry.member("course"), level);
    if (entry.has("rivals")) {
        readRivalSpeeds(entry.member("rivals"), level);
    }
    return level;
}

template <typename T>
Loaded<T> parseWith(const std::string& text, const std::string& fileName,
                    const std::function<T(const DataField&)>& read) {
    // The reader fills the value from inside the callback, while a failure comes back as the
    // returned text.
    Loaded<T> result;
    result.error =
        engine::readDataText(text, fileName, [&](const DataField& top) { result.value = read(top); });
    // Drops a value that was set before an error was reported, so a caller that tests the result
    // never takes it for a success.
    if (!result.error.empty()) {
        result.value.reset();
    }
    return result;
}

// Reads the file, then passes its path on as the name used in parse errors. A file that cannot be
// read gives an error that starts with the path as well.
template <typename T, typename Parse> Loaded<T> loadWith(const std::string& path, Parse&& parse) {
    std::string error;
    auto text = engine::readRegularFile(path, error);
    if (!text) {
        Loaded<T> missing;
        missing.error = path + ": " + error;
        return missing;
    }
    return parse(*text, path);
}

} // namespace

Mode modeFor(SectionKind kind) {
    switch (kind) {
    case SectionKind::SkateboardRamp:
        return Mode::Skateboard;
    case SectionKind::Water:
        return Mode::Swimming;
    case SectionKind::Wall:
        return Mode::WallClimbing;
    case SectionKind::BarbedWire:
        return Mode::Crawling;
    case SectionKind::Hurdle:
        return Mode::HurdleJump;
    }
    // Reached only by a value outside the enum. The switch has no default, so a compiler can warn
    // when a new kind is not handled.
    return Mode::Normal;
}

// Works on a copy, so the shared tuning stays as loaded and one racer's speeds cannot leak into
// another's.
std::vector<ModeTuning> racerTuning(const std::vector<ModeTuning>& tuning, const LevelData& level, int id) {
    std::vector<ModeTuning> records = tuning;
    // Racer 0 becomes -1 and racer 1 becomes 0. With two lists, racer 3 becomes 2, past the end;
    // like the player's runner it gets the tuning unchanged.
    const int rival = id - 1;
    if (rival < 0 || rival >= static_cast<int>(level.rivalSpeeds.size())) {
        return records;
    }
    for (const SpeedRecord& own : level.rivalSpeeds[static_cast<size_t>(rival)]) {
        // The mode's number is used as the index, which holds because parseTuning insists on the
        // order Normal to HurdleJump. Changing the order of the Mode enum means changing
        // kTunedModes and the data file too. The bounds test covers a caller's shorter list.
        const auto index = static_cast<size_t>(own.mode);
        if (index < records.size()) {
            records[index].Speed = own.speed;
        }
    }
    return records;
}

// Gives the word used in the data file, for error messages and the developer overlay. The strings
// are literals, so callers may keep the pointer.
const char* sectionKindName(SectionKind kind) {
    switch (kind) {
    case SectionKind::SkateboardRamp:
        return "skateboard";
    case SectionKind::Water:
        return "water";
    case SectionKind::Wall:
        return "wall";
    case SectionKind::BarbedWire:
        return "wire";
    case SectionKind::Hurdle:
        return "hurdle";
    }
    return "?";
}

// One bad level fails the whole table: the list is handed over only after its last entry has been
// read.
Loaded<std::vector<LevelData>> parseLevels(const std::string& text, const std::string& fileName) {
    return parseWith<std::vector<LevelData>>(text, fileName, [](const DataField& top) {
        const DataField levels = top.member("levels");
        const size_t count = levels.list(kLevelCount);
        std::vector<LevelData> parsed;
        for (size_t i = 0; i < count; ++i) {
            parsed.push_back(readLevel(levels.at(i)));
        }
        return parsed;
    });
}

Loaded<std::vector<LevelData>> loadLevels(const std::string& path) {
    return loadWith<std::vector<LevelData>>(path, parseLevels);
}

Loaded<Tuning> parseTuning(const std::string& text, const std::string& fileName) {
    return parseWith<Tuning>(text, fileName, [](const DataField& top) {
        Tuning parsed;
        const DataField modes = top.member("ClassValues");
        // One entry per mode, Normal to HurdleJump, in that order.
        const size_t count = modes.list({kTunedModeCount, kTunedModeCount});
        for (size_t i = 0; i < count; ++i) {
            const DataField entry = modes.at(i);
            const DataField name = entry.member("Name");
            // The name must match its position, since racerTuning looks records up by position and
            // a swapped pair would silently exchange two speeds.
            if (name.text() != kTunedModes[i]) {
                name.fail(std::string("must be \"") + kTunedModes[i] +
                          "\": the entries follow the modes in order");
            }
            parsed.modes.push_back({name.text(), entry.member("Speed").number(kModeSpeed)});
        }
        // The entry is optional as a whole, but once present it must hold both numbers. Without it
        // the defaults of PhysicsTuning stand.
        if (top.has("Physics")) {
            const DataField physics = top.member("Physics");
            parsed.physics.fixedStep = physics.member("FixedStep").number(kFixedStep);
            parsed.physics.solverIterations =
                static_cast<int>(physics.member("SolverIterations").integer(kSolverIterations));
        }
        return parsed;
    });
}

Loaded<Tuning> loadTuning(const std::string& path) {
    return loadWith<Tuning>(path, parseTuning);
}

} // namespace content
