#pragma once
// Holds JUCE's message thread between two messages while an engine is torn down on another
// thread. A host may destroy the processor on a thread of its own while the message thread runs
// (VST3 and LV2 on Linux with no editor open): held, it cannot deliver a queued message or run a
// timer tick into a half-destroyed instance.
//
// Threads: acquire and release on the destroying thread. On the message thread itself, or with
// no message thread answering within a second (no message loop runs), it holds nothing: then
// nothing can run concurrently anyway.

#include <juce_events/juce_events.h>

class VekMessageThreadHold
{
public:
    VekMessageThreadHold() = default;
    /** Releases what acquire took. */
    ~VekMessageThreadHold();

    void acquire();
    bool isHeld() const { return held; }

private:
    juce::MessageManager::Lock lock;
    bool held = false;

    JUCE_DECLARE_NON_COPYABLE (VekMessageThreadHold)
};
