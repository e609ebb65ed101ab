#pragma once
// The program's dialog window: always with the desktop's native title bar, closed by its close
// button (and Escape, when asked) by hiding itself, which ends its modal state.
//
// A dialog never runs a nested modal loop: in a Linux VST2 host every plug-in instance shares the
// host's event loop, and a loop of its own would freeze the host's interface until it closed.
// showModalDialogAsync shows the window modally, returns at once and calls back when it closes.
//
// Threads: message thread only.

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

class VekDialogWindow : public juce::DialogWindow
{
public:
    /** scale: that of the window it belongs to (a host may scale plug-in windows). */
    VekDialogWindow (const juce::String& title, juce::Colour background, bool escapeKeyCloses, bool resizable,
                     float scale = 1.0f);

    void closeButtonPressed() override { setVisible (false); }

    /** Shows content in a modal dialog centred around a component (or the screen) and returns at
        once. With ownsContent the window deletes the content; otherwise the content must outlive
        the window (or close it first). The window deletes itself when closed; onClose then runs
        with the modal result, just before the window (and owned content) go. A window deleted by
        someone else also calls onClose, later, on the message loop: onClose must not count on
        whoever opened the dialog still being there. */
    static VekDialogWindow* showModalDialogAsync (const juce::String& title, juce::Component* content, bool ownsContent,
                                                  juce::Component* centreAround, juce::Colour background,
                                                  bool escapeKeyCloses, bool resizable, bool cornerResizer,
                                                  std::function<void (int)> onClose = {});

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VekDialogWindow)
};
