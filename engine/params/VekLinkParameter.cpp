/*
 * Stands in for an inner parameter held atomically. It listens to that parameter and re-sends the
 * parameter's messages as its own. setInner swaps in another parameter under both parameters'
 * locks and moves the sink registration to it.
 */
#include "VekLinkParameter.h"
#include "VekParameterSet.h"

VekLinkParameter::VekLinkParameter (VekLinkParameterSet* set, VekParameter* p) : parameterSet (set), inner (p)
{
    p->addMessageSink (this);
}

VekLinkParameter::~VekLinkParameter()
{
    target()->removeMessageSink (this);
}

VekParameterSet* VekLinkParameter::getParameterSet() const { return parameterSet; }

void VekLinkParameter::setHasMouseWheelFocus (bool focus)
{
    if (focus == hasMouseWheelFocus)
        return;
    hasMouseWheelFocus = focus;
    // Sent only when the focus actually changes.
    sendMessage (asSource(), VekMessage::buildContext (FromParameter, MouseWheelFocusChanged));
}

void VekLinkParameter::messageSinkCallback (void* source, int context, int timeStamp)
{
    sendMessage (source == target()->asSource() ? asSource() : source, context, timeStamp);
}

void VekLinkParameter::setInner (VekParameter* newInner)
{
    if (newInner == nullptr)
        return;
    auto* oldInner = target();
    // The old lock is taken before the new one; a null newInner was rejected above.
    const juce::ScopedLock oldLock (oldInner->getLock());
    const juce::ScopedLock newLock (newInner->getLock());
    oldInner->removeMessageSink (this);
    inner.store (newInner, std::memory_order_release);
    newInner->addMessageSink (this);
}
