// What a VST3 or LV2 host hands the processor: the host parameters on those formats' scale (a
// list's values at i/(n-1)), then a state chunk. Input:
//   byte 0      bit 0: LV2 (set) or VST3; bit 1: a program chunk for the current program (set)
//               or a bank chunk
//   bytes 1-11  the eleven host parameters' values (byte / 255)
//   then the chunk.
#include "FuzzInstrument.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    FuzzBytes bytes (data, size);
    const int selector = bytes.next();
    auto& instrument = FuzzInstrument::get ((selector & 1) != 0 ? juce::AudioProcessor::wrapperType_LV2
                                                                 : juce::AudioProcessor::wrapperType_VST3);
    auto& filter = instrument.filter();
    const auto& parameters = filter.getParameters();
    for (int i = 0; i < 11 && i < parameters.size(); ++i)
        parameters[i]->setValue ((float) bytes.next() / 255.0f);
    if ((selector & 2) != 0)
        filter.setCurrentProgramStateInformation (bytes.rest(), (int) bytes.remaining());
    else
        filter.setStateInformation (bytes.rest(), (int) bytes.remaining());
    instrument.settle();

    // The host's view holds together: the value a host reads back chooses the same value again,
    // and its text is the shown one.
    for (auto* parameter : parameters)
    {
        const float value = parameter->getValue();
        fuzzRequire (value >= 0.0f && value <= 1.0f, "a host value on the 0..1 scale");
        fuzzRequire (parameter->getText (value, 64) == parameter->getCurrentValueAsText(), "the text of the host value is the shown text");
        parameter->setValue (value);
        fuzzRequire (parameter->getValue() == value, "a value read back chooses itself");
    }

    instrument.requirePlaysAndKeepsItsProgram();
    return 0;
}
