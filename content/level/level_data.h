#pragma once
// The level table and courses (assets/levels.json) and the per-mode tuning (assets/tuning.json),
// read and checked before the scene is built. A file that is missing, is not JSON, or lacks or
// mistypes a field, or holds a number outside the range the reader allows for that field (see
// level_data.cpp), yields an error naming the file and the field; nothing is half-loaded.

#include "content/level/assets_folder.h"
#include "game/level/levels.h"
#include "game/shared/modes.h"

#include <optional>
#include <string>
#include <vector>

namespace content {

enum class SectionKind { SkateboardRamp, Water, Wall, BarbedWire, Hurdle };

// The mode that gets a racer through a section of this kind.
Mode modeFor(SectionKind kind);
const char* sectionKindName(SectionKind kind);

struct CourseSection {
    SectionKind kind = SectionKind::Water;
    float length = 0;    // along the course, in world units
    float runBefore = 0; // open track between the previous section (or the start) and this one
};

struct ModeTuning {
    std::string Name;
    float Speed = 0;
};

// A speed that replaces the tuning's record of one mode for one racer.
struct SpeedRecord {
    Mode mode = Mode::Normal;
    float speed = 0;
};

struct LevelData {
    Levels table;
    std::vector<CourseSection> sections;
    float runToFinish = 0;           // open track after the last section
    std::vector<int> tutorialBefore; // sections that have a tutorial zone in front of them
    // Per computer runner, racer 1 first: its records on this level that differ from the
    // tuning's. A runner past the list's end, and every mode not named, keeps the tuning's.
    std::vector<std::vector<SpeedRecord>> rivalSpeeds;
};

// The per-mode records of racer `id` (0 is the player's runner) on `level`: the tuning's, with
// the level's own speeds for that racer.
std::vector<ModeTuning> racerTuning(const std::vector<ModeTuning>& tuning, const LevelData& level, int id);

// How the physics of a race is stepped. A file without a "Physics" entry keeps these values.
struct PhysicsTuning {
    float fixedStep = 0.02f;   // game seconds per physics step at normal game speed
    int solverIterations = 20; // constraint-solver passes per step
};

struct Tuning {
    std::vector<ModeTuning> modes; // one entry per mode, Normal first, in Mode order
    PhysicsTuning physics;
};

template <typename T> struct Loaded {
    std::optional<T> value;
    std::string error; // "<file>: <field>: <what is wrong>" when value is empty
    explicit operator bool() const { return value.has_value(); }
};

Loaded<std::vector<LevelData>> loadLevels(const std::string& path);
Loaded<std::vector<LevelData>> parseLevels(const std::string& text, const std::string& fileName);

Loaded<Tuning> loadTuning(const std::string& path);
Loaded<Tuning> parseTuning(const std::string& text, const std::string& fileName);

} // namespace content
