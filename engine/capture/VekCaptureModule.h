#pragma once
// Always-on capture: every chord the instrument sends out is kept, with its notes, velocities,
// name, start and length. The audio thread records what the MIDI output sent in each block, timed
// on the host's timeline, the own clock's or (with neither running) in real time; the message
// thread turns the records into the progression. The progression is part of the plug-in's state
// (not of a program): a program switch leaves it alone.

#include "modules/VekModule.h"
#include "VekCaptureQueue.h"
#include "VekProgression.h"

class VekMidiOutputModule;
class VekSpaceModule;
class VekTransportModule;

class VekCaptureModule : public VekModule, private juce::Timer
{
public:
    static constexpr int moduleId = 11000;

    explicit VekCaptureModule (VekModuleContainer* container);
    ~VekCaptureModule() override;

    void initialize() override;
    void prepareToPlay (double sampleRate, int blockSize) override;
    /** Audio thread: records what the output sent in this block. Runs after the output module. */
    void processInternal (int numSamples) override;

    /** Any thread but the audio thread: takes in what the audio thread recorded since the last call. */
    void drain();
    /** Any thread but the audio thread: the progression, brought up to date, under its lock. */
    void withProgression (const std::function<void (VekProgression&)>& use);
    /** Records the audio thread dropped because the queue was full (any thread). */
    uint32_t getDroppedRecordCount() const { return queue.getDroppedCount(); }

    juce::XmlElement* getExtendedXml (bool programOnly, int programIndex) override;
    void setFromExtendedXml (const juce::XmlElement* element, bool programOnly, int programIndex, bool notify) override;
    /** Why the last state's capture was refused; empty when it was taken or absent. */
    juce::String getLastRefusal() const { const juce::ScopedLock sl (progressionLock); return lastRefusal; }

private:
    void timerCallback() override { drain(); }
    void drainLocked();
    void push (VekCaptureRecord::Kind kind, int sample, int note, int velocity, int channel, const void* chord = nullptr);
    juce::String nameChord (int root, const void* chord) const;
    juce::String nameNotes (const std::vector<int>& notes) const;

    VekTransportModule* transport() const;
    VekMidiOutputModule* output() const;
    VekSpaceModule* space() const;

    VekTransportModule* transportModule = nullptr;
    VekMidiOutputModule* outputModule = nullptr;
    VekSpaceModule* spaceModule = nullptr;
    VekCaptureQueue queue;
    juce::CriticalSection progressionLock; // never taken by the audio thread
    VekProgression progression;
    juce::String lastRefusal;

    // Audio thread: this block's timeline and where it starts on it.
    double sampleRate = 48000.0;
    VekTimeline blockTimeline = VekTimeline::Free;
    double blockQuarters = 0.0, blockTempo = 120.0, samplesPerQuarter = 24000.0;
    double freeQuarters = 0.0;   // the free timeline, counted at the tempo of each block
    double capturedSamples = 0.0; // real time since the capture began
};
