// harmovia-render: harmonise MIDI offline to a MIDI file and a WAV file.
#include "VekRenderer.h"
#include <juce_events/juce_events.h>
#include <cstdio>
#include <unistd.h>

// Exit statuses come from parseArguments and render: -1 from the parser means help was asked for,
// 2 is a usage error and 1 is a failed render.
int main (int argc, char** argv)
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    VekRenderSettings settings;
    juce::String error;
    const int parsed = VekRenderer::parseArguments (args, settings, error);
    if (parsed == -1)
    {
        std::fputs (VekRenderer::getHelpText().toRawUTF8(), stdout);
        return 0;
    }
    if (parsed != 0)
    {
        std::fprintf (stderr, "harmovia-render: %s\nTry 'harmovia-render --help' for more information.\n", error.toRawUTF8());
        return parsed;
    }

    juce::ScopedJuceInitialiser_GUI juce; // the processor announces changes on a message loop
    // The progress bar is drawn only when stderr is a terminal, so that a redirected log does not
    // fill with carriage-return redraws.
    const bool terminal = isatty (fileno (stderr)) != 0;
    auto progress = [terminal] (double done)
    {
        if (! terminal)
            return;
        // For example, done = 0.5 draws 20 '#' and 20 spaces and " 50%"; render passes the share
        // of samples done, which is at most 1.
        const int width = 40, filled = (int) (done * width);
        std::fprintf (stderr, "\r[%s%s] %3d%%", std::string ((size_t) filled, '#').c_str(), std::string ((size_t) (width - filled), ' ').c_str(), (int) (done * 100.0));
        std::fflush (stderr);
    };

    VekRenderer renderer;
    VekRenderResult result;
    if (! renderer.render (settings, result, error, progress))
    {
        // This ends the progress line, so the message starts on a line of its own.
        if (terminal)
            std::fputs ("\n", stderr);
        std::fprintf (stderr, "harmovia-render: %s\n", error.toRawUTF8());
        return 1;
    }
    if (terminal)
        std::fputs ("\n", stderr);
    // The peak is converted to dBFS as 20·log10(peak), so 0.5 gives about -6.0; a zero peak is
    // shown as -200 because log10(0) is minus infinity.
    const auto level = result.soundRendered ? juce::String::formatted ("peak %.1f dBFS", result.peak > 0.0f ? 20.0 * std::log10 (result.peak) : -200.0)
                                            : juce::String ("no sound (no WAV file asked for)");
    std::fprintf (stderr, "harmovia-render: %d blocks, %d notes in, %d chord notes out, %s, %.2f s (%.0fx real time)\n",
                  result.blocks, result.notesIn, result.chordNotesOut, level.toRawUTF8(), result.wallSeconds,
                  result.wallSeconds > 0.0 ? result.renderedSeconds / result.wallSeconds : 0.0);
    return 0;
}
