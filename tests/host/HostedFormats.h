// The built plug-in in each of its formats, loaded the way hosts load it: through JUCE's own
// VST2, VST3 and LV2 hosting. Each format's host keeps the plug-in's state chunk (the bank
// document) in a wrapping of its own; the helpers here take the chunk out and put one in, so
// that a test can move a bank between formats as a musician moving a project would.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <gtest/gtest.h>
#include <functional>

enum class HostedFormat { Vst2, Vst3, Lv2 };

const char* nameOf (HostedFormat format);
inline void PrintTo (HostedFormat format, std::ostream* os) { *os << nameOf (format); }

struct HostedPlugin
{
    explicit HostedPlugin (HostedFormat format);

    HostedFormat format;
    std::unique_ptr<juce::AudioPluginFormat> pluginFormat;
    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::String loadError;
};

/** The plug-in's own state (the bank document) inside what a host of this format saved. */
juce::MemoryBlock chunkOf (HostedFormat format, const juce::MemoryBlock& hostState);

/** What a host of this format would save for this chunk: hostState (saved by the same format)
    with its chunk replaced. */
juce::MemoryBlock withChunk (HostedFormat format, const juce::MemoryBlock& hostState, const juce::MemoryBlock& chunk);

juce::MemoryBlock stateOf (juce::AudioPluginInstance& plugin);

void runMessages (int milliseconds = 1);

/** Runs the message loop until condition() holds: a hosted plug-in delivers its messages on a
    thread of its own in some formats. False if it still does not after deadlineMs, which only
    guards against a hang. */
bool runMessagesUntil (const std::function<bool()>& condition, int deadlineMs = 60000);
