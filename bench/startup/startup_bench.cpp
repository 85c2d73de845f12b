// The built program in a window, as a player starts it: the time from starting the process to
// its first frame on screen, and the resident memory of a whole race (with the same race
// headless beside it), grouped by what holds it (resident_memory.h). Needs a display; run it
// from the optimised build under Xvfb (Mesa's software GL):
//   cmake --preset release && cmake --build --preset release --target bench_startup
//   xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" build/release/bench/startup/bench_startup
// MODEDASH=path/to/modedash measures another build of the program instead of the one beside it.
#include "bench/software_gl_main.h"
#include "program_process.h"
#include "resident_memory.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A folder of its own under the system's temporary folder, removed with it.
class ScratchFolder {
  public:
    explicit ScratchFolder(const std::string& name) {
        std::string pattern = (fs::temp_directory_path() / (name + "-XXXXXX")).string();
        if (mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        }
    }
    ~ScratchFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

void addSample(std::vector<ResidentMemory>& samples, pid_t pid) {
    const ResidentMemory now = residentMemory(pid);
    if (now.total() > 0) {
        samples.push_back(now);
    }
}

void reportMemory(benchmark::State& state, const ResidentMemory& memory, const std::string& prefix = "") {
    state.counters[prefix + "rss_mb"] = memory.total();
    state.counters[prefix + "llvm_mb"] = memory.llvm;
    state.counters[prefix + "driver_mb"] = memory.driver;
    state.counters[prefix + "libraries_mb"] = memory.libraries;
    state.counters[prefix + "heap_mb"] = memory.heap;
    state.counters[prefix + "anonymous_mb"] = memory.anonymous;
    state.counters[prefix + "shared_mb"] = memory.shared;
}

const ResidentMemory& largest(const std::vector<ResidentMemory>& samples) {
    return *std::max_element(
        samples.begin(), samples.end(),
        [](const ResidentMemory& a, const ResidentMemory& b) { return a.total() < b.total(); });
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

constexpr const char* kFirstFrameLine = "First frame shown";

// The program measured: the one built beside this benchmark, or the one MODEDASH names (another
// build, to set two side by side).
std::string measuredProgram() {
    const char* other = std::getenv("MODEDASH");
    return other != nullptr && *other != '\0' ? other : MODEDASH_PROGRAM;
}

// What one start of the program in a window took to its first frame, and its memory then.
struct Start {
    double seconds = 0;
    ResidentMemory memory;
    bool shown = false;
};

Start startOnce(const fs::path& dataFolder, const std::vector<std::string>& environment) {
    Start start;
    const auto begin = Clock::now();
    ProgramProcess program(measuredProgram(), {"--data-dir", dataFolder.string()}, environment);
    if (!program.started()) {
        return start;
    }
    while (!program.closed()) {
        const auto line = program.nextLine(10);
        if (!line) {
            break; // ten seconds without a word: it is stuck, or gone
        }
        if (line->find(kFirstFrameLine) != std::string::npos) {
            start.seconds = std::chrono::duration<double>(Clock::now() - begin).count();
            start.memory = residentMemory(program.pid());
            start.shown = true;
            break;
        }
    }
    return start; // the program is asked to quit as it goes out of scope
}

// range(0): 0 starts as a player does after the first time (the data folder's cache of pictures
// and sounds and Mesa's shader cache filled by a start before the timed ones); 1 with a new data
// folder each time (pictures and sounds made anew); 2 with nothing cached at all (also an empty
// Mesa shader cache), as on a machine that never ran the program.
void BM_StartToFirstFrame(benchmark::State& state) {
    const int cached = static_cast<int>(state.range(0));
    ScratchFolder scratch("modedash-start");
    if (scratch.path().empty()) {
        state.SkipWithError("no scratch folder");
        return;
    }
    const fs::path warmData = scratch.path() / "data";
    if (cached == 0 && !startOnce(warmData, {}).shown) {
        state.SkipWithError("the program showed no first frame (is there a display?)");
        return;
    }
    std::vector<double> seconds;
    std::vector<ResidentMemory> memory;
    int run = 0;
    for (auto _ : state) {
        ++run;
        const fs::path data = cached == 0 ? warmData : scratch.path() / ("data-" + std::to_string(run));
        std::vector<std::string> environment;
        if (cached == 2) {
            environment.push_back("MESA_SHADER_CACHE_DIR=" +
                                  (scratch.path() / ("shaders-" + std::to_string(run))).string());
        }
        const Start start = startOnce(data, environment);
        if (!start.shown) {
            state.SkipWithError("the program showed no first frame (is there a display?)");
            return;
        }
        state.SetIterationTime(start.seconds);
        seconds.push_back(start.seconds);
        memory.push_back(start.memory);
    }
    state.counters["first_frame_ms_median"] = median(seconds) * 1000;
    reportMemory(state, memory.back());
}
BENCHMARK(BM_StartToFirstFrame)
    ->ArgName("cached")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The largest of the memory samples taken every `interval` seconds while the program runs.
std::vector<ResidentMemory> sampleRun(ProgramProcess& program, double interval) {
    std::vector<ResidentMemory> samples;
    auto next = Clock::now();
    while (!program.closed()) {
        if (Clock::now() >= next) {
            addSample(samples, program.pid());
            next += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(interval));
        }
        const double wait = std::chrono::duration<double>(next - Clock::now()).count();
        program.nextLine(std::max(wait, 0.0)); // the program's log is drained and dropped
    }
    return samples;
}

// The memory of the bare window (bare_window.cpp) once it has drawn; all zero when it cannot.
ResidentMemory bareWindow() {
    ProgramProcess bare(BARE_WINDOW_PROGRAM, {});
    while (bare.started() && !bare.closed()) {
        const auto line = bare.nextLine(10);
        if (!line) {
            break;
        }
        if (line->find("Bare window drawn") != std::string::npos) {
            return residentMemory(bare.pid());
        }
    }
    return {};
}

// One whole race of level range(0) (1-based) with the autopilot, seed 1, in the 540 x 960 window
// (drawing as fast as it keeps up with game time, as the program does), then the same race
// headless, and the bare window. The figures are those of the sample with the most memory.
void BM_WindowedRaceMemory(benchmark::State& state) {
    const std::string level = std::to_string(state.range(0));
    ScratchFolder scratch("modedash-race");
    const std::vector<std::string> race = {"--autoplay", "--seed",     "1",
                                           "--level",    level,        "--races",
                                           "1",          "--data-dir", (scratch.path() / "data").string()};
    std::vector<ResidentMemory> windowed;
    std::vector<ResidentMemory> headless;
    for (auto _ : state) {
        ProgramProcess inWindow(measuredProgram(), race);
        windowed = sampleRun(inWindow, 0.25);
        if (inWindow.wait() != 0 || windowed.empty()) {
            state.SkipWithError("the windowed race did not run to its end (is there a display?)");
            return;
        }
        std::vector<std::string> withoutWindow = race;
        withoutWindow.emplace_back("--headless");
        ProgramProcess alone(measuredProgram(), withoutWindow);
        headless = sampleRun(alone, 0.02);
        if (alone.wait() != 0 || headless.empty()) {
            state.SkipWithError("the headless race did not run to its end");
            return;
        }
    }
    reportMemory(state, largest(windowed));
    state.counters["headless_rss_mb"] = largest(headless).total();
    // The yardstick: what GL in a window costs before the game draws anything of its own.
    reportMemory(state, bareWindow(), "bare_window_");
}
BENCHMARK(BM_WindowedRaceMemory)->ArgName("level")->Arg(1)->Arg(10)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) {
    return runSoftwareGlBenchmarks(argc, argv);
}
