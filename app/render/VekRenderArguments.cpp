// Command line of harmovia-render.
#include "VekRenderer.h"

juce::String VekRenderer::getHelpText()
{
    // The exit statuses in this text match main: parseArguments yields 2, and a failed render
    // yields 1.
    return "Usage: harmovia-render [OPTION]... (--song TITLE | --midi FILE) [--midi-out FILE] [--wav-out FILE]\n"
           "Harmonise a melody offline with harmovia: every note of the input plays the program's chord,\n"
           "written as a MIDI file of the chords and a WAV file of the built-in synth.\n"
           "\n"
           "Input:\n"
           "  -p, --program NAME|INDEX  factory program by exact name or index (default 0)\n"
           "      --bank FILE           load a bank file (.fxb) first; --program then picks from it\n"
           "      --preset FILE         load a program file (.fxp) into the chosen program\n"
           "  -s, --song TITLE          a built-in song, e.g. \"The Entertainer\"\n"
           "  -m, --midi FILE           a standard MIDI file (format 0 or 1)\n"
           "  -T, --trigger NAME        cell trigger, e.g. \"Midi triggers note\" (default: the program's)\n"
           "\n"
           "Timing:\n"
           "  -b, --bars N              length in bars (default: the input rounded up to whole bars)\n"
           "  -t, --tempo BPM           tempo (default: the file's first tempo, else the bank's)\n"
           "      --time-signature N/D  metre (default: the file's first, else the bank's)\n"
           "  -r, --sample-rate HZ      sample rate (default 48000)\n"
           "  -B, --block-size N        samples per block (default 512)\n"
           "\n"
           "Output (each may be left out):\n"
           "  -o, --midi-out FILE       the chords as a standard MIDI file (format 1)\n"
           "  -w, --wav-out FILE        the synth's sound as a stereo WAV file (24-bit)\n"
           "      --float               write the WAV file as 32-bit float\n"
           "  -h, --help                show this help and exit\n"
           "\n"
           "Exit status: 0 on success, 1 on bad input, 2 on a usage error.\n";
}

int VekRenderer::parseArguments (const juce::StringArray& args, VekRenderSettings& settings, juce::String& error)
{
    // fail records the message and yields 2, which main returns as the exit status.
    auto fail = [&] (const juce::String& message) { error = message; return 2; };
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        // value takes the next argument and advances i, so the loop does not read it again as an
        // option; it returns false when the option is the last argument.
        auto value = [&] (juce::String& out) -> bool
        {
            if (i + 1 >= args.size())
                return false;
            out = args[++i];
            return true;
        };
        juce::String v;
        // Help returns at once, even if later arguments are bad; an error in an earlier argument
        // has already returned.
        if (arg == "-h" || arg == "--help")
            return -1;
        // --float is the only option that takes no value.
        if (arg == "--float")
        {
            settings.floatWav = true;
            continue;
        }
        // Every option that takes a value must be listed here as well as below, or it is rejected
        // as unknown.
        const bool known = arg == "-p" || arg == "--program" || arg == "--bank" || arg == "--preset" || arg == "-s" || arg == "--song"
                        || arg == "-m" || arg == "--midi" || arg == "-T" || arg == "--trigger" || arg == "-b" || arg == "--bars"
                        || arg == "-t" || arg == "--tempo" || arg == "--time-signature" || arg == "-r" || arg == "--sample-rate"
                        || arg == "-B" || arg == "--block-size" || arg == "-o" || arg == "--midi-out" || arg == "-w" || arg == "--wav-out";
        if (! known)
            return fail ("unknown option: " + arg);
        // Whatever comes next becomes the value, even a word starting with '-': "-o -w" makes "-w"
        // the MIDI output file.
        if (! value (v))
            return fail ("option " + arg + " needs a value");

        // Relative paths resolve against the working directory at parse time; when an option is
        // repeated, the last value wins.
        if (arg == "-p" || arg == "--program") settings.program = v;
        else if (arg == "--bank") settings.bankFile = cwd.getChildFile (v);
        else if (arg == "--preset") settings.programFile = cwd.getChildFile (v);
        else if (arg == "-s" || arg == "--song") settings.song = v;
        else if (arg == "-m" || arg == "--midi") settings.midiFile = cwd.getChildFile (v);
        else if (arg == "-T" || arg == "--trigger") settings.cellTrigger = v;
        else if (arg == "-o" || arg == "--midi-out") settings.midiOut = cwd.getChildFile (v);
        else if (arg == "-w" || arg == "--wav-out") settings.wavOut = cwd.getChildFile (v);
        else if (arg == "-b" || arg == "--bars")
        {
            // Only digits pass, so "-3" and "2.5" are rejected; an empty value reads as 0 and is
            // caught by the < 1 test.
            if (! v.containsOnly ("0123456789") || v.getIntValue() < 1)
                return fail ("--bars needs a whole number of at least 1");
            settings.bars = v.getIntValue();
        }
        else if (arg == "-t" || arg == "--tempo")
        {
            // Only the characters are checked here; the range of 20 to 999 BPM is checked by
            // render, so "0" passes here.
            if (! v.containsOnly ("0123456789.") || v.isEmpty())
                return fail ("--tempo needs a number");
            settings.tempo = v.getDoubleValue();
        }
        else if (arg == "--time-signature")
        {
            // For "6/8", n is "6" and d is "8". The ranges (1 to 99 over 1 to 16) are checked by
            // render, which does not require a power of two.
            const auto n = v.upToFirstOccurrenceOf ("/", false, false), d = v.fromFirstOccurrenceOf ("/", false, false);
            if (! v.contains ("/") || ! n.containsOnly ("0123456789") || ! d.containsOnly ("0123456789") || n.isEmpty() || d.isEmpty())
                return fail ("--time-signature needs the form N/D, e.g. 3/4");
            settings.timeSignature = std::make_pair (n.getIntValue(), d.getIntValue());
        }
        else if (arg == "-r" || arg == "--sample-rate")
        {
            if (! v.containsOnly ("0123456789") || v.getIntValue() < 8000 || v.getIntValue() > 384000)
                return fail ("--sample-rate needs a whole number from 8000 to 384000");
            settings.sampleRate = v.getIntValue();
        }
        else if (arg == "-B" || arg == "--block-size")
        {
            if (! v.containsOnly ("0123456789") || v.getIntValue() < 1 || v.getIntValue() > 65536)
                return fail ("--block-size needs a whole number from 1 to 65536");
            settings.blockSize = v.getIntValue();
        }
    }
    // The two sides are equal when both inputs are missing (true == true) or both are given (false
    // == false); either way it is an error.
    if (settings.song.isEmpty() == (settings.midiFile == juce::File()))
        return fail ("give exactly one input: --song TITLE or --midi FILE");
    // Both outputs are optional; with neither, the render still runs and reports its statistics.
    return 0;
}
