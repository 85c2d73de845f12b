/*
 * Turns the command line into an Options value with CLI11, or into a message and an exit code.
 * parseOptions declares the options, bound by reference to fields of options and to locals, then
 * parses, checks single values, copies the given ones into the optional fields, and rejects
 * combinations that contradict each other. The order matters: the combination checks read fields
 * such as options.autoplay and options.seed, which are filled in shortly before them. Rejected
 * input leaves through failure(), a help request through the catch blocks.
 */
#include "app/options.h"

#include <CLI/CLI.hpp>

#include <cmath>
#include <string>
#include <utility>

namespace modedash {

namespace {

// Leaves options empty, which is the caller's sign to stop, and sets the exit code that sends the
// message to the error stream in main. The message has no line end, because main adds one for a
// nonzero code.
ParsedOptions failure(const std::string& what) {
    ParsedOptions parsed;
    parsed.exitCode = 2;
    // One line, whatever the parser said.
    std::string line = what;
    for (char& c : line) {
        if (c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    parsed.message = "modedash: " + line + " (see --help)";
    return parsed;
}

} // namespace

ParsedOptions parseOptions(int argc, const char* const* argv) {
    CLI::App app("Mode Dash: race down the course and switch to the right mode for every section.",
                 "modedash");
    app.footer("Keys:\n"
               "  Space, Enter  start the race; on the results screen, CLAIM or CONTINUE\n"
               "  1, 2, ...     the mode buttons the level shows, from left to right\n"
               "  R             retry after a lost race\n"
               "  M, V          sound on or off, vibration on or off\n"
               "  Esc           quit (so does closing the window)\n"
               "Mouse clicks and touches press the buttons on screen.");
    Options options;
    // These values land in plain locals first and reach the optional fields only if the option's
    // count() is above 0. That keeps a missing --seed apart from --seed 0, and lets the checks
    // below reject --races 0 without tripping over the default 0.
    std::string autoplay;
    int races = 0;
    double seconds = 0;
    long long frames = 0;
    std::uint32_t seed = 0;
    int level = 0;

    app.add_flag("--headless", options.headless,
                 "Run without a window, GL or audio device, at a fixed 1/60 s step");
    // The {right} in the flag's name is the value CLI11 stores when the flag is given bare:
    // --autoplay means right, --autoplay=wrong means wrong. IsMember turns other words into a
    // parse error.
    auto* autoplayOption =
        app.add_flag("--autoplay{right}", autoplay,
                     "Let the autopilot play: right (the default: the right mode at every section), "
                     "wrong (a wrong mode at every section), idle (only what a tutorial asks) or human "
                     "(the right mode after a seeded reaction, with a wrong press now and then)")
            ->check(CLI::IsMember({"right", "wrong", "idle", "human"}));
    auto* racesOption = app.add_option("--races", races, "Quit after N races (N > 0)");
    auto* secondsOption = app.add_option("--seconds", seconds, "Quit after S game seconds (S > 0)");
    auto* framesOption = app.add_option("--frames", frames, "Quit after N frames (N > 0)");
    auto* seedOption = app.add_option("--seed", seed, "Seed of the random source");
    app.add_option("--data-dir", options.dataDir, "Folder of the saved progress and the event log");
    auto* levelOption =
        app.add_option("--level", level, "Play only level N of the level table (1 = the first)");
    app.add_flag("--test-scene", options.testScene,
                 "Show the program's test scene (renderer check) instead of the game");
    app.add_option("--width", options.width, "Window width in pixels (64 to 8192, default 540)");
    app.add_option("--height", options.height, "Window height in pixels (64 to 8192, default 960)");
    app.add_flag("--fullscreen", options.fullscreen, "Fill the screen");
    auto* screenshotOption =
        app.add_option("--screenshot", options.screenshot, "Write a PNG of one frame to FILE and quit");
    auto* traceOption = app.add_option(
        "--trace", options.trace,
        "Write a JSON line per racer every 0.1 s of game time (and a line per fall, get-up, finish) to FILE");
    auto* recordOption = app.add_option(
        "--record", options.record,
        "Write what the player presses (also the autopilot) to FILE: a line with the level and seed, then "
        "a line per press with its game time and frame");
    auto* replayOption = app.add_option("--replay", options.replay,
                                        "Play the presses of a --record FILE instead of a person, on its "
                                        "level and seed");
    auto* screenshotAtOption =
        app.add_option("--screenshot-at", options.screenshotAt, "Game second of the screenshot (default 0)");

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        // CLI11 reports a help request as an exception derived from ParseError, so both help types
        // must be caught before it; otherwise --help would end as a failure with code 2. Here the
        // exit code keeps its default 0.
        ParsedOptions parsed;
        parsed.message = app.help();
        return parsed;
    } catch (const CLI::CallForAllHelp&) {
        ParsedOptions parsed;
        parsed.message = app.help();
        return parsed;
    } catch (const CLI::ParseError& error) {
        return failure(error.what());
    }

    if (racesOption->count() > 0 && races <= 0) {
        return failure("--races: expected a whole number above 0");
    }
    // The comparison is negated as a whole so that NaN, for which seconds > 0 is false, is
    // rejected as well; isfinite rules out infinity.
    if (secondsOption->count() > 0 && !(seconds > 0 && std::isfinite(seconds))) {
        return failure("--seconds: expected a number of seconds above 0");
    }
    if (framesOption->count() > 0 && frames <= 0) {
        return failure("--frames: expected a whole number above 0");
    }
    if (levelOption->count() > 0 && level < 1) {
        return failure("--level: expected a level number of 1 or more");
    }
    for (const auto& [name, value] :
         {std::pair{"--width", options.width}, std::pair{"--height", options.height}}) {
        // Both limits are allowed: 64 passes and 63 fails. The defaults go through the same check,
        // so a changed default must stay in this range.
        if (value < 64 || value > 8192) {
            return failure(std::string(name) + ": expected a size from 64 to 8192 pixels");
        }
    }
    if (!(options.screenshotAt >= 0 && std::isfinite(options.screenshotAt))) {
        return failure("--screenshot-at: expected a game time of 0 seconds or more");
    }
    if (autoplayOption->count() > 0) {
        // The check on the flag has let through four words only, so the last branch stands for
        // "right".
        options.autoplay = autoplay == "idle"    ? Autoplay::Idle
                           : autoplay == "wrong" ? Autoplay::Wrong
                           : autoplay == "human" ? Autoplay::Human
                                                 : Autoplay::Right;
    }
    if (racesOption->count() > 0) {
        options.races = races;
    }
    if (secondsOption->count() > 0) {
        options.seconds = seconds;
    }
    if (framesOption->count() > 0) {
        options.frames = frames;
    }
    if (seedOption->count() > 0) {
        options.seed = seed;
    }
    if (levelOption->count() > 0) {
        options.level = level;
    }
    // An empty name means "no file" in Options, so an explicitly empty one would otherwise pass
    // silently as if the option had not been given.
    if (recordOption->count() > 0 && options.record.empty()) {
        return failure("--record: the file name is empty");
    }
    if (replayOption->count() > 0 && options.replay.empty()) {
        return failure("--replay: the file name is empty");
    }
    if (!options.replay.empty() && options.autoplay != Autoplay::Off) {
        return failure("--replay plays the presses of its file, so it cannot be used with --autoplay");
    }
    // Tests whether the optionals hold a value, not what it is, so --seed 0 conflicts with
    // --replay too.
    if (!options.replay.empty() && (options.level || options.seed)) {
        return failure("--replay takes the level and the seed from its file, so --level and --seed cannot be "
                       "given with it");
    }
    // --races does not count as an end here, since without presses no race would start: --headless
    // --races 2 is refused, while --headless --frames 600 is accepted and covers 10 game seconds
    // at the fixed step of 1/60 s.
    if (options.headless && options.autoplay == Autoplay::Off && options.replay.empty() && !options.frames &&
        !options.seconds) {
        // Without a window nobody can press PLAY: such a run would wait for ever.
        return failure("--headless needs --autoplay or --replay, or an end: --frames N or --seconds S");
    }
    // Uses the counts because 0 is both the default and a valid time, so the value cannot show
    // whether the option was given.
    if (screenshotAtOption->count() > 0 && screenshotOption->count() == 0) {
        return failure("--screenshot-at needs --screenshot FILE");
    }
    if (!options.screenshot.empty() && options.headless) {
        return failure("--screenshot draws the frame, so it cannot be used with --headless");
    }
    if (screenshotOption->count() > 0 && options.screenshot.empty()) {
        return failure("--screenshot: the file name is empty");
    }
    if (traceOption->count() > 0 && options.trace.empty()) {
        return failure("--trace: the file name is empty");
    }

    // The one place where options is filled in, so a caller that finds it set knows that the
    // checks above have passed.
    ParsedOptions parsed;
    parsed.options = options;
    return parsed;
}

} // namespace modedash
