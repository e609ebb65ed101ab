#pragma once
// A private JACK server on the dummy driver (no sound card needed), under a name of its own so
// that it never meets the user's server. The test process's JACK clients (and JUCE's JACK device)
// find it through JACK_DEFAULT_SERVER. It is stopped when this object goes, and stopped by the
// kernel if the test process dies first.

#include <juce_core/juce_core.h>
#include <sys/types.h>

class DummyJackServer
{
public:
    DummyJackServer();
    ~DummyJackServer();

    /** Waits until a client can connect; false if the server did not come up. */
    bool waitUntilReady (int timeoutMs = 10000);
    juce::String getName() const { return name; }
    /** What the server printed (for failure messages). */
    juce::String getLog() const { return logFile.getFile().loadFileAsString(); }

private:
    juce::String name;
    juce::TemporaryFile logFile { ".log" };
    pid_t pid = -1;
};
