// Generates the built-in synthesizer's sound from its description when the program is built,
// into the 16-bit tables the program embeds and reads at start instead of generating them:
//   make_builtin_sound SOUNDBANK.xml OUT.bin
#include "synth/VekSoundTables.h"
#include <iostream>
#include <thread>

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: make_builtin_sound SOUNDBANK.xml OUT.bin" << std::endl;
        return 2;
    }
    const auto description = juce::parseXML (juce::File (argv[1]));
    if (description == nullptr || ! description->hasTagName ("soundBank")
        || description->getStringAttribute ("type") != "wavetable")
    {
        std::cerr << "make_builtin_sound: not a wavetable sound bank: " << argv[1] << std::endl;
        return 1;
    }
    VekSoundTables::Sounds sounds;
    const std::atomic<int> threads { juce::jlimit (1, 4, (int) std::thread::hardware_concurrency()) };
    VekWavetable::createSoundsOfBank (*description, sounds, nullptr, &threads);
    juce::MemoryBlock tables;
    if (sounds.isEmpty() || ! VekSoundTables::write (sounds, tables))
    {
        std::cerr << "make_builtin_sound: the bank makes no sound that a table keeps" << std::endl;
        return 1;
    }
    const juce::File out (argv[2]);
    return out.replaceWithData (tables.getData(), tables.getSize()) ? 0 : 1;
}
