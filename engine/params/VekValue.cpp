/*
 * One value of a discrete domain, with its labels, host and plug values and set memberships. A
 * value whose short label is empty shows its host value formatted with six decimals, and the
 * length, comparison and copy helpers all follow that rule. Changing a label announces it through
 * the domain, with the domain as source, which is how parameters hear of it. XML stores the
 * position and the short label; reading back restores only the label.
 */
#include "VekValue.h"
#include "VekDomain.h"
#include "base/VekUtilities.h"
#include <cwchar>

double vekLeadingNumber (const std::wstring& text)
{
    wchar_t* end = nullptr;
    // wcstod skips leading spaces and stops at the first character that is not part of a number,
    // e.g. L"12 dB" gives 12; L"dB" consumes nothing and gives 0.
    const double number = std::wcstod (text.c_str(), &end);
    return end == text.c_str() ? 0.0 : number;
}

VekValue::VekValue (VekDomain* d, int i, float host, double plug,
                    const std::wstring& display, const std::wstring& longDisplay,
                    const std::wstring& tip, const std::vector<int>* sets, int defines)
    : id (i), hostValue (host), plugValue (plug), displayValue (display), longDisplayValue (longDisplay),
      toolTip (tip), domain (d), definesSet (defines)
{
    // A null list means the value belongs to no set.
    if (sets != nullptr)
        memberOfSets = *sets;
}

int VekValue::getId() const { return id; }
VekDomain* VekValue::getDomain() const { return domain; }

std::wstring VekValue::getDisplayValue() const
{
    if (! displayValue.empty())
        return displayValue;
    wchar_t buffer[64];
    // E.g. a host value of 0.5 shows as 0.500000.
    std::swprintf (buffer, 64, L"%f", (double) hostValue);
    return buffer;
}

void VekValue::copyDisplayValueTo (std::wstring& out) const
{
    if (! displayValue.empty())
    {
        // assign reuses the string's capacity when the label fits, which is what lets the
        // parameter copy labels on the audio thread.
        out.assign (displayValue);
        return;
    }
    wchar_t buffer[64];
    std::swprintf (buffer, 64, L"%f", (double) hostValue);
    out.assign (buffer);
}

size_t VekValue::getDisplayValueLength() const
{
    if (! displayValue.empty())
        return displayValue.size();
    wchar_t buffer[64];
    const int length = std::swprintf (buffer, 64, L"%f", (double) hostValue);
    // swprintf returns a negative count on failure, reported here as length 0.
    return length > 0 ? (size_t) length : 0;
}

bool VekValue::hasDisplayValue (const std::wstring& text) const
{
    return displayValue.empty() ? getDisplayValue() == text : displayValue == text;
}

double VekValue::getNumericDisplayValue() const { return vekLeadingNumber (getDisplayValue()); }

std::wstring VekValue::getLongDisplayValue() const
{
    return longDisplayValue.empty() ? getDisplayValue() : longDisplayValue;
}

std::wstring VekValue::getToolTip() const { return toolTip; }

void VekValue::announce (int context, bool notify)
{
    // Labels still change without notify or without a domain; only the message is skipped.
    if (notify && domain != nullptr)
        domain->sendMessage (domain, context);
}

void VekValue::setDisplayValue (const std::wstring& text, int context, bool notify)
{
    displayValue = text;
    announce (context, notify);
}

void VekValue::setLongDisplayValue (const std::wstring& text, int context, bool notify)
{
    longDisplayValue = text;
    announce (context, notify);
}

void VekValue::setNumericDisplayValue (double number, int context, const char* format, bool notify)
{
    char buffer[128];
    // The format must take one double; output longer than 127 characters is cut off.
    std::snprintf (buffer, sizeof (buffer), format, number);
    setDisplayValue (toWide (std::string (buffer)), context, notify);
}

void VekValue::setToolTip (const std::wstring& text) { toolTip = text; }
double VekValue::getPluginValue() const { return plugValue; }
void VekValue::setPlugValue (double value) { plugValue = value; }

juce::XmlElement* VekValue::getXml() const
{
    auto* element = new juce::XmlElement ("val");
    // The position is saved, not the id.
    element->setAttribute ("i", index);
    element->setAttribute ("n", fromWide (getDisplayValue()));
    return element;
}

void VekValue::setFromXml (const juce::XmlElement* element, bool notify)
{
    if (element == nullptr || ! element->hasTagName ("val"))
        return;
    // The context carries DomainDisplayValuesChanged, so a parameter forwards the message without
    // choosing a value again.
    setDisplayValue (toWide (element->getStringAttribute ("n")), VekMessage::buildContext (FromNone, DomainDisplayValuesChanged), notify);
}

bool VekValue::isMemberOfSet (int set) const
{
    return std::find (memberOfSets.begin(), memberOfSets.end(), set) != memberOfSets.end();
}

int VekValue::getDefinesSet() const { return definesSet; }
int VekValue::getIndex() const { return index; }
void VekValue::setIndex (int i) { index = i; }
float VekValue::getHostValue() const { return hostValue; }
void VekValue::setHostValue (float v) { hostValue = v; }
void VekValue::setId (int i) { id = i; }
