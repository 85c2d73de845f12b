// modedash in the browser (and under node): the same program as main.cpp, whose frames the
// browser's animation-frame callback steps instead of a loop of its own. The page passes the
// options as the program's arguments (from its query string) and has mounted the data folder.
// A headless run (node, tests) steps its frames in a plain loop as on the desktop.
#include "app/options.h"
#include "app/program.h"
#include "engine/store/key_value_store.h"

#include <emscripten/emscripten.h>

#include <iostream>
#include <memory>

namespace {

// Copies the data folder out to the browser's storage (nothing where it has none).
EM_JS(void, persistData, (), {
    if (Module["persistData"]) {
        Module["persistData"]();
    }
});

// Tells the page that the program has ended, and with which exit code.
EM_JS(void, tellPageTheEnd, (int exitCode), {
    if (Module["onProgramEnd"]) {
        Module["onProgramEnd"](exitCode);
    }
});

void reportEnd(int exitCode) {
    std::cout.flush();
    tellPageTheEnd(exitCode);
}

void animationFrame(void* userData) {
    auto* run = static_cast<modedash::ProgramRun*>(userData);
    if (run->step()) {
        return;
    }
    emscripten_cancel_main_loop();
    const int exitCode = run->finish();
    delete run;
    persistData();
    reportEnd(exitCode);
}

} // namespace

int main(int argc, char** argv) {
    // Every change the store saves is copied out at once, so a closed tab keeps it.
    engine::setSavedListener(persistData);
    const modedash::ParsedOptions parsed = modedash::parseOptions(argc, argv);
    if (!parsed.options) {
        (parsed.exitCode == 0 ? std::cout : std::cerr)
            << parsed.message << (parsed.exitCode == 0 ? "" : "\n");
        reportEnd(parsed.exitCode);
        return parsed.exitCode;
    }
    if (parsed.options->headless) {
        const int exitCode = modedash::runProgram(*parsed.options, std::cout, std::cerr);
        reportEnd(exitCode);
        return exitCode;
    }
    int exitCode = 0;
    std::unique_ptr<modedash::ProgramRun> run =
        modedash::ProgramRun::start(*parsed.options, std::cout, std::cerr, exitCode);
    if (!run) {
        reportEnd(exitCode);
        return exitCode;
    }
    // The browser calls the frame at its own pace. main leaves here without unwinding (the run
    // lives on, and its last frame deletes it).
    emscripten_set_main_loop_arg(animationFrame, run.release(), 0, 1);
    return 0;
}
