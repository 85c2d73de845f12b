#pragma once
// The program's command line.
//
//   ParsedOptions parsed = parseOptions(argc, argv);
//   if (!parsed.options) { print parsed.message; return parsed.exitCode; }   // --help: 0, bad input: 2
//
// Parsing never exits the process and never throws.

#include <cstdint>
#include <optional>
#include <string>

namespace modedash {

enum class Autoplay { Off, Right, Wrong, Idle, Human };

struct Options {
    bool headless = false;
    Autoplay autoplay = Autoplay::Off;
    std::optional<int> races;        // stop after this many races
    std::optional<double> seconds;   // stop after this many game seconds
    std::optional<long long> frames; // stop after this many frames
    std::optional<std::uint32_t> seed;
    std::string dataDir;      // empty: the usual data folder
    std::optional<int> level; // play only this level of the table, 1 = the first
    bool testScene = false;   // play the program's test scene instead of the game
    int width = 540;
    int height = 960;
    bool fullscreen = false;
    std::string screenshot;  // PNG file to write, empty for none
    double screenshotAt = 0; // game seconds at which the screenshot is taken
    std::string trace;       // JSON-lines race trace to write, empty for none
    std::string record;      // JSON-lines file of the player's presses to write, empty for none
    std::string replay;      // such a file to play instead of a person, empty for none
};

struct ParsedOptions {
    std::optional<Options> options; // empty when the program should stop at once
    int exitCode = 0;               // when stopping: 0 after --help, 2 for a bad option or value
    std::string message;            // the help text, or the one-line error
};

ParsedOptions parseOptions(int argc, const char* const* argv);

} // namespace modedash
