#include "VekDialogs.h"

namespace
{
    void setUp (juce::DialogWindow::LaunchOptions& options, const juce::String& title, juce::Component* centreAround)
    {
        options.dialogTitle = title;
        options.componentToCentreAround = centreAround;
        options.escapeKeyTriggersCloseButton = true;
        options.useNativeTitleBar = true;
        options.resizable = false;
    }

    juce::DialogWindow* launch (juce::DialogWindow::LaunchOptions& options, std::function<void()> onClose)
    {
        auto* window = options.create();
        window->enterModalState (true, juce::ModalCallbackFunction::create ([onClose = std::move (onClose)] (int)
        {
            if (onClose)
                onClose();
        }), true);
        return window;
    }
}

juce::DialogWindow* vekShowDialogAsync (const juce::String& title, juce::Component& content, juce::Colour background,
                                         juce::Component* centreAround, std::function<void()> onClose)
{
    juce::DialogWindow::LaunchOptions options;
    setUp (options, title, centreAround);
    options.content.setNonOwned (&content);
    options.dialogBackgroundColour = background;
    return launch (options, std::move (onClose));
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
    juce::DialogWindow::LaunchOptions options;
    setUp (options, title, centreAround);
    options.content.setOwned (content.release());
    return launch (options, std::move (onClose));
}

juce::AlertWindow* vekAskForTextAsync (const juce::String& title, const juce::String& message, const juce::String& initialText,
                                       juce::Component* associated, std::function<void (bool, juce::String)> done,
                                       const VekTextQuestion& look)
{
    if (auto& answer = vekDialogAnswers().askForText)
    {
        const auto [ok, text] = answer (title, initialText);
        if (done)
            done (ok, text);
        return nullptr;
    }

    auto* window = new juce::AlertWindow (title, message, look.icon, associated);
    window->addTextEditor (look.fieldName, initialText);
    window->addButton (look.okText, 1, juce::KeyPress (juce::KeyPress::returnKey));
    window->addButton (look.cancelText, 0, juce::KeyPress (juce::KeyPress::escapeKey));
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
    if (auto& answer = vekDialogAnswers().chooseFile)
    {
        const auto file = answer (title, start, saving);
        if (done)
            done (file);
        return;
    }

    auto chooser = std::make_shared<juce::FileChooser> (title, start, patterns);
    const int flags = (saving ? juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::warnAboutOverwriting
                              : juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles);
    // The chooser keeps itself alive through the callback that holds it.
    chooser->launchAsync (flags, [chooser, done = std::move (done)] (const juce::FileChooser& c)
    {
        if (done)
            done (c.getResult());
    });
}

VekDialogAnswers& vekDialogAnswers()
{
    static VekDialogAnswers answers; // message thread only
    return answers;
}
