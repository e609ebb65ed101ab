// The state chunk a host hands back: a whole bank (setStateInformation) or one program
// (setCurrentProgramStateInformation). Input: one selector byte, then the chunk.
// Selector bit 0 set: a program chunk for program (selector >> 1); clear: a bank chunk.
#include "FuzzInstrument.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& instrument = FuzzInstrument::get();
    FuzzBytes bytes (data, size);
    const int selector = bytes.next();
    auto& filter = instrument.filter();
    if ((selector & 1) != 0)
    {
        if (filter.getCurrentProgram() != selector >> 1)
            filter.setCurrentProgram (selector >> 1);
        filter.setCurrentProgramStateInformation (bytes.rest(), (int) bytes.remaining());
    }
    else
    {
        filter.setStateInformation (bytes.rest(), (int) bytes.remaining());
    }
    instrument.settle();

    instrument.requirePlaysAndKeepsItsProgram();
    return 0;
}
