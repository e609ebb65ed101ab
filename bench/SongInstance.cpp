/*
 * Builds a filter set up to play a built-in song for the block benchmarks, and gives them the
 * thread CPU clock and percentile they report with. makeSongInstance picks the program and two
 * parameters, delivers the posted messages, prepares, restarts the transport and delivers again.
 */
#include "SongInstance.h"
#include "instrument/VekHarmoviaModule.h"
#include "midi/VekTransportModule.h"
#include "space/VekSpaceModule.h"
#include <algorithm>
#include <ctime>

namespace
{
    void setByText (VekParameter* p, const wchar_t* text)
    {
        // The value is looked up by its displayed text and set with an editor context.
        p->setValue (p->getDomain()->getByDisplayValue (text), VekMessage::buildContext (FromEditor, ReasonNone), false, true);
    }
}

std::unique_ptr<VekHarmoviaFilter> makeSongInstance (double sampleRate, int blockSize)
{
    std::unique_ptr<VekHarmoviaFilter> filter (static_cast<VekHarmoviaFilter*> (createPluginFilter()));
    auto* root = static_cast<VekHarmoviaModule*> (filter->getContainer()->getRootModule());
    auto* space = static_cast<VekSpaceModule*> (root->getSpaceModule());
    auto* transport = static_cast<VekTransportModule*> (root->getTransportModule());
    filter->setCurrentProgram (17); // "CLASS-LoHi 2 in C": Longuet-Higgins, C major
    setByText (space->getCellTriggerParameter(), L"Midi Nte");
    setByText (space->getChordAssistParameter(), L"Fit Cycl");
    vekDeliverPostedMessages();
    filter->prepareToPlay (sampleRate, blockSize);
    transport->restartTransport();
    vekDeliverPostedMessages();
    return filter;
}

double threadSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + (double) t.tv_nsec * 1.0e-9;
}

double percentile (std::vector<double> values, double fraction)
{
    // The vector comes by value, so sorting leaves the caller's copy in its order.
    std::sort (values.begin(), values.end());
    // The index is (n - 1) × fraction, truncated: 100000 values at 0.999 give index 99899, and 1.0
    // gives the last, the largest.
    return values[(size_t) ((double) (values.size() - 1) * fraction)];
}
