#pragma once
// The processor the host talks to. It owns no musical logic: it builds the module tree,
// forwards audio, program and state calls to the root module, bridges host parameter indexes
// to the parameter map and tells the host about changes made inside (editor, programs).
//
// Threads: host parameter calls may come on any thread and take the parameter's lock;
// host notifications run on the message thread when a parameter's message is delivered;
// reading the state or saving a file runs beside the audio thread (the parameters it reads have
// locks of their own); loading a state or a file suspends processing around the root module's
// work. State and file calls come one at a time, from whatever thread calls them.

#include "modules/VekModule.h"
#include "modules/VekFocusController.h"
#include "base/VekMessageThreadHold.h"
#include <juce_audio_processors/juce_audio_processors.h>
#include <atomic>
#include <mutex>
#include <set>

class VekCachedDrawables;

// The hold is the first base: taken at the start of the destructor, it is released last, after
// everything else of the processor has gone.
class VekFilter : private VekMessageThreadHold,
                  public juce::AudioProcessor, public VekMessageSource, public VekMessageSink, public VekHost
{
public:
    VekFilter();
    ~VekFilter() override;

    virtual void initialize();
    virtual VekModule* createRootModule() { return nullptr; }
    virtual void processBlock (const juce::AudioBuffer<float>& input, juce::AudioBuffer<float>& output, bool flag, juce::MidiBuffer& midi);
    virtual bool saveProgramBank (const juce::File& file);
    virtual bool loadProgramBank (const juce::File& file);
    virtual bool saveProgram (const juce::File& file);
    virtual bool loadProgram (const juce::File& file);
    void messageSinkCallback (void* source, int context, int timeStamp) override;
    virtual VekParameter* getMouseWheelFocus() const { return focusController.getFocusParameter(); }
    /** Any thread: a load of a state or a file is under way. */
    virtual bool getIsSuspended() const { return suspensions.load() > 0; }
    /** Any thread, in pairs: the first begin suspends processing, the last end resumes it, and
        the first block after it starts with a panic of every module (what was held before the
        load is settled, as after a bypass). */
    virtual void beginSuspension();
    virtual void endSuspension();
    virtual VekModuleContainer* getContainer() const { return container; }
    /** Message thread: pictures kept for the processor's life (the help pages, parsed once
        however often the editor is opened). */
    VekCachedDrawables& getCachedDrawables();

    // VekHost: what the engine asks of its host.
    juce::CriticalSection& getAudioCallbackLock() override;
    juce::AudioPlayHead* getHostPlayHead() const override { return getPlayHead(); }
    bool shouldFollowHostTransport() const override;
    void programsChanged() override;

    // juce::AudioProcessor
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int blockSize) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    /** Audio thread. Nothing runs while bypassed, so keys released meanwhile would stay held:
        the first block back starts with a panic of every module. */
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlockBypassed;
    using juce::AudioProcessor::processBlock;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
    bool hasEditor() const override { return true; }
    double getTailLengthSeconds() const override { return 0.0; }
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& name) override;
    void getStateInformation (juce::MemoryBlock& block) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    void getCurrentProgramStateInformation (juce::MemoryBlock& block) override;
    void setCurrentProgramStateInformation (const void* data, int sizeInBytes) override;

    // Host parameter bridge: a host index is a host id of the parameter map.
    int getHostParameterCount() const;
    float getHostParameter (int index) const;
    void setHostParameter (int index, float value);
    juce::String getHostParameterName (int index) const;
    juce::String getHostParameterText (int index) const;
    /** The text of any value of the parameter, not only its current one (automation lanes ask). */
    juce::String getHostParameterTextFor (int index, float hostValue) const;
    float getHostParameterDefault (int index) const;
    int getHostParameterSteps (int index) const;

protected:
    /** Called first by the most derived destructor: the message thread is held before a base
        destructor changes the object's type under a message being delivered to it. */
    void holdTheMessageThreadForTeardown() { VekMessageThreadHold::acquire(); }

    /** Tells the host that the parameter at index has a new normalised value. */
    virtual void notifyHostOfParameter (int index, float value);

private:
    VekParameter* hostParameter (int index) const;
    static BusesProperties busesFor (WrapperType type);
    bool hostStepsEvenly() const;
    float hostValueOf (const VekParameter& p, VekValue* value) const;
    VekValue* valueAtHost (const VekParameter& p, float hostValue) const;
    void exposeHostParameters();
    std::vector<juce::String> hostParameterIdentifiers() const;
    template <typename Work>
    void whileSuspended (Work&& work);
    void rememberWhatTheHostKnows();
    juce::String programListNow();

    VekFocusController focusController;
    std::recursive_mutex stateMutex; // one state or file operation at a time
    std::atomic<int> suspensions { 0 };
    std::atomic<bool> panicBeforeNextBlock { false }; // after a bypass or a suspension
    std::atomic<int> requestedProgram { -1 }; // asked for on the audio thread, not yet switched to
    std::set<int> gesturesOpenAtHost; // host parameter ids; message thread
    // Set at the end of the start-up: the host is told of changes from then on, and only of what
    // differs from what it knows (a VST3 host on Linux gets the plug-in's messages on a thread of
    // the plug-in's own while it is still building its view of the plug-in).
    std::atomic<bool> hostKnowsTheStart { false };
    // What the host was last told or set itself, by host parameter index; any thread.
    std::unique_ptr<std::atomic<float>[]> hostValuesTold;
    int hostValuesToldCount = 0;
    std::mutex toldHostLock;
    juce::String programListTold; // the current program and the names, under toldHostLock
    VekModuleContainer* container = nullptr;
    std::unique_ptr<VekCachedDrawables> cachedDrawables;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VekFilter)
};
