/*
 * Implements the shared value-list domain. Constructors fill the list, and numberValues gives each
 * value its position as id and index plus an evenly spaced host value. Lookups scan the list
 * linearly. Device lists are rebuilt under the domain lock with the old values retired rather than
 * deleted. A DomainValuesChanged message follows once the lock is released.
 */
#include "VekRealDomain.h"
#include "base/VekUtilities.h"
#include <cmath>

VekRealDomain::VekRealDomain (VekDomainSet* set) : domainSet (set) {}

VekRealDomain::~VekRealDomain()
{
    clearValues();
    clearCommands();
}

void VekRealDomain::initializeHostValues (float start, float step)
{
    for (size_t i = 0; i < values.size(); ++i)
        values[i]->setHostValue (start + (float) i * step);
}

// With 4 values the host values are 0, 0.25, 0.5 and 0.75; an empty list is skipped, which avoids
// dividing by zero.
void VekRealDomain::initializeHostValues()
{
    if (! values.empty())
        initializeHostValues (0.0f, 1.0f / (float) values.size());
}

void VekRealDomain::initializePlugValues()
{
    for (size_t i = 0; i < values.size(); ++i)
        values[i]->setPlugValue ((double) i);
}

void VekRealDomain::initializeIndexes()
{
    for (size_t i = 0; i < values.size(); ++i)
        values[i]->setIndex ((int) i);
}

void VekRealDomain::initializeIds()
{
    for (size_t i = 0; i < values.size(); ++i)
        values[i]->setId ((int) i);
}

void VekRealDomain::addPlainValues (std::initializer_list<ValueTexts> texts)
{
    for (const auto& t : texts)
        addValue (new VekValue (this, 0, 0.0f, 0.0, t.shortName, t.longName, t.toolTip));
    numberValues();
}

void VekRealDomain::rebuildDeviceValues (const std::vector<ValueTexts>& fixed, const std::vector<std::wstring>& deviceNames, size_t defaultIndex)
{
    {
        const juce::ScopedLock sl (getLock());
        retireValues();
        for (const auto& t : fixed)
            addValue (new VekValue (this, 0, 0.0f, 0.0, t.shortName, t.longName, t.toolTip));
        for (const auto& name : deviceNames)
            addValue (new VekValue (this, 0, 0.0f, 0.0, name, name, name));
        numberValues();
        // The default index is clamped to the last value: 2 fixed entries, 3 devices and
        // defaultIndex 9 select index 4, the last device.
        setDefault (values[juce::jmin (defaultIndex, values.size() - 1)]);
    }
    // Sent once the lock scope has closed, so the message goes out without the domain lock held.
    sendMessage (static_cast<VekDomain*> (this), VekMessage::buildContext (FromDomain, DomainValuesChanged));
}

void VekRealDomain::numberValues()
{
    initializeHostValues();
    initializeIds();
    initializeIndexes();
}

VekValue* VekRealDomain::successorIn (const std::vector<VekValue*>& list, VekValue* value, int k)
{
    if (value == nullptr)
        return nullptr;
    auto it = std::find (list.begin(), list.end(), value);
    if (it == list.end())
        return nullptr;
    // Computed in long long so adding k cannot overflow; with 5 values, the value at position 3
    // and k = 2 the position is 5, out of range, so the result is null.
    const long long position = (long long) (it - list.begin()) + k;
    return position >= 0 && position < (long long) list.size() ? list[(size_t) position] : nullptr;
}

VekValue* VekRealDomain::getSuccessor (VekValue* value, int k) const   { return successorIn (values, value, k); }
VekValue* VekRealDomain::getPredecessor (VekValue* value, int k) const { return successorIn (values, value, -k); }

VekValue* VekRealDomain::getById (int id) const
{
    for (auto* v : values)
        if (v->getId() == id)
            return v;
    return nullptr;
}

// Scans from the end for the last value whose host value is not above the given one, relying on
// the ascending host values numberValues sets: with 4 values, 0.6 finds index 2 (0.5), and
// anything below 0 finds none.
VekValue* VekRealDomain::getByHostValue (float hostValue) const
{
    for (auto it = values.rbegin(); it != values.rend(); ++it)
        if ((*it)->getHostValue() <= hostValue)
            return *it;
    return nullptr;
}

VekValue* VekRealDomain::getByPlugValue (double plugValue) const
{
    for (auto* v : values)
        if (v->getPluginValue() == plugValue)
            return v;
    return nullptr;
}

VekValue* VekRealDomain::getByDisplayValue (const std::wstring& text) const
{
    for (auto* v : values)
        if (v->getDisplayValue() == text)
            return v;
    return nullptr;
}

VekValue* VekRealDomain::getByNumericDisplayValue (double number) const
{
    for (auto* v : values)
        if (v->getNumericDisplayValue() == number)
            return v;
    return nullptr;
}

VekDomainCommand* VekRealDomain::getCommand (VekReason reason) const
{
    for (auto* c : commands)
        if (c->reason == reason)
            return c;
    return nullptr;
}

void VekRealDomain::executeCommand (VekDomainCommand* command)
{
    // A command without a reason sends nothing.
    if (command != nullptr && command->reason != ReasonNone)
        sendMessage (this, VekMessage::buildContext (FromCommand, command->reason));
}

void VekRealDomain::clearValues()
{
    for (auto* v : values)
        delete v;
    values.clear();
    defaultValue = nullptr;
}

// Moves values into retiredValues, whose owning pointers free them only when the domain is
// destroyed.
void VekRealDomain::retireValues()
{
    for (auto* v : values)
        retiredValues.emplace_back (v);
    values.clear();
    defaultValue = nullptr;
}

void VekRealDomain::clearCommands()
{
    for (auto* c : commands)
        delete c;
    commands.clear();
}

juce::XmlElement* VekRealDomain::getXml() const
{
    auto* element = new juce::XmlElement ("dom");
    element->setAttribute ("n", fromWide (getName()));
    for (auto* v : values)
        element->addChildElement (v->getXml());
    return element;
}

void VekRealDomain::setFromXml (const juce::XmlElement* element, bool notify)
{
    if (element == nullptr)
        return;
    auto it = values.begin();
    // Children are matched to values by position, and every child advances the position, so a
    // child that is not "val" skips a value.
    for (auto* child = element->getFirstChildElement(); child != nullptr && it != values.end(); child = child->getNextElement(), ++it)
        if (child->hasTagName ("val"))
            (*it)->setFromXml (child, notify);
}

int VekRealDomain::getValueIndex (VekValue* value, bool) const
{
    // Null or a value of another domain gives -1; the second argument is ignored.
    return value != nullptr && value->getDomain() == this ? value->getIndex() : -1;
}

float VekRealDomain::getHostValue (VekValue* value, bool) const
{
    return value != nullptr && value->getDomain() == this ? value->getHostValue() : 0.0f;
}

VekRangeDomain::VekRangeDomain (VekDomainSet* set, double minimum, double maximum, double step, double defaultPlug)
    : VekRealDomain (set)
{
    // Adding 0.5 before truncation rounds the step count: minimum 0, maximum 1, step 0.25 give 4 +
    // 1 = 5 values 0, 0.25, 0.5, 0.75 and 1.
    const int count = (int) ((maximum - minimum) / step + 0.5) + 1;
    for (int i = 0; i < count; ++i)
    {
        auto* value = new VekValue (this, i, 0.0f, i * step + minimum, L"", L"", L"");
        value->setNumericDisplayValue (value->getPluginValue(), 0, "%1.2f", false);
        addValue (value);
        // The default must match a plug value exactly; if none does, the first value is used.
        if (value->getPluginValue() == defaultPlug)
            setDefault (value);
    }
    if (defaultValue == nullptr && ! values.empty())
        setDefault (values.front());

    name = toWide (juce::String::formatted ("%1.2f..%1.2f", minimum, maximum));
    longName = toWide (juce::String::formatted ("Range %1.2f..%1.2f", minimum, maximum));
    toolTip = toWide (juce::String::formatted ("Range from %1.2f..%1.2f", minimum, maximum));
    // Overwrites the ids given above and sets host values by position; plug values keep what was
    // computed.
    numberValues();
}
