#pragma once
// A fresh instance set up to play a built-in song: "Midi triggers note" with "Fit chord to scale
// (cycle)" into the synth, prepared and with its transport restarted. Shared by the benchmarks
// that measure audio blocks. Message thread.

#include "plugin/VekHarmoviaFilter.h"
#include <memory>

std::unique_ptr<VekHarmoviaFilter> makeSongInstance (double sampleRate, int blockSize);

/** CPU time of the calling thread: what a block costs, without the scheduler's preemptions. */
double threadSeconds();

/** The value at this fraction of the sorted values (1.0 is the largest). */
double percentile (std::vector<double> values, double fraction);
