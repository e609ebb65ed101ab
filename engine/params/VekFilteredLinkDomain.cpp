/*
 * Wraps a source domain. When valueFilter is nonzero, it keeps the source values that belong to
 * that set and answers positions, neighbours, lookups, the default and host values from that list.
 * When the filter is zero, each of these calls goes straight to the source. The wrapper listens to
 * the source and re-sends its messages with itself as sender. setValueFilter rebuilds the list on
 * the message thread under the source's lock and then announces DomainValuesChanged.
 */
#include "VekFilteredLinkDomain.h"
#include "VekRealDomain.h"

VekFilteredLinkDomain::VekFilteredLinkDomain (VekDomain* s) : source (s)
{
    // The destructor unregisters from the source, so the source must still exist when this domain
    // is destroyed.
    source->addMessageSink (this);
}

VekFilteredLinkDomain::~VekFilteredLinkDomain()
{
    source->removeMessageSink (this);
}

const std::vector<VekValue*>& VekFilteredLinkDomain::getValues() const
{
    // The filtered reference stays whole only while the filter is not reset; read it under
    // getLock.
    return isFiltered() ? filteredValues : source->getValues();
}

int VekFilteredLinkDomain::filteredPosition (VekValue* value) const
{
    auto it = std::find (filteredValues.begin(), filteredValues.end(), value);
    // -1 when the value was filtered out or is not from the source.
    return it == filteredValues.end() ? -1 : (int) (it - filteredValues.begin());
}

VekValue* VekFilteredLinkDomain::getSuccessor (VekValue* value, int k) const
{
    return isFiltered() ? VekRealDomain::successorIn (filteredValues, value, k) : source->getSuccessor (value, k);
}

VekValue* VekFilteredLinkDomain::getPredecessor (VekValue* value, int k) const
{
    // A predecessor is the successor at -k within the filtered list.
    return isFiltered() ? VekRealDomain::successorIn (filteredValues, value, -k) : source->getPredecessor (value, k);
}

VekValue* VekFilteredLinkDomain::getByHostValue (float hostValue) const
{
    if (! isFiltered())
        return source->getByHostValue (hostValue);
    // Scans from the top for the last host value not above the input. With 4 values at 0, 0.25,
    // 0.5 and 0.75, an input of 0.6 gives the third value, and an input below 0 gives null.
    for (size_t i = filteredValues.size(); i-- > 0;)
        if (filteredHostValues[i] <= hostValue)
            return filteredValues[i];
    return nullptr;
}

VekValue* VekFilteredLinkDomain::getByDisplayValue (const std::wstring& text) const
{
    if (! isFiltered())
        return source->getByDisplayValue (text);
    for (auto* v : filteredValues)
        if (v->getDisplayValue() == text)
            return v;
    return nullptr;
}

VekValue* VekFilteredLinkDomain::getByNumericDisplayValue (double number) const
{
    if (! isFiltered())
        return source->getByNumericDisplayValue (number);
    // This is an exact double comparison, so the number must match the stored value bit for bit.
    for (auto* v : filteredValues)
        if (v->getNumericDisplayValue() == number)
            return v;
    return nullptr;
}

VekValue* VekFilteredLinkDomain::getDefault() const
{
    return isFiltered() ? filteredDefault : source->getDefault();
}

int VekFilteredLinkDomain::getValueIndex (VekValue* value, bool useSource) const
{
    // With useSource, the answer is the position in the source list even while filtered.
    if (useSource || ! isFiltered())
        return source->getValueIndex (value, true);
    return filteredPosition (value);
}

float VekFilteredLinkDomain::getHostValue (VekValue* value, bool useSource) const
{
    if (useSource || ! isFiltered())
        return source->getHostValue (value, true);
    const int position = filteredPosition (value);
    // A value outside the filter maps to 0.0, the same host value as the first filtered value.
    return position < 0 ? 0.0f : filteredHostValues[(size_t) position];
}

void VekFilteredLinkDomain::setValueFilter (int filter)
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    {
        const juce::ScopedLock sl (source->getLock());
        valueFilter = filter;
        filteredValues.clear();
        filteredHostValues.clear();
        filteredDefault = nullptr;

        if (filter != 0)
        {
            // Keeps the source's order.
            for (auto* v : source->getValues())
                if (v->isMemberOfSet (filter))
                    filteredValues.push_back (v);

            // The default becomes the first filtered value, not the source's default; it is null
            // when nothing matches.
            if (! filteredValues.empty())
                filteredDefault = filteredValues.front();

            // The step is 1/n. With 5 values the host values are 0, 0.2, 0.4, 0.6 and 0.8, so the
            // top value sits at 1 - 1/n.
            const float step = filteredValues.empty() ? 0.0f : 1.0f / (float) filteredValues.size();
            for (size_t i = 0; i < filteredValues.size(); ++i)
                filteredHostValues.push_back ((float) i * step);
        }
    }
    // Sent after the lock scope closes, and also when filter is 0 and the lists were just cleared.
    sendMessage (this, VekMessage::buildContext (FromDomain, DomainValuesChanged));
}

void VekFilteredLinkDomain::messageSinkCallback (void* from, int context, int timeStamp)
{
    // Messages from the source go out as this domain's own; messages from any other sender pass
    // through unchanged.
    sendMessage (from == source ? (void*) this : from, context, timeStamp);
}
