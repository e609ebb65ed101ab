#pragma once
// The editor's asynchronous error boxes, as a test reads them.
#include <juce_gui_basics/juce_gui_basics.h>
#include "TestSupport.h"

/** The open error box's title, after closing it; empty when none is open. */
inline juce::String takeErrorBox()
{
    for (int i = juce::Desktop::getInstance().getNumComponents(); --i >= 0;)
        if (auto* box = dynamic_cast<juce::AlertWindow*> (juce::Desktop::getInstance().getComponent (i)))
        {
            const auto title = box->getName();
            box->exitModalState (0);
            deliverMessages();
            return title;
        }
    return {};
}
