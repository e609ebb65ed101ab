// Bank (.fxb) and program (.fxp) files as a user loads them: first the chunk readers on their
// own, then the same bytes from a file through the processor. Input: one selector byte (bit 0
// set: .fxp, clear: .fxb), then the file.
#include "FuzzInstrument.h"
#include "base/VekConversion.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& instrument = FuzzInstrument::get();
    FuzzBytes bytes (data, size);
    const bool isProgram = (bytes.next() & 1) != 0;

    juce::MemoryBlock chunk;
    int fxId = 0, fxVersion = 0;
    const bool read = isProgram ? VekConversion::getChunkFromFxp (bytes.rest(), bytes.remaining(), chunk, fxId, fxVersion)
                                : VekConversion::getChunkFromFxb (bytes.rest(), bytes.remaining(), chunk, fxId, fxVersion);
    fuzzRequire (chunk.getSize() <= bytes.remaining(), "a chunk is never larger than its file");
    fuzzRequire (read || chunk.getSize() == 0, "a refused file gives no chunk");

    static const juce::File file = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                       .getNonexistentChildFile ("harmovia-fuzz-" + juce::String (juce::Random::getSystemRandom().nextInt64()), ".fx");
    fuzzRequire (file.replaceWithData (bytes.rest(), bytes.remaining()) || bytes.remaining() == 0, "temporary file written");
    auto& filter = instrument.filter();
    const bool loaded = isProgram ? filter.loadProgram (file) : filter.loadProgramBank (file);
    juce::ignoreUnused (loaded);
    instrument.settle();

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 64, 0.8f), 0);
    instrument.runBlock (midi, 64);
    instrument.requireProgramRoundTrip();
    return 0;
}
