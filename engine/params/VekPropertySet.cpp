/*
 * Writes the properties as attributes of one "prs" element and reads them back.
 */
#include "VekPropertySet.h"

juce::XmlElement* VekPropertySet::getXml (bool includeTemporary) const
{
    auto* element = new juce::XmlElement ("prs");
    const juce::ScopedLock sl (getLock());
    const auto& values = const_cast<VekPropertySet*> (this)->getAllProperties();
    for (int i = 0; i < values.size(); ++i)
    {
        const auto key = values.getAllKeys()[i];
        // Temporary keys are skipped unless asked for, and keys that are not valid XML names are
        // dropped, so neither survives a save.
        if (includeTemporary || ! key.startsWith ("$tmp/"))
            if (juce::XmlElement::isValidXmlName (key))
                element->setAttribute (key, values.getAllValues()[i]);
    }
    return element;
}

void VekPropertySet::setFromXml (const juce::XmlElement* element)
{
    if (element == nullptr)
        return;
    // Sets or overwrites each key found; properties absent from the element stay.
    for (int i = 0; i < element->getNumAttributes(); ++i)
        setValue (element->getAttributeName (i), element->getAttributeValue (i));
}
