#include "VekDialogWindow.h"

namespace
{
    /** A dialog opened over an always-on-top window (some hosts keep plug-in windows on top)
        must stay on top as well, or it opens hidden behind it. */
    bool anyWindowAlwaysOnTop()
    {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = desktop.getNumComponents(); --i >= 0;)
            if (auto* window = desktop.getComponent (i); window->isAlwaysOnTop() && window->isShowing())
                return true;
        return false;
    }
}

VekDialogWindow::VekDialogWindow (const juce::String& title, juce::Colour background, bool escapeKeyCloses, bool resizable,
                                  float scale)
    : juce::DialogWindow (title, background, escapeKeyCloses, true, scale)
{
    setUsingNativeTitleBar (true);
    setResizable (resizable, false);
}

VekDialogWindow* VekDialogWindow::showModalDialogAsync (const juce::String& title, juce::Component* content, bool ownsContent,
                                                        juce::Component* centreAround, juce::Colour background,
                                                        bool escapeKeyCloses, bool resizable, bool cornerResizer,
                                                        std::function<void (int)> onClose)
{
    jassert (content != nullptr);
    const float scale = centreAround != nullptr ? juce::Component::getApproximateScaleFactorForComponent (centreAround) : 1.0f;
    auto* window = new VekDialogWindow (title, background, escapeKeyCloses, resizable, scale);
    if (ownsContent)
        window->setContentOwned (content, true);
    else
        window->setContentNonOwned (content, true);
    window->centreAroundComponent (centreAround, window->getWidth(), window->getHeight());
    window->setResizable (resizable, cornerResizer);
    window->setAlwaysOnTop (anyWindowAlwaysOnTop());
    // Hiding the window ends its modal state; JUCE then runs the callback and deletes the window.
    window->enterModalState (true, juce::ModalCallbackFunction::create ([onClose = std::move (onClose)] (int result)
    {
        if (onClose)
            onClose (result);
    }), true);
    return window;
}
