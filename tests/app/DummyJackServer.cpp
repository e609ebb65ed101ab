#include "DummyJackServer.h"
#include "TestMain.h"
#include <jack/jack.h>
#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

DummyJackServer::DummyJackServer() : name ("harmovia-test-" + juce::String (getpid()))
{
    // JUCE's JACK device counts only connected ports as its active channels, and a client sees
    // a connection made in JACK's graph only from the server's next cycle on: while ports are
    // connected one by one the player can offer the instrument a single output for a moment.
    // JUCE asserts that the stereo instrument declines it; the engine plays into whatever
    // channels it gets, so under load this moment is harmless and no failure of ours.
    for (auto line : { 355, 359, 362 })
        tolerateJuceAssertionAt ("juce_AudioProcessor.cpp:" + juce::String (line));
    setenv ("JACK_DEFAULT_SERVER", name.toRawUTF8(), 1);
    setenv ("JACK_NO_AUDIO_RESERVATION", "1", 1);
    const auto log = logFile.getFile().getFullPathName();
    pid = fork();
    if (pid == 0)
    {
        // SIGTERM, not SIGKILL: a killed server leaves its entry in JACK's shared registry, which
        // holds eight, and once eight are stale no server starts on the machine any more.
        prctl (PR_SET_PDEATHSIG, SIGTERM);
        const int out = open (log.toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out >= 0)
        {
            dup2 (out, 1);
            dup2 (out, 2);
        }
        execlp ("jackd", "jackd", "-n", name.toRawUTF8(), "--no-realtime", "-t", "10000", "-d", "dummy", "-r", "48000", "-p", "256", (char*) nullptr);
        _exit (127);
    }
}

DummyJackServer::~DummyJackServer()
{
    if (pid > 0)
    {
        kill (pid, SIGTERM);
        for (int i = 0; i < 50 && waitpid (pid, nullptr, WNOHANG) == 0; ++i)
            usleep (100000);
        if (waitpid (pid, nullptr, WNOHANG) == 0)
        {
            kill (pid, SIGKILL);
            waitpid (pid, nullptr, 0);
        }
    }
    unsetenv ("JACK_DEFAULT_SERVER");
}

bool DummyJackServer::waitUntilReady (int timeoutMs)
{
    for (int waited = 0; pid > 0 && waited < timeoutMs; waited += 100)
    {
        jack_status_t status {};
        if (auto* client = jack_client_open ("harmovia-probe", JackNoStartServer, &status))
        {
            jack_client_close (client);
            return true;
        }
        if (waitpid (pid, nullptr, WNOHANG) != 0)
            return false; // the server ended
        usleep (100000);
    }
    return false;
}
