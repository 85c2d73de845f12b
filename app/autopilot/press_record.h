#pragma once
// The file of a player's presses that --record writes and --replay reads: JSON lines, first the
// race's level (of the level table, 1 = the first) and the seed of the random source, then one
// line per press,
//
//   {"level":2,"seed":1,"version":1}
//   {"t":0.033,"frame":3,"press":"start"}
//   {"t":9.85,"frame":592,"press":"Swimming"}
//
// "t" is the game time as the race trace writes it (three decimals), "frame" the number of the
// frame the press took effect in (the first frame is 1), "press" one of "start", "continue",
// "retry" or the name of a mode that has a button ("Skateboard" ... "HurdleJump"). A press line
// may leave out "frame": it is then played at the first frame whose game time reaches "t".
//
//   const LoadedPressRecord loaded = readPressRecord("race.jsonl");
//   if (!loaded.record) { print loaded.error; }   // "race.jsonl line 3: ..."

#include "game/shared/modes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace modedash {

enum class PressKind { Start, Continue, Retry, ModeButton };

struct RecordedPress {
    double t = 0;
    std::optional<long long> frame;
    PressKind kind = PressKind::Start;
    Mode mode = Mode::Normal; // the button's mode (mode buttons only)
};

struct PressRecord {
    int level = 1;
    std::uint32_t seed = 0;
    std::vector<RecordedPress> presses; // in the order they were made
};

// "start", "continue", "retry" or the mode's name.
std::string pressName(const RecordedPress& press);
// The press of such a name (at t 0, without a frame), or none for another name.
std::optional<RecordedPress> pressNamed(const std::string& name);

// The lines, without their line ends.
std::string recordHeaderLine(int level, std::uint32_t seed);
std::string recordPressLine(const RecordedPress& press);

struct LoadedPressRecord {
    std::optional<PressRecord> record;
    std::string error; // names the file and the line when record is empty
};

// Reads and checks a whole file: a missing or unreadable file, a first line that is not the
// header, a press line with a missing or wrong field, or presses out of order give an error.
LoadedPressRecord readPressRecord(const std::string& path);

} // namespace modedash
