#pragma once
// What the engine needs from whatever hosts it: the lock held around every audio callback, the
// host's play head, whether that play head is a transport worth following, and a way to tell
// the host that programs changed. The plug-in's processor implements it; without a host (tools,
// engine tests) the container stands in with a lock of its own and nothing else.
//
// How the process was loaded (as a VST2 plug-in, a standalone application...) is one value for
// the whole process, as it is in JUCE; the plug-in layer sets it before it builds its first
// module tree.

#include <juce_audio_basics/juce_audio_basics.h>

class VekHost
{
public:
    virtual ~VekHost() = default;

    /** Any thread: the lock the host's audio callback holds. */
    virtual juce::CriticalSection& getAudioCallbackLock() = 0;
    /** Audio thread: the host's play head, or null. */
    virtual juce::AudioPlayHead* getHostPlayHead() const = 0;
    /** Audio thread: whether the play head drives the transport (not inside hosts whose play
        head stands still, such as JUCE's own plug-in host). */
    virtual bool shouldFollowHostTransport() const = 0;
    /** Message thread: the current program, the program names or the parameters changed. */
    virtual void programsChanged() = 0;
};

/** How this process runs the instrument. */
enum class VekLoadedAs { Other, Vst, Vst3, AudioUnit, Standalone, Lv2 };

/** Any thread: how the process was loaded (Other until the plug-in layer says). */
VekLoadedAs vekGetLoadedAs();
/** Message thread, before the first module tree is built. */
void vekSetLoadedAs (VekLoadedAs loadedAs);
/** Plug-in formats whose hosts send and take MIDI through the plug-in. */
inline bool vekRunsAsPlugin()
{
    const auto as = vekGetLoadedAs();
    return as == VekLoadedAs::Vst || as == VekLoadedAs::Vst3 || as == VekLoadedAs::Lv2 || as == VekLoadedAs::AudioUnit;
}
