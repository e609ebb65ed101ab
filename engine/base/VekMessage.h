#pragma once
// Messages: every change inside the instrument is announced by posting a VekMessage to the
// JUCE message thread. A sender never calls a receiver directly, so the audio thread and host
// threads can announce changes without running editor or host code.

#include <juce_events/juce_events.h>
#include <cstdint>
#include <set>

enum VekFrom
{
    FromNone = 0,
    FromTransport = 1,
    FromEditor = 2,
    FromHost = 3,
    FromDomain = 4,
    FromParameter = 5,
    FromCommand = 6,
    FromTimer = 7,
    FromSpaceModule = 8
};

enum VekReason
{
    ReasonNone = 0,
    ValueChanged = 1,
    StateChanged = 2,
    GestureChanged = 4,
    DomainDisplayValuesChanged = 5,
    DomainChanged = 6,
    DomainValuesChanged = 7,
    ShowMidiSettings = 10,
    ShowAbout = 11,
    ShowHelp = 12,
    SaveProgram = 13,
    LoadProgram = 14,
    SaveBank = 15,
    LoadBank = 16,
    RenameProgram = 17,
    OpenProductHome = 19,
    OpenManual = 20,
    OpenUpdates = 21,
    SpareHelpCommand = 22,
    TransportStarted = 23,
    TransportRestarted = 24,
    TransportRestartIfPlaying = 25,
    TransportStopped = 26,
    Panic = 28,
    MouseWheelFocusChanged = 29,
    BarChanged = 30,
    BeatChanged = 31,
    PositionRefresh = 33,
    HostProgramChange = 36,
    TransportTick = 37,
    SpaceChanged = 38,
    CellStatesChanged = 39,
    FocusSpaceViewChanged = 41
};

/** One posted notification: what it is about (source), who caused it and why (context), when. */
class VekMessage : public juce::Message
{
public:
    VekMessage (int context, int timeStamp, void* source);

    static int buildContext (VekFrom from, VekReason reason);
    static int getFrom (int context);
    static int getReason (int context);
    /** Messages the audio thread could not post because the ring was full (a stalled message
        thread): dropped rather than allocated, counted for diagnosis. */
    static int64_t getDroppedPostCount();

    int context;
    int timeStamp;
    void* source;
};

/** Marks the calling thread as the audio thread while alive (nests): what it posts never
    allocates, so a full ring drops the message instead of falling back to JUCE's queue. */
class VekAudioThreadScope
{
public:
    VekAudioThreadScope();
    ~VekAudioThreadScope();
    static bool isActive();
    /** Whether the calling thread has ever run a block: a host calling in from such a thread
        (a VST3 host's program change inside process, before the block) is on its audio thread. */
    static bool isAudioThread();

private:
    bool previous;
};

/** Receives messages on the message thread. */
class VekMessageSink
{
public:
    virtual ~VekMessageSink() = default;
    virtual void messageSinkCallback (void* source, int context, int timeStamp) = 0;
};

/** A sorted set of sinks (by pointer value) that posts messages and delivers them on the
    message thread. The lock is never held while a sink runs, so a sink may add, remove or
    delete sinks, including itself, from inside its callback. */
class VekMessageSinkList : public juce::MessageListener
{
public:
    VekMessageSinkList();
    ~VekMessageSinkList() override = default;

    void addMessageSink (VekMessageSink* sink);
    void removeMessageSink (VekMessageSink* sink);
    void removeAllMessageSinks();
    int getNumSinks() const;

    /** Any thread: posts a message if at least one sink is registered; returns at once, and
        allocates nothing while the message queue has room (see VekMessageQueue). */
    void sendMessage (void* source, int context, int timeStamp);
    /** Message thread, or a thread holding it (juce::MessageManager::Lock): calls the sinks from
        the last to the first. */
    void sendSynchronousMessage (void* source, int context, int timeStamp);

    void handleMessage (const juce::Message& message) override;

private:
    juce::CriticalSection lock;
    std::set<VekMessageSink*> sinks;
    // Made here, on the constructing thread, so that posting only ever copies it.
    juce::WeakReference<juce::MessageListener> selfReference { static_cast<juce::MessageListener*> (this) };

    JUCE_DECLARE_NON_COPYABLE (VekMessageSinkList)
};

/** Message thread: delivers every message posted so far and, over `hops` rounds, what their
    sinks post in turn. For message pumps that must see the effects of what came before (the
    offline renderer between its set-up steps, tests); hosts run their own message loop. */
void vekDeliverPostedMessages (int hops = 4);

/** Message thread, or a thread holding it: delivers the messages the engine's own queue holds
    and, over `hops` rounds, what their sinks queue in turn. It never turns the message loop, so
    a plug-in may call it inside a host's call: the host's own messages stay where they are. */
void vekDeliverQueuedMessages (int hops = 4);

/** Something that announces changes: parameters, domains, panels. */
class VekMessageSource
{
public:
    virtual ~VekMessageSource() = default;

    void addMessageSink (VekMessageSink* sink)      { sinkList.addMessageSink (sink); }
    void removeMessageSink (VekMessageSink* sink)   { sinkList.removeMessageSink (sink); }
    void removeAllMessageSinks()                    { sinkList.removeAllMessageSinks(); }
    int getNumMessageSinks() const                  { return sinkList.getNumSinks(); }

    void sendMessage (void* source, int context, int timeStamp) { sinkList.sendMessage (source, context, timeStamp); }
    void sendMessage (void* source, int context)                { sinkList.sendMessage (source, context, 0); }
    void sendSynchronousMessage (void* source, int context, int timeStamp) { sinkList.sendSynchronousMessage (source, context, timeStamp); }

private:
    VekMessageSinkList sinkList;
};
