#pragma once
// What the help module asks of the help pages on screen. The editor's help panel implements it,
// so the module carries no user-interface code.
//
// Threads: message thread only.

#include <juce_core/juce_core.h>

class VekHelpView
{
public:
    virtual ~VekHelpView() = default;

    virtual void showAboutDialog() = 0;
    virtual void showHelp() = 0;
    /** Opens a page of the product's web site (with the version in its path when asked). */
    virtual void showProductPage (const juce::String& page, bool withVersion) = 0;
    virtual bool getIsExpandable() const = 0;
    virtual void setIsExpandable (bool expandable) = 0;
    /** Shows the pages in a dialog titled "Help" over the editor; returns at once. */
    virtual void showInDialog() = 0;
};
