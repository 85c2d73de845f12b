// modedash: the program. See --help.
#include "app/options.h"
#include "app/program.h"

#include <csignal>
#include <iostream>

namespace {

void onSignal(int /*signal*/) {
    modedash::requestStop();
}

} // namespace

int main(int argc, char** argv) {
    const modedash::ParsedOptions parsed = modedash::parseOptions(argc, argv);
    if (!parsed.options) {
        (parsed.exitCode == 0 ? std::cout : std::cerr)
            << parsed.message << (parsed.exitCode == 0 ? "" : "\n");
        return parsed.exitCode;
    }
    // Ctrl-C and a polite kill end the run through the same quit path as Esc.
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    return modedash::runProgram(*parsed.options, std::cout, std::cerr);
}
