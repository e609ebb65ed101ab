#pragma once
// Dialogs that never run a nested modal loop. In a Linux VST2 host every plug-in instance shares
// the host's event loop: a dialog that waits in a loop of its own (runModalLoop, a synchronous
// file chooser or alert) freezes the host's interface and every other editor until it closes.
// These show the dialog, return at once and call back on the message thread when it closes.

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <memory>

/** Shows content in a dialog window (a VekDialogWindow closed by Escape, not resizable) titled
    title, centred around a component (or the screen); the window owns the content, calls
    onClose when it closes and then deletes itself. */
juce::DialogWindow* vekShowDialogAsync (const juce::String& title, std::unique_ptr<juce::Component> content,
                                         juce::Component* centreAround, std::function<void()> onClose = {});

/** How a text question looks: its icon, the name of its text field, its two buttons. */
struct VekTextQuestion
{
    juce::MessageBoxIconType icon = juce::MessageBoxIconType::NoIcon;
    juce::String fieldName { "text" }, okText { "OK" }, cancelText { "Cancel" };
};

/** The same around content the caller keeps owning (it must outlive the window, or close it
    first); the window has this background. */
juce::DialogWindow* vekShowDialogAsync (const juce::String& title, juce::Component& content, juce::Colour background,
                                         juce::Component* centreAround, std::function<void()> onClose = {});

/** Opens a web address in the desktop's browser. */
void vekOpenUrl (const juce::String& address);

/** Asks for one line of text (OK with Return, Cancel with Escape); done gets whether OK was
    chosen and the text. */
juce::AlertWindow* vekAskForTextAsync (const juce::String& title, const juce::String& message, const juce::String& initialText,
                                       juce::Component* associated, std::function<void (bool, juce::String)> done,
                                       const VekTextQuestion& look = {});

/** Asks for a file to open (saving false) or to save (saving true); done gets the chosen file, or
    a default File when the user cancelled. The chooser lives until it has called back. */
void vekChooseFileAsync (const juce::String& title, const juce::File& start, const juce::String& patterns, bool saving,
                         std::function<void (const juce::File&)> done);

/** Where a test stands in for the person at the dialogs: while a function is set, the matching
    dialog is not shown and the function answers at once (still through the callback). */
struct VekDialogAnswers
{
    /** The chosen file, or a default File for a cancelled chooser; flags are the
        juce::FileBrowserComponent flags the chooser would have been given. */
    std::function<juce::File (const juce::String& title, const juce::File& start, int flags)> chooseFile;
    /** Whether OK was chosen, and the text. */
    std::function<std::pair<bool, juce::String> (const juce::String& title, const juce::String& initialText)> askForText;
    /** Receives the addresses that would open in the browser. */
    std::function<void (const juce::String& address)> openUrl;
};
VekDialogAnswers& vekDialogAnswers();
