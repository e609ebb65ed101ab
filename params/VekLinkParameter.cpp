/*
 * Implements the link's own behaviour. It listens to its inner parameter from construction to
 * destruction, relays the inner's messages as its own, and moves that listening when it is
 * retargeted.
 */
#include "VekLinkParameter.h"
#include "VekParameterSet.h"

VekLinkParameter::VekLinkParameter (VekLinkParameterSet* set, VekParameter* p) : parameterSet (set), inner (p)
{
    inner->addMessageSink (this);
}

VekLinkParameter::~VekLinkParameter()
{
    inner->removeMessageSink (this);
}

VekParameterSet* VekLinkParameter::getParameterSet() const { return parameterSet; }

void VekLinkParameter::setHasMouseWheelFocus (bool focus)
{
    if (focus == hasMouseWheelFocus)
        return;
    hasMouseWheelFocus = focus;
    sendMessage (asSource(), VekMessage::buildContext (FromParameter, MouseWheelFocusChanged));
}

void VekLinkParameter::messageSinkCallback (void* source, int context, int timeStamp)
{
    // A message whose source is the inner parameter is re-sent with the link as its source, so
    // sinks watching the link recognise it; messages from other sources pass through unchanged.
    sendMessage (source == inner->asSource() ? asSource() : source, context, timeStamp);
}

void VekLinkParameter::setInner (VekParameter* newInner)
{
    if (newInner == nullptr)
        return;
    const juce::ScopedLock oldLock (inner->getLock());
    const juce::ScopedLock newLock (newInner->getLock());
    inner->removeMessageSink (this);
    inner = newInner;
    inner->addMessageSink (this);
}
