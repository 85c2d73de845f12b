#include "content/level/level_data.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

namespace content {
namespace {

using nlohmann::json;

// Raised while reading; turned into the error of the result with the file name in front.
struct FieldError : std::runtime_error {
    FieldError(const std::string& field, const std::string& what) : std::runtime_error(field + ": " + what) {}
};

const json& require(const json& object, const std::string& key, const std::string& path) {
    if (!object.is_object()) {
        throw FieldError(path, "must be an object");
    }
    auto found = object.find(key);
    if (found == object.end()) {
        throw FieldError(path.empty() ? key : path + "." + key, "is missing");
    }
    return *found;
}

std::string fieldPath(const std::string& path, const std::string& key) {
    return path.empty() ? key : path + "." + key;
}

float readNumber(const json& object, const std::string& key, const std::string& path, float minimum) {
    const json& value = require(object, key, path);
    if (!value.is_number()) {
        throw FieldError(fieldPath(path, key), "must be a number");
    }
    const auto number = value.get<float>();
    if (number < minimum) {
        throw FieldError(fieldPath(path, key), "must be at least " + std::to_string(minimum));
    }
    return number;
}

std::string readString(const json& object, const std::string& key, const std::string& path) {
    const json& value = require(object, key, path);
    if (!value.is_string()) {
        throw FieldError(fieldPath(path, key), "must be a string");
    }
    return value.get<std::string>();
}

const std::map<std::string, Mode>& modeNames() {
    static const std::map<std::string, Mode> names = {
        {"Normal", Mode::Normal},     {"Skateboard", Mode::Skateboard},
        {"Swimming", Mode::Swimming}, {"WallClimbing", Mode::WallClimbing},
        {"Crawling", Mode::Crawling}, {"HurdleJump", Mode::HurdleJump},
    };
    return names;
}

Mode parseMode(const json& value, const std::string& field) {
    if (value.is_string()) {
        auto found = modeNames().find(value.get<std::string>());
        if (found != modeNames().end()) {
            return found->second;
        }
    }
    throw FieldError(field,
                     "must be one of Normal, Skateboard, Swimming, WallClimbing, Crawling, HurdleJump");
}

engine::Color parseColor(const json& object, const std::string& key, const std::string& path) {
    const std::string text = readString(object, key, path);
    const bool shapeOk = (text.size() == 7 || text.size() == 9) && text[0] == '#' &&
                         text.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
    if (!shapeOk) {
        throw FieldError(fieldPath(path, key), "must be a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
    }
    const unsigned long value = std::stoul(text.substr(1), nullptr, 16);
    if (text.size() == 7) {
        return engine::Color::hex(static_cast<unsigned>(value));
    }
    return engine::Color::hex(static_cast<unsigned>(value >> 8), static_cast<float>(value & 0xFF) / 255.0f);
}

SectionKind parseKind(const json& object, const std::string& path) {
    static const std::map<std::string, SectionKind> kinds = {
        {"skateboard", SectionKind::SkateboardRamp},
        {"water", SectionKind::Water},
        {"wall", SectionKind::Wall},
        {"wire", SectionKind::BarbedWire},
        {"hurdle", SectionKind::Hurdle},
    };
    const std::string name = readString(object, "kind", path);
    auto found = kinds.find(name);
    if (found == kinds.end()) {
        throw FieldError(fieldPath(path, "kind"),
                         "\"" + name + "\" is not one of skateboard, water, wall, wire, hurdle");
    }
    return found->second;
}

LevelData parseLevel(const json& entry, const std::string& path) {
    LevelData level;
    level.table.Name = readString(entry, "Name", path);
    const json& modes = require(entry, "AvailableMode", path);
    if (!modes.is_array()) {
        throw FieldError(fieldPath(path, "AvailableMode"), "must be a list of modes");
    }
    for (size_t i = 0; i < modes.size(); ++i) {
        const std::string field = fieldPath(path, "AvailableMode") + "[" + std::to_string(i) + "]";
        const Mode mode = parseMode(modes[i], field);
        if (mode == Mode::Normal) {
            throw FieldError(field, "Normal has no button and cannot be offered");
        }
        level.table.AvailableMode.push_back(mode);
    }
    level.table.DefaultMode = parseMode(require(entry, "DefaultMode", path), fieldPath(path, "DefaultMode"));
    level.table.RenderColor = parseColor(entry, "RenderColor", path);
    level.table.FogColor = parseColor(entry, "FogColor", path);

    const std::string coursePath = fieldPath(path, "course");
    const json& course = require(entry, "course", path);
    const json& sections = require(course, "sections", coursePath);
    if (!sections.is_array() || sections.empty()) {
        throw FieldError(fieldPath(coursePath, "sections"), "must be a non-empty list");
    }
    for (size_t i = 0; i < sections.size(); ++i) {
        const std::string sectionPath = fieldPath(coursePath, "sections") + "[" + std::to_string(i) + "]";
        CourseSection section;
        section.kind = parseKind(sections[i], sectionPath);
        section.length = readNumber(sections[i], "length", sectionPath, 1.0f);
        section.runBefore = readNumber(sections[i], "runBefore", sectionPath, 0.0f);
        const Mode needed = modeFor(section.kind);
        bool offered = false;
        for (Mode m : level.table.AvailableMode) {
            offered = offered || m == needed;
        }
        if (!offered) {
            throw FieldError(sectionPath, std::string("a ") + sectionKindName(section.kind) +
                                              " section needs its mode in AvailableMode");
        }
        level.sections.push_back(section);
    }
    level.runToFinish = readNumber(course, "runToFinish", coursePath, 0.0f);
    if (auto tutorials = course.find("tutorialBefore"); tutorials != course.end()) {
        const std::string field = fieldPath(coursePath, "tutorialBefore");
        if (!tutorials->is_array()) {
            throw FieldError(field, "must be a list of section indices");
        }
        for (const json& index : *tutorials) {
            if (!index.is_number_integer() || index.get<int>() < 0 ||
                index.get<int>() >= static_cast<int>(level.sections.size())) {
                throw FieldError(field, "every entry must be the index of one of the course's sections");
            }
            level.tutorialBefore.push_back(index.get<int>());
        }
    }
    return level;
}

std::optional<std::string> readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

template <typename T, typename Parse>
Loaded<T> parseWith(const std::string& text, const std::string& fileName, Parse&& parse) {
    Loaded<T> result;
    try {
        const json document = json::parse(text);
        result.value = parse(document);
    } catch (const json::parse_error& error) {
        result.error = fileName + ": not valid JSON: " + error.what();
    } catch (const FieldError& error) {
        result.error = fileName + ": " + error.what();
    } catch (const json::exception& error) {
        result.error = fileName + ": " + error.what();
    }
    return result;
}

template <typename T, typename Parse> Loaded<T> loadWith(const std::string& path, Parse&& parse) {
    auto text = readFile(path);
    if (!text) {
        Loaded<T> missing;
        missing.error = path + ": cannot be read";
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
    return Mode::Normal;
}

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

Loaded<std::vector<LevelData>> parseLevels(const std::string& text, const std::string& fileName) {
    return parseWith<std::vector<LevelData>>(text, fileName, [](const json& document) {
        const json& levels = require(document, "levels", "");
        if (!levels.is_array() || levels.empty()) {
            throw FieldError("levels", "must be a non-empty list");
        }
        std::vector<LevelData> parsed;
        for (size_t i = 0; i < levels.size(); ++i) {
            parsed.push_back(parseLevel(levels[i], "levels[" + std::to_string(i) + "]"));
        }
        return parsed;
    });
}

Loaded<std::vector<LevelData>> loadLevels(const std::string& path) {
    return loadWith<std::vector<LevelData>>(path, parseLevels);
}

Loaded<std::vector<ModeTuning>> parseTuning(const std::string& text, const std::string& fileName) {
    return parseWith<std::vector<ModeTuning>>(text, fileName, [](const json& document) {
        const json& modes = require(document, "ClassValues", "");
        if (!modes.is_array() || modes.size() != modeNames().size()) {
            throw FieldError("ClassValues", "must list one entry per mode, Normal to HurdleJump (" +
                                                std::to_string(modeNames().size()) + ")");
        }
        std::vector<ModeTuning> parsed;
        for (size_t i = 0; i < modes.size(); ++i) {
            const std::string path = "ClassValues[" + std::to_string(i) + "]";
            parsed.push_back({readString(modes[i], "Name", path), readNumber(modes[i], "Speed", path, 0.0f)});
        }
        return parsed;
    });
}

Loaded<std::vector<ModeTuning>> loadTuning(const std::string& path) {
    return loadWith<std::vector<ModeTuning>>(path, parseTuning);
}

} // namespace content
