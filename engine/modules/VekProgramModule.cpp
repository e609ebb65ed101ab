/*
 * Runs the program module: one real parameter with id 0 in the global set, over the program
 * domain, selects the current program, and the display texts of that domain's values are the
 * program names. Index-based calls map a program index to a value of that domain and return null
 * outside 0..size-1. A switch that comes from the host is applied directly by
 * setCurrentProgramValue. Any other change to the parameter's value reaches handleMessage, which
 * switches the module tree and then tells the host its program list changed. Name and XML access
 * hold the parameter's lock.
 */
#include "VekProgramModule.h"
#include "base/VekUtilities.h"

VekProgramModule::VekProgramModule (VekModuleContainer* c) : VekModule (c, moduleId) {}

void VekProgramModule::initialize()
{
    VekModule::initialize();
    container->getModuleMap()->registerModule (this, id);

    // The unique_ptr hands the set over, and only a raw pointer is kept here; it is used for every
    // index lookup below.
    programDomainSet = adoptDomainSet (std::make_unique<VekProgramDomainSet>());
    // getProgramParameter finds this parameter by id 0, so it has to exist before the parameter
    // maps are built and before the program index is set below.
    globalSet->addParameter (new VekRealParameter (globalSet, 0, allocateHostId (false), programDomainSet->getProgramDomain(), false));
    initializeParameterMaps();

    setCurrentProgramIndex (0);
    addToParameterMap (container->getParameterMap());
    addMessageSinkDeep (this, false);
}

VekParameter* VekProgramModule::getProgramParameter() const
{
    // Null before a global set exists; getCurrentProgramIndex, getCurrentProgramValue and the
    // other callers dereference the result unchecked, so they need initialize to have run first.
    return globalSet != nullptr ? globalSet->getParameterById (0) : nullptr;
}

VekValue* VekProgramModule::programValue (int programIndex) const
{
    const auto& values = programDomainSet->getProgramDomain()->getValues();
    // With 4 programs, index 4 or -1 gives null, and callers treat that as nothing to do.
    return programIndex >= 0 && programIndex < (int) values.size() ? values[(size_t) programIndex] : nullptr;
}

int VekProgramModule::getCurrentProgramIndex() const { return getProgramParameter()->getValueIndex(); }
VekValue* VekProgramModule::getCurrentProgramValue() const { return getProgramParameter()->getValue(); }
int VekProgramModule::getNumPrograms() const { return (int) programDomainSet->getProgramDomain()->getValues().size(); }

void VekProgramModule::switchTreeTo (int programIndex)
{
    // When there is a root module, the whole tree switches from the root; without one, only this
    // module switches.
    if (auto* root = container->getRootModule())
        root->setCurrentProgramIndex (programIndex);
    else
        setCurrentProgramIndex (programIndex);
}

void VekProgramModule::setCurrentProgramValue (int programIndex, int context)
{
    auto* value = programValue (programIndex);
    // An out-of-range index leaves the parameter and the tree unchanged.
    if (value == nullptr)
        return;

    const juce::ScopedLock sl (getCallbackLock());
    getProgramParameter()->setValue (value, context, false, true);
    // Only host-originated switches move the tree here; handleMessage ignores FromHost value
    // changes, so each switch is applied once.
    if (VekMessage::getFrom (context) == FromHost)
        switchTreeTo (programIndex);
}

juce::String VekProgramModule::getProgramName (int programIndex)
{
    auto* parameter = getProgramParameter();
    // Held because the host reads names from its own threads; an out-of-range index gives an empty
    // string.
    const juce::ScopedLock sl (parameter->getLock());
    auto* value = programValue (programIndex);
    return value != nullptr ? fromWide (value->getDisplayValue()) : juce::String();
}

void VekProgramModule::changeProgramName (int programIndex, const juce::String& name, VekFrom from)
{
    auto* parameter = getProgramParameter();
    const juce::ScopedLock sl (parameter->getLock());
    // The DomainDisplayValuesChanged reason is the one handleMessage answers with programsChanged
    // when it arrives from the program parameter.
    if (auto* value = programValue (programIndex))
        value->setDisplayValue (toWide (name), VekMessage::buildContext (from, DomainDisplayValuesChanged), true);
}

void VekProgramModule::refreshDomains()
{
    getProgramParameter()->signalDomainDisplayValuesChanged (0);
    VekModule::refreshDomains();
}

juce::XmlElement* VekProgramModule::getExtendedXml (bool programOnly, int programIndex)
{
    const juce::ScopedLock sl (getProgramParameter()->getLock());
    // With programOnly false the whole domain (all programs) is written; otherwise only one value,
    // and null for a bad index.
    if (! programOnly)
        return programDomainSet->getProgramDomain()->getXml();
    auto* value = programValue (programIndex);
    return value != nullptr ? value->getXml() : nullptr;
}

void VekProgramModule::setFromExtendedXml (const juce::XmlElement* element, bool programOnly, int programIndex, bool notify)
{
    // Only the first child is read: it must be "dom" for a full load or "val" for one program, and
    // any other combination is ignored.
    auto* first = element != nullptr ? element->getFirstChildElement() : nullptr;
    if (first == nullptr)
        return;
    const juce::ScopedLock sl (getProgramParameter()->getLock());
    if (! programOnly && first->hasTagName ("dom"))
        programDomainSet->getProgramDomain()->setFromXml (first, notify);
    else if (programOnly && first->hasTagName ("val"))
        if (auto* value = programValue (programIndex))
            value->setFromXml (first, notify);
}

void VekProgramModule::handleMessage (void* source, int context, int timeStamp)
{
    auto* parameter = getProgramParameter();
    // Messages that do not come from the program parameter take the base module's path.
    if (parameter == nullptr || source != parameter->asSource())
    {
        VekModule::handleMessage (source, context, timeStamp);
        return;
    }
    if (VekMessage::getReason (context) == DomainDisplayValuesChanged)
    {
        // A program was renamed: the host's program list shows the new name.
        if (auto* host = container->getHost())
            host->programsChanged();
        return;
    }
    // Other reasons are dropped, and so are host-originated value changes, because
    // setCurrentProgramValue already switched the tree for them.
    if (VekMessage::getReason (context) != ValueChanged || VekMessage::getFrom (context) == FromHost)
        return;

    {
        const juce::ScopedLock sl (getCallbackLock());
        // The braces release the callback lock before the host is notified below.
        switchTreeTo (parameter->getValueIndex());
    }
    if (auto* host = container->getHost())
        host->programsChanged();
}
