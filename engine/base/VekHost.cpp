/*
 * Holds the process-wide load kind in one atomic value that any thread can read.
 */
#include "VekHost.h"
#include <atomic>

namespace
{
    std::atomic<VekLoadedAs> loadedAs { VekLoadedAs::Other };
}

VekLoadedAs vekGetLoadedAs() { return loadedAs.load(); }
void vekSetLoadedAs (VekLoadedAs as) { loadedAs.store (as); }
