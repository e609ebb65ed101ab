#pragma once
// Free-form named properties of a module ("helpCurrentPage", last used file paths), stored
// with the module's globals. Keys starting with "$tmp/" are not saved.

#include <juce_core/juce_core.h>

class VekPropertySet : public juce::PropertySet
{
public:
    VekPropertySet() : juce::PropertySet (false) {}

    /** "prs" with one attribute per key; the caller owns the result. */
    juce::XmlElement* getXml (bool includeTemporary) const;
    void setFromXml (const juce::XmlElement* element);
};
