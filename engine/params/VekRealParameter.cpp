/*
 * A parameter bound to a domain, either discrete or continuous. Discrete, it holds a position in
 * the domain's value list plus that value's label, host value and pointer; continuous, it holds
 * one float. Setters change that state under the lock and signal listeners only after the lock is
 * released. The constructor registers the parameter as a sink of its domain: when the domain's
 * list changes, the parameter picks a value again and forwards the message to its own sinks. XML
 * saves the value by id, by label or as a float, as the domain chooses.
 */
#include "VekParameter.h"
#include "base/VekUtilities.h"
#include <algorithm>
#include <cmath>

int VekParameter::notificationContext (int context, VekReason reason)
{
    // Keeps the caller's origin and swaps in the new reason; a context from FromNone is reported
    // as FromParameter, so listeners always see a sender.
    const int from = VekMessage::getFrom (context);
    return VekMessage::buildContext (from == FromNone ? FromParameter : (VekFrom) from, reason);
}

VekRealParameter::VekRealParameter (VekParameterSet* set, int i, int host, VekDomain* d, bool owns,
                                    const std::wstring& n, const std::wstring& ln, const std::wstring& tip)
    : id (i), domain (d), parameterSet (set), hostId (host), ownsDomain (owns)
{
    // Texts are allocated only when some text is given; the getters fall back to the domain for a
    // missing block or an empty field.
    if (! n.empty() || ! ln.empty() || ! tip.empty())
        texts.reset (new Texts { n, ln, tip, {}, {} });
    // Matched by removeMessageSink in the destructor.
    domain->addMessageSink (this);

    if (auto* def = domain->getDefault())
    {
        if (isDiscrete())
        {
            // A default that is not in the list gives -1, which jmax turns into position 0.
            valueIndex = juce::jmax (0, domain->getValueIndex (def, false));
            floatValue = domain->getHostValue (def, false);
            // Room is made before the first copy, so later copies of any label in the domain reuse
            // it.
            reserveDisplayText();
            def->copyDisplayValueTo (displayText);
            // Kept so reselectAfterDomainChange can tell whether this very object is still listed.
            heldValue = def;
        }
        else
        {
            // A continuous parameter starts from the default's plug value, not its host value.
            floatValue = (float) def->getPluginValue();
        }
    }
}

// A host automates its parameters on the audio thread (VST3, LV2): room for the domain's
// longest label lets a new value's label be kept there without allocating.
void VekRealParameter::reserveDisplayText()
{
    // Only parameters with a host id (zero or more) reserve; the others may allocate when their
    // label changes.
    if (hostId < 0)
        return;
    size_t longest = 0; // a value without a label is shown by its host value: counted in its length
    for (auto* value : domain->getValues())
        if (value != nullptr)
            longest = std::max (longest, value->getDisplayValueLength());
    displayText.reserve (longest);
}

VekRealParameter::~VekRealParameter()
{
    domain->removeMessageSink (this);
    if (ownsDomain)
        delete domain;
}

VekValue* VekRealParameter::valueAt (int index) const
{
    const auto& values = domain->getValues();
    // Any position out of range, including -1, yields the domain's default, which may itself be
    // null.
    return index >= 0 && index < (int) values.size() ? values[(size_t) index] : domain->getDefault();
}

VekValue* VekRealParameter::getValue() const
{
    const juce::ScopedLock sl (getLock());
    // A continuous parameter has no value object: null.
    return isDiscrete() ? valueAt (valueIndex) : nullptr;
}

int VekRealParameter::getValueIndex() const
{
    const juce::ScopedLock sl (getLock());
    // The position is looked up again in the domain rather than read from valueIndex.
    return domain->getValueIndex (getValue(), false);
}

float VekRealParameter::getFloatValue() const
{
    const juce::ScopedLock sl (getLock());
    return floatValue;
}

void VekRealParameter::setValue (VekValue* value, int context, bool force, bool notify)
{
    {
        const juce::ScopedLock sl (getLock());
        // Nothing happens for a continuous parameter, a null value, the same value without force,
        // or a value the domain does not list; none of these notify.
        if (! isDiscrete() || value == nullptr)
            return;
        if (! force && value == getValue())
            return;
        const int position = domain->getValueIndex (value, false);
        if (position < 0)
            return;
        // All four fields change under one lock, so a reader holding the lock never sees a
        // position whose label or host value belongs to another value.
        valueIndex = position;
        // Reuses displayText's reserved room instead of allocating.
        value->copyDisplayValueTo (displayText);
        floatValue = domain->getHostValue (value, false);
        heldValue = value;
    }
    // Signalled outside the lock, so sinks may call back into the parameter.
    if (notify)
        signalValueChanged (context);
}

void VekRealParameter::setValue (float value, int context, bool force, bool notify)
{
    if (isDiscrete())
    {
        VekValue* v = nullptr;
        {
            const juce::ScopedLock sl (getLock());
            // NaN or infinity becomes null, which the discrete setter then ignores.
            v = std::isfinite (value) ? domain->getByHostValue (value) : nullptr;
        }
        setValue (v, context, force, notify);
        return;
    }

    bool accepted = false;
    {
        const juce::ScopedLock sl (getLock());
        // An unchanged value without force returns before validation and sends nothing.
        if (! force && value == floatValue)
            return;
        // A rejected value leaves floatValue as it was; with notify it still sends a message,
        // through signalValidationFailed.
        accepted = std::isfinite (value) && domain->isValidFloatValue (value);
        if (accepted)
            floatValue = value;
    }
    if (notify)
    {
        if (accepted)
            signalValueChanged (context);
        else
            signalValidationFailed (context);
    }
}

VekRealParameter::Texts& VekRealParameter::ownTexts()
{
    // Created empty on first use; the getters treat its empty fields as unset.
    if (texts == nullptr)
        texts = std::make_unique<Texts>();
    return *texts;
}

std::wstring VekRealParameter::getName() const     { return texts == nullptr || texts->name.empty() ? domain->getName() : texts->name; }
std::wstring VekRealParameter::getLongName() const { return texts == nullptr || texts->longName.empty() ? domain->getLongName() : texts->longName; }
std::wstring VekRealParameter::getToolTip() const  { return texts == nullptr || texts->toolTip.empty() ? domain->getToolTip() : texts->toolTip; }
// E.g. a prefix, a name and a suffix joined with nothing between them.
std::wstring VekRealParameter::getHostName() const { return getPrefix() + getName() + getSuffix(); }

void VekRealParameter::setEnabled (bool enabled, bool notify)
{
    // Notifies whenever notify is set, even if the flag did not change.
    isEnabled = enabled;
    if (notify)
        signalStateChanged (0);
}

void VekRealParameter::setHasMouseWheelFocus (bool focus)
{
    // No message when the focus is unchanged.
    if (focus == hasMouseWheelFocus)
        return;
    hasMouseWheelFocus = focus;
    signalMouseWheelFocusChanged (0);
}

void VekRealParameter::setGestureActive (bool active)
{
    {
        const juce::ScopedLock sl (getLock());
        // Compared and stored under the lock; the signal goes out after it is released.
        if (active == gestureActive)
            return;
        gestureActive = active;
    }
    signalGestureChanged (0);
}

void VekRealParameter::refresh()
{
    // force makes the current value go through the setter again: the label is copied afresh and
    // listeners are notified even though nothing changed.
    if (isDiscrete())
        setValue (getValue(), 0, true, true);
    else
        setValue (getFloatValue(), 0, true, true);
}

// The parameter itself is the message source.
void VekRealParameter::signal (int context) { sendMessage (asSource(), context); }
void VekRealParameter::signalValueChanged (int context)     { signal (notificationContext (context, ValueChanged)); }
void VekRealParameter::signalValidationFailed (int context) { signal (notificationContext (context, ValueChanged)); }
// These ignore the given context and always report FromParameter.
void VekRealParameter::signalStateChanged (int)             { signal (VekMessage::buildContext (FromParameter, StateChanged)); }
void VekRealParameter::signalGestureChanged (int)           { signal (VekMessage::buildContext (FromParameter, GestureChanged)); }
void VekRealParameter::signalMouseWheelFocusChanged (int)   { signal (VekMessage::buildContext (FromParameter, MouseWheelFocusChanged)); }

void VekRealParameter::signalDomainChanged (int context)
{
    // Sent with the domain as source, so every sink of the domain, this parameter included, gets
    // it through messageSinkCallback.
    domain->sendMessage (domain, notificationContext (context, DomainChanged));
}

void VekRealParameter::signalDomainDisplayValuesChanged (int context)
{
    domain->sendMessage (domain, notificationContext (context, DomainDisplayValuesChanged));
}

// After the domain's list changed: keep the value held if it is still listed (a short label
// can repeat within a domain), otherwise take the value with the same label, otherwise the default.
void VekRealParameter::reselectAfterDomainChange (int context)
{
    VekValue* choice = nullptr;
    {
        const juce::ScopedLock sl (getLock());
        if (! isDiscrete())
            return;
        // The new list may hold longer labels.
        reserveDisplayText();
        const auto& values = domain->getValues();
        // Both the pointer and its label must match, so a listed value whose label changed is not
        // kept.
        const bool stillListed = heldValue != nullptr
                              && std::find (values.begin(), values.end(), heldValue) != values.end()
                              && heldValue->getDisplayValue() == displayText;
        choice = stillListed ? heldValue : domain->getByDisplayValue (displayText);
        if (choice == nullptr)
            choice = domain->getDefault();
    }
    // force makes listeners hear of the change even when the same value is chosen again.
    setValue (choice, context, true, true);
}

void VekRealParameter::messageSinkCallback (void* source, int context, int timeStamp)
{
    // Messages from any other source are ignored.
    if (source != static_cast<void*> (domain))
        return;
    const int reason = VekMessage::getReason (context);
    if (reason != DomainDisplayValuesChanged && reason != DomainChanged && reason != DomainValuesChanged)
        return;
    // A change of labels only is forwarded without choosing a value again.
    if (reason != DomainDisplayValuesChanged)
        reselectAfterDomainChange (context);
    // Forwarded with the original context and time stamp, so this parameter's sinks learn of
    // domain changes.
    sendMessage (asSource(), context, timeStamp);
}

juce::XmlElement* VekRealParameter::getXml() const
{
    const juce::ScopedLock sl (getLock());
    // The caller owns the new element.
    auto* element = new juce::XmlElement ("pv");
    element->setAttribute ("i", id);
    if (domain->getValueIsIndex())
        element->setAttribute ("v", getValue() != nullptr ? getValue()->getId() : 0);
    else if (domain->getValueIsDisplayValue())
        element->setAttribute ("v", fromWide (displayText));
    else
        element->setAttribute ("v", (double) floatValue);
    return element;
}

void VekRealParameter::setFromXml (const juce::XmlElement* element, bool force, bool notify)
{
    // An element for another parameter is ignored, as is one without i, which reads as -9999.
    if (element == nullptr || element->getIntAttribute ("i", -9999) != id)
        return;

    const int contextFromParameter = 5;
    if (domain->getValueIsIndex())
    {
        VekValue* value = nullptr;
        {
            const juce::ScopedLock sl (getLock());
            // Only the lookup holds the lock; setValue takes it again itself.
            value = domain->getById (element->getIntAttribute ("v", 0));
        }
        if (value != nullptr)
            setValue (value, contextFromParameter, force, notify);
        else
            juce::Logger::outputDebugString (juce::String::formatted ("unknown index value id=%d", element->getIntAttribute ("i")));
    }
    else if (domain->getValueIsDisplayValue())
    {
        const auto text = element->getStringAttribute ("v");
        VekValue* value = nullptr;
        {
            const juce::ScopedLock sl (getLock());
            value = domain->getByDisplayValue (toWide (text));
        }
        if (value != nullptr)
            setValue (value, contextFromParameter, force, notify);
        else
            juce::Logger::outputDebugString ("unknown display value id=" + text);
    }
    else
    {
        // Read as a double and narrowed; the float setter then validates it.
        setValue ((float) element->getDoubleAttribute ("v", 0.0), contextFromParameter, force, notify);
    }
}
