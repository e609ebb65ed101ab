#pragma once
// Small free helpers shared by every subsystem: debug logging, version text, integer lists,
// divisor arithmetic, wide-string conversion and two drawing helpers.

#include <juce_graphics/juce_graphics.h>
#include <juce_audio_basics/juce_audio_basics.h>
#include <string>
#include <vector>

// Logging (debug aid; goes to JUCE's debug output).
void vekLog (const wchar_t* message);
void vekLog (const std::wstring& message);
void vekLog (const juce::String& message);
void dumpMidiBuffer (juce::MidiBuffer& buffer, int numSamples, const wchar_t* label);

// Version.
juce::String getRevision();
juce::String buildVersionNumber (int major, int minor, const juce::String& revision);

// Integer lists; the caller owns and deletes the result.
std::vector<int>* newIntVector (int count, const int* values);
template <typename... Ints>
std::vector<int>* newIntVector (int first, Ints... rest)
{
    static_assert (sizeof... (rest) <= 10, "newIntVector takes one to eleven values");
    return new std::vector<int> { first, static_cast<int> (rest)... };
}
std::wstring intVectorToString (const std::vector<int>* values);

// Arithmetic.
bool isDivisorOf (int d, int n);
void findCommonDivisors (int a, int b, std::vector<int>& out);
double roundToNextMultiple (double x, double m);

// Wide strings. Bytes are copied one to one: only ASCII converts faithfully.
void toWide (const char* text, std::wstring& out, size_t n);
void toWide (const char* text, std::wstring& out);
std::wstring toWide (const std::string& text);
std::wstring toWide (const juce::String& text);
juce::String fromWide (const std::wstring& text);

// Drawing.
void boilerFill (juce::Graphics& g, juce::Colour& colour, int width, int height, bool gradient, bool scanLines);
/** A new array of count colours (the caller deletes it with delete[]). */
juce::Colour* GetColourRange (float firstHue, float lastHue, float saturation, float brightness, int count);
