/*
 * Keeps debug-logging, MIDI-dump, version-text, integer-list, divisor, rounding, wide-string and
 * drawing helpers as free functions that hold no state except the log's start time. The logging
 * overloads feed juce::Logger::outputDebugString. Results returned by pointer are new heap objects
 * the caller deletes, as the header says.
 */
#include "VekUtilities.h"
#include <cmath>
#include <cstring>
#include <cwchar>

namespace
{
    // The start time lives in a function-local static. -1 marks it unset, so the first vekLog call
    // fixes time zero and every later wide-string log prints milliseconds since that call.
    double& logStartTime()
    {
        static double start = -1.0;
        return start;
    }
}

void vekLog (const wchar_t* message)
{
    auto& start = logStartTime();
    const double now = juce::Time::getMillisecondCounterHiRes();
    if (start < 0.0)
        start = now;

    // swprintf writes at most 1024 wide characters, so a longer message is cut short; a null
    // message prints as empty brackets.
    wchar_t buffer[1024];
    std::swprintf (buffer, 1024, L"vekLog: time=[%0.0lf], msg=[%ls]", now - start, message != nullptr ? message : L"");
    juce::Logger::outputDebugString (juce::String (buffer));
}

void vekLog (const std::wstring& message) { vekLog (message.c_str()); }
// This overload skips the time prefix and passes the text straight through.
void vekLog (const juce::String& message) { juce::Logger::outputDebugString (message); }

void dumpMidiBuffer (juce::MidiBuffer& buffer, int, const wchar_t* label)
{
    vekLog (juce::String::formatted ("---DUMPING MIDIBUFFER----%ls------------------", label != nullptr ? label : L""));
    // "after" is the sample distance from the previous event, and the first event's is measured
    // from 0: events at 10 and 25 print after=10, then after=15.
    int previous = 0;
    for (const auto meta : buffer)
    {
        const auto m = meta.getMessage();
        const int pos = meta.samplePosition;
        const int after = pos - previous;
        previous = pos;
        if (m.isNoteOn())
            vekLog (juce::String::formatted ("NoteOn(n=%d,c=%d,v=%d)  after=%d  pos=%d", m.getNoteNumber(), m.getChannel(), (int) m.getVelocity(), after, pos));
        else if (m.isNoteOff())
            vekLog (juce::String::formatted ("NoteOff(n=%d,c=%d)  after=%d  pos=%d", m.getNoteNumber(), m.getChannel(), after, pos));
        else
            vekLog (juce::String::formatted ("Other  after=%d  pos=%d", after, pos));
    }
    vekLog (juce::String ("---END--------------------------------"));
}

juce::String getRevision() { return "20220726.1"; }

juce::String buildVersionNumber (int major, int minor, const juce::String& revision)
{
    return juce::String (major) + "." + juce::String (minor) + "." + revision;
}

std::vector<int>* newIntVector (int count, const int* values)
{
    auto* result = new std::vector<int>();
    // Copying stops at count or at once when values is null, giving an empty vector the caller
    // still owns.
    for (int i = 0; i < count && values != nullptr; ++i)
        result->push_back (values[i]);
    return result;
}

std::wstring intVectorToString (const std::vector<int>* values)
{
    // Values are space-separated inside brackets: {1,2,3} gives "[1 2 3]", and null or empty gives
    // "[]".
    std::wstring text = L"[";
    if (values != nullptr)
        for (size_t i = 0; i < values->size(); ++i)
            text += (i > 0 ? L" " : L"") + std::to_wstring ((*values)[i]);
    return text + L"]";
}

// A zero divisor answers false instead of evaluating n % 0.
bool isDivisorOf (int d, int n) { return d != 0 && n % d == 0; }

void findCommonDivisors (int a, int b, std::vector<int>& out)
{
    out.clear();
    // Candidates run from 1 to a only, so a of zero or below leaves out empty. For a=12, b=18 the
    // result is 1 2 3 6.
    for (int d = 1; d <= a; ++d)
        if (isDivisorOf (d, a) && isDivisorOf (d, b))
            out.push_back (d);
}

double roundToNextMultiple (double x, double m)
{
    // An exact multiple comes back unchanged. With x=7, m=3 the floor is 2 and the rest 1, giving
    // 9; x=6 returns 6.
    const double below = std::floor (x / m);
    if (x - m * below == 0.0)
        return x;
    return (below + 1.0) * m;
}

void toWide (const char* text, std::wstring& out, size_t n)
{
    // out is sized n and pre-filled with zeros, so copying stops at a NUL byte but out keeps
    // length n. Each byte goes through unsigned char so bytes above 127 do not turn negative.
    out.assign (n, L'\0');
    for (size_t i = 0; i < n && text != nullptr && text[i] != 0; ++i)
        out[i] = (wchar_t) (unsigned char) text[i];
}

void toWide (const char* text, std::wstring& out) { toWide (text, out, text != nullptr ? std::strlen (text) : 0); }

std::wstring toWide (const std::string& text)
{
    std::wstring out;
    toWide (text.c_str(), out, text.size());
    return out;
}

// Decoded here rather than through toWideCharPointer(), which writes its wide copy into the
// text's own (reference-counted, possibly shared) storage: a string several threads hold, as
// those of the factory bank every instance reads, is only ever read.
std::wstring toWide (const juce::String& text)
{
    std::wstring out;
    out.reserve ((size_t) text.getNumBytesAsUTF8()); // at least as many bytes as characters
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        out.push_back ((wchar_t) p.getAndAdvance());
    return out;
}

juce::String fromWide (const std::wstring& text) { return juce::String (text.c_str()); }

void boilerFill (juce::Graphics& g, juce::Colour& colour, int width, int height, bool gradient, bool scanLines)
{
    if (gradient)
    {
        // The gradient runs top to bottom: dark at both edges, the colour near the top, darker
        // shading just below and the colour again in the middle.
        juce::ColourGradient grad (colour.darker (2.0f), 0.0f, 0.0f, colour.darker (2.0f), 0.0f, (float) height, false);
        grad.addColour (0.007, colour);
        grad.addColour (0.07, colour.darker (0.7f));
        grad.addColour (0.5, colour);
        grad.addColour (0.99, colour.darker (2.0f));
        g.setGradientFill (grad);
    }
    else
    {
        g.setColour (colour);
    }
    g.fillRect (0, 0, width, height);

    if (scanLines)
    {
        g.setColour (colour.overlaidWith (juce::Colours::lightblue.withAlpha (0.17f)));
        // Scan lines are one-pixel rows on every third row, starting at the top.
        for (int y = 0; y < height; y += 3)
            g.fillRect (0, y, width, 1);
    }
}

juce::Colour* GetColourRange (float firstHue, float lastHue, float saturation, float brightness, int count)
{
    if (count <= 0)
        return nullptr;
    auto* colours = new juce::Colour[(size_t) count];
    for (int i = 0; i < count; ++i)
    {
        // Hues step from firstHue by the absolute span, so they always rise and the last one stops
        // one step short of lastHue. For 0, 0.5 and count 4 the hues are 0, 0.125, 0.25 and 0.375.
        const float hue = (float) i / (float) count * std::abs (lastHue - firstHue) + firstHue;
        colours[i] = juce::Colour::fromHSV (hue, saturation, brightness, 1.0f);
    }
    return colours;
}
