// The MIDI byte stream a host sends with each block, whatever it holds: running status, stray data
// bytes, truncated messages, system messages, unterminated sysex. Input:
//   byte 0      program (taken when below 128, else the current program stays)
//   bytes 1-10  host values of parameters 1..10 (byte / 255)
//   byte 11     play head: bit 0 reports a position, bit 1 playing, bits 2-7 tempo
//   then blocks: a size byte (1 + 16 * b samples), an event count, and per event a position
//   byte, a length byte and that many raw bytes.
#include "FuzzInstrument.h"

namespace
{
    struct ScriptedPlayHead : juce::AudioPlayHead
    {
        juce::Optional<PositionInfo> getPosition() const override
        {
            if (! reports)
                return {};
            PositionInfo info;
            info.setBpm (bpm);
            info.setTimeSignature (TimeSignature { 3, 4 });
            info.setPpqPosition (ppq);
            info.setIsPlaying (playing);
            return info;
        }
        bool reports = false, playing = false;
        double bpm = 120.0, ppq = 0.0;
    };
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& instrument = FuzzInstrument::get();
    auto& filter = instrument.filter();
    FuzzBytes bytes (data, size);

    const int program = bytes.next();
    if (program < 128 && program != filter.getCurrentProgram())
        filter.setCurrentProgram (program);
    for (int index = 1; index <= 10; ++index)
        filter.setHostParameter (index, bytes.next() / 255.0f);
    instrument.settle();

    static ScriptedPlayHead playHead;
    const int transport = bytes.next();
    playHead.reports = (transport & 1) != 0;
    playHead.playing = (transport & 2) != 0;
    playHead.bpm = 20.0 + (transport >> 2) * 15.0;
    filter.setPlayHead (&playHead);

    juce::MidiBuffer midi;
    for (int block = 0; block < 64 && ! bytes.atEnd(); ++block)
    {
        const int numSamples = 1 + 16 * bytes.next();
        midi.clear();
        const int count = bytes.next() % 17;
        for (int e = 0; e < count && ! bytes.atEnd(); ++e)
        {
            const int position = (bytes.next() * numSamples) / 256;
            const int length = (int) std::min<size_t> (bytes.next() % 32, bytes.remaining());
            if (length > 0)
                midi.addEvent (bytes.rest(), length, position);
            bytes.skip ((size_t) length);
        }
        instrument.runBlock (midi, numSamples);
        playHead.ppq += numSamples / 24000.0;
    }
    filter.setPlayHead (nullptr);
    juce::MidiBuffer panic;
    for (int channel = 1; channel <= 16; ++channel)
        panic.addEvent (juce::MidiMessage::allNotesOff (channel), 0);
    instrument.runBlock (panic, 16);
    instrument.settle();
    return 0;
}
