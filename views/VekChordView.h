#pragma once
// The status view refreshes itself when the transport moves or the program changes; the chord
// view on it names the chord played last ("last", left) and the chord the cell under the
// pointer would play ("next", right), each as a root note name and a chord name. While MIDI
// notes pass through and are held, "last" names the chord they form instead.
//
// Threads: message thread. The space module's last chords are written by the audio thread
// with both live-space locks held; the chord view reads them under the same locks.

#include "ui/VekPanel.h"

class VekCell;
class VekChordValue;
class VekModule;
class VekSpaceModule;

class VekStatusView : public VekPanel
{
public:
    VekStatusView (VekEditor* editor, int preferredWidth, int preferredHeight);
    ~VekStatusView() override;

    virtual void refreshPosition (bool) {}
    void handleMessage (void* source, int context, int timeStamp) override;

    VekModule* getTransportModule() const;
    VekModule* getProgramModule() const;

protected:
    /** Subscribes and shows the first state; subclasses call it when their parts exist. */
    void start();
};

class VekChordView : public VekStatusView
{
public:
    explicit VekChordView (VekEditor* editor);
    ~VekChordView() override;

    void refreshPosition (bool force) override;
    void handleMessage (void* source, int context, int timeStamp) override;
    void paintOverChildren (juce::Graphics& g) override;

    VekSpaceModule* getSpaceModule() const;
    const std::wstring& getTouchedNoteName() const { return touchedNoteName; }
    const std::wstring& getTouchedChordName() const { return touchedChordName; }
    const std::wstring& getFocusedNoteName() const { return focusedNoteName; }
    const std::wstring& getFocusedChordName() const { return focusedChordName; }

private:
    std::wstring touchedChordName, focusedChordName, touchedNoteName, focusedNoteName;
    VekChordValue* lastTouchedChord = nullptr;
    VekChordValue* lastFocusedChord = nullptr;
    VekCell* lastTouchedRootCell = nullptr;
    VekCell* lastFocusedRootCell = nullptr;
    juce::Font noteFont { "Liberation Sans", 15.5f, juce::Font::bold };
    juce::Font chordFont { "Liberation Sans", 11.5f, juce::Font::bold };
    juce::Colour touchedColour = juce::Colours::orange.darker (0.1f);
    juce::Colour focusedColour = juce::Colours::whitesmoke.darker (0.1f);
};
