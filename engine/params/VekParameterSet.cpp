/*
 * Implements a tree of parameter sets that own their parameters and child sets, the link sets that
 * mirror such a tree, and the flat host map. Recursive operations visit a set's own parameters
 * first, then each child set in order. Restoring matches parameters by id through idMap and child
 * sets by position. Link sets copy a target tree's shape once and are later re-pointed by
 * position.
 */
#include "VekParameterSet.h"
#include "VekLinkParameter.h"
#include "base/VekUtilities.h"

VekParameterSet::VekParameterSet (VekDomainSet*) {}

VekParameterSet::~VekParameterSet()
{
    // Child sets are deleted before parameters, each list from last added to first.
    for (auto it = childSets.rbegin(); it != childSets.rend(); ++it)
        delete *it;
    for (auto it = parameters.rbegin(); it != parameters.rend(); ++it)
        delete *it;
}

void VekParameterSet::addMessageSinkDeep (VekMessageSink* sink)
{
    for (auto* p : parameters)
        p->addMessageSink (sink);
    for (auto* c : childSets)
        c->addMessageSinkDeep (sink);
}

void VekParameterSet::removeMessageSinkDeep (VekMessageSink* sink)
{
    for (auto* p : parameters)
        p->removeMessageSink (sink);
    for (auto* c : childSets)
        c->removeMessageSinkDeep (sink);
}

void VekParameterSet::refreshParameters()
{
    for (auto* p : parameters)
        p->refresh();
    for (auto* c : childSets)
        c->refreshParameters();
}

juce::XmlElement* VekParameterSet::getXml() const
{
    auto* element = new juce::XmlElement ("ps");
    // Id 0 is not written; on restore a missing id leaves the set's current id in place.
    if (id != 0)
        element->setAttribute ("i", id);
    for (auto* p : parameters)
        element->addChildElement (p->getXml());
    if (! childSets.empty())
    {
        auto* children = element->createNewChildElement ("cs");
        for (auto* c : childSets)
            children->addChildElement (c->getXml());
    }
    return element;
}

void VekParameterSet::setFromXml (const juce::XmlElement* element, bool notify)
{
    if (element == nullptr)
        return;
    // Sentinel for a missing attribute: a "pv" without an id finds no parameter, because
    // getParameterById refuses negatives, and is only logged.
    const int absent = -9999999;
    const int newId = element->getIntAttribute ("i", absent);
    if (newId != absent)
        setId (newId);

    for (auto* child : element->getChildIterator())
    {
        if (child->hasTagName ("pv"))
        {
            const int parameterId = child->getIntAttribute ("i", absent);
            if (auto* p = getParameterById (parameterId))
                p->setFromXml (child, false, notify);
            else
                juce::Logger::outputDebugString (juce::String::formatted ("unknown parameter id=%d", parameterId));
        }
        else if (child->hasTagName ("cs"))
        {
            // Child sets are restored by position, not by id: surplus "ps" elements are ignored,
            // and child sets past the last element keep their values.
            size_t n = 0;
            for (auto* ps : child->getChildWithTagNameIterator ("ps"))
                if (n < childSets.size())
                    childSets[n++]->setFromXml (ps, notify);
        }
    }
}

// Depth first, a set's own parameters before its children; the first match wins.
VekParameter* VekParameterSet::getParameterByHostId (int hostId) const
{
    for (auto* p : parameters)
        if (p->getHostId() == hostId)
            return p;
    for (auto* c : childSets)
        if (auto* p = c->getParameterByHostId (hostId))
            return p;
    return nullptr;
}

VekParameter* VekParameterSet::getParameterById (int parameterId) const
{
    return parameterId >= 0 && parameterId < (int) idMap.size() ? idMap[(size_t) parameterId] : nullptr;
}

void VekParameterSet::setPrefix (const std::wstring& text)
{
    // An empty text is ignored, so a prefix cannot be cleared this way; a non-empty one overwrites
    // the prefix of every parameter in the tree.
    if (text.empty())
        return;
    prefix = text;
    for (auto* p : parameters)
        p->setPrefix (text);
    for (auto* c : childSets)
        c->setPrefix (text);
}

void VekParameterSet::setSuffix (const std::wstring& text)
{
    if (text.empty())
        return;
    suffix = text;
    for (auto* p : parameters)
        p->setSuffix (text);
    for (auto* c : childSets)
        c->setSuffix (text);
}

VekParameterSet* VekParameterSet::getChildSetById (int childId) const
{
    for (auto* c : childSets)
        if (c->getId() == childId)
            return c;
    return nullptr;
}

// Dense table of this set's own parameters indexed by id: ids 0, 3 and 5 give a table of size 6
// with null at 1, 2 and 4. Negative ids are left out, and a later duplicate id replaces the
// earlier one.
void VekParameterSet::initializeIdToIndexMap()
{
    idMap.clear();
    if (parameters.empty())
        return;
    int largest = -1;
    for (auto* p : parameters)
        largest = juce::jmax (largest, p->getId());
    idMap.assign ((size_t) (largest + 1), nullptr);
    for (auto* p : parameters)
        if (p->getId() >= 0)
            idMap[(size_t) p->getId()] = p;
}

// Links forward getId to their targets, so the id map built at the end matches the target's; the
// top-level set's own id is not copied.
VekLinkParameterSet::VekLinkParameterSet (VekParameterSet* target)
{
    for (auto* p : target->getParameters())
        addParameter (new VekLinkParameter (this, p));
    for (auto* c : target->getChildSets())
    {
        auto* child = new VekLinkParameterSet (c);
        child->setId (c->getId());
        addChildSet (child);
    }
    name = target->getName();
    initializeIdToIndexMap();
}

// Pairs links and targets by position; if the trees differ in size, links past the shorter list
// keep their old target.
void VekLinkParameterSet::updateLinks (VekParameterSet* target)
{
    const auto& targets = target->getParameters();
    for (size_t n = 0; n < targets.size() && n < parameters.size(); ++n)
        static_cast<VekLinkParameter*> (parameters[n])->setInner (targets[n]);
    const auto& targetChildren = target->getChildSets();
    for (size_t n = 0; n < targetChildren.size() && n < childSets.size(); ++n)
        static_cast<VekLinkParameterSet*> (childSets[n])->updateLinks (targetChildren[n]);
}

VekParameter* VekParameterMap::getParameter (int hostId) const
{
    auto it = parameters.find (hostId);
    return it == parameters.end() ? nullptr : it->second;
}

void VekParameterMap::addParameterSet (VekParameterSet* set)
{
    if (set == nullptr)
        return;
    for (auto* p : set->getParameters())
    {
        // Counts each added parameter with a non-negative host id; parameters with negative host
        // ids are stored in the map too.
        parameters.emplace (p->getHostId(), p);
        if (p->getHostId() >= 0)
            ++hostParameterCount;
    }
    for (auto* c : set->getChildSets())
        addParameterSet (c);
}
