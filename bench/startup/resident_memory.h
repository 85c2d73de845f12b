#pragma once
// What a process holds in memory, read from /proc/PID/smaps and grouped by what the pages
// belong to, so a figure says where the memory of a windowed run goes: the software GL's
// compiler (LLVM) and driver, other libraries, the heap and anonymous memory (textures,
// framebuffers, compiled shaders and the rasteriser's threads live in these), shared memory
// (the window's image under X).

#include <sys/types.h>

struct ResidentMemory {
    double llvm = 0;      // MB of libLLVM's pages
    double driver = 0;    // MB of the GL driver's pages (the swrast/llvmpipe driver file)
    double libraries = 0; // MB of the program's file and every other library
    double heap = 0;      // MB of the malloc heap
    double anonymous = 0; // MB of other anonymous mappings (large allocations, thread stacks)
    double shared = 0;    // MB of shared memory segments
    double total() const { return llvm + driver + libraries + heap + anonymous + shared; }
};

// The resident pages of process `pid` now; all zero when it cannot be read.
ResidentMemory residentMemory(pid_t pid);
