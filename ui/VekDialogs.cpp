/*
 * Implements the dialogs that never block. Each function first checks the matching
 * VekDialogAnswers hook; when a test has set it, that hook answers through the callback at once
 * and nothing is shown. Otherwise the function opens a VekDialogWindow, a JUCE AlertWindow or a
 * JUCE FileChooser and returns, and the callback gets the result when the dialog closes. The two
 * vekShowDialogAsync overloads differ only in who owns the content and in the background colour.
 */
#include "VekDialogs.h"
#include "VekDialogWindow.h"

namespace
{
    // Adapts a callback without arguments to the window's callback that takes the modal result. An
    // empty onClose becomes a callback that does nothing.
    std::function<void (int)> ignoringResult (std::function<void()> onClose)
    {
        return [onClose = std::move (onClose)] (int)
        {
            if (onClose)
                onClose();
        };
    }
}

juce::DialogWindow* vekShowDialogAsync (const juce::String& title, juce::Component& content, juce::Colour background,
                                         juce::Component* centreAround, std::function<void()> onClose)
{
    // false keeps the content with the caller; the flags that follow make Escape close the window,
    // with no resizing and no corner resizer.
    return VekDialogWindow::showModalDialogAsync (title, &content, false, centreAround, background, true, false, false,
                                                  ignoringResult (std::move (onClose)));
}

void vekOpenUrl (const juce::String& address)
{
    if (auto& answer = vekDialogAnswers().openUrl)
        answer (address);
    else
        juce::URL (address).launchInDefaultBrowser();
}

juce::DialogWindow* vekShowDialogAsync (const juce::String& title, std::unique_ptr<juce::Component> content,
                                         juce::Component* centreAround, std::function<void()> onClose)
{
    // release hands the content to the window, which deletes it with itself; this overload always
    // uses a light grey background.
    return VekDialogWindow::showModalDialogAsync (title, content.release(), true, centreAround, juce::Colours::lightgrey,
                                                  true, false, false, ignoringResult (std::move (onClose)));
}

juce::AlertWindow* vekAskForTextAsync (const juce::String& title, const juce::String& message, const juce::String& initialText,
                                       juce::Component* associated, std::function<void (bool, juce::String)> done,
                                       const VekTextQuestion& look)
{
    if (auto& answer = vekDialogAnswers().askForText)
    {
        // The hook answers synchronously, so done runs before this function returns, and no window
        // exists to return.
        const auto [ok, text] = answer (title, initialText);
        if (done)
            done (ok, text);
        return nullptr;
    }

    auto* window = new juce::AlertWindow (title, message, look.icon, associated);
    window->addTextEditor (look.fieldName, initialText);
    window->addButton (look.okText, 1, juce::KeyPress (juce::KeyPress::returnKey));
    window->addButton (look.cancelText, 0, juce::KeyPress (juce::KeyPress::escapeKey));
    // The callback reads the text through a SafePointer; if the window is already gone, the text
    // is empty.
    juce::Component::SafePointer<juce::AlertWindow> safe (window);
    window->enterModalState (true, juce::ModalCallbackFunction::create ([safe, field = look.fieldName, done = std::move (done)] (int result)
    {
        const auto text = safe != nullptr ? safe->getTextEditorContents (field) : juce::String();
        if (done)
            done (result == 1, text);
    }), true);
    return window;
}

void vekChooseFileAsync (const juce::String& title, const juce::File& start, const juce::String& patterns, bool saving,
                         std::function<void (const juce::File&)> done)
{
    // Without canSelectFiles JUCE's own browser has nothing it may choose (and asserts so).
    using Browser = juce::FileBrowserComponent;
    // Saving gives canSelectFiles, saveMode and warnAboutOverwriting; opening gives canSelectFiles
    // and openMode. The test hook receives these same flags.
    const int flags = Browser::canSelectFiles | (saving ? Browser::saveMode | Browser::warnAboutOverwriting : Browser::openMode);
    if (auto& answer = vekDialogAnswers().chooseFile)
    {
        const auto file = answer (title, start, flags);
        if (done)
            done (file);
        return;
    }

    auto chooser = std::make_shared<juce::FileChooser> (title, start, patterns);
    // The chooser keeps itself alive through the callback that holds it.
    chooser->launchAsync (flags, [chooser, done = std::move (done)] (const juce::FileChooser& c)
    {
        if (done)
            done (c.getResult());
    });
}

VekDialogAnswers& vekDialogAnswers()
{
    // Created on the first call and shared by every caller for the life of the process.
    static VekDialogAnswers answers; // message thread only
    return answers;
}
