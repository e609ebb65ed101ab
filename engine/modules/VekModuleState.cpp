// A module's XML form, its state chunks and its program and bank files.
#include "VekModule.h"
#include "base/VekConversion.h"

namespace
{
    // Null when the element is null or has no child with that tag.
    const juce::XmlElement* firstChildNamed (const juce::XmlElement* element, const char* tag)
    {
        return element != nullptr ? element->getChildByName (tag) : nullptr;
    }

    // Valid indices are 0..127; -99999, the default for a missing attribute, fails this check.
    bool isProgramIndex (int index) { return index >= 0 && index < VekModule::numPrograms; }
}

// Builds a "mod" element holding the id, the name and version when set, and an optional "ext"
// wrapper. It then adds either one program or the globals and all programs, and finally a "cm"
// list of every child built the same way. The caller owns the returned element.
juce::XmlElement* VekModule::getXml (bool programOnly, int programIndex)
{
    auto* element = new juce::XmlElement ("mod");
    element->setAttribute ("i", id);
    if (getName().isNotEmpty())
        element->setAttribute ("n", getName());
    if (getVersion().isNotEmpty())
        element->setAttribute ("v", getVersion());

    if (auto* extended = getExtendedXml (programOnly, programIndex))
        element->createNewChildElement ("ext")->addChildElement (extended);

    // Program-only output carries just the requested program, without globals or other programs.
    if (programOnly)
    {
        if (auto* program = getProgramXml (programIndex))
            element->addChildElement (program);
    }
    else
    {
        if (auto* globals = getGlobalsXml())
            element->addChildElement (globals);
        if (auto* programs = getProgramsXml())
            element->addChildElement (programs);
    }

    if (! childModules.empty())
    {
        // Children get the same programOnly and programIndex, so a program save walks the whole
        // tree.
        auto* children = element->createNewChildElement ("cm");
        for (auto* child : childModules)
            children->addChildElement (child->getXml (programOnly, programIndex));
    }
    return element;
}

juce::XmlElement* VekModule::getGlobalsXml()
{
    auto globals = std::make_unique<juce::XmlElement> ("glob");
    if (! globalSet->getParameters().empty())
        globals->addChildElement (globalSet->getXml());
    if (globalProperties->getAllProperties().size() > 0)
        globals->addChildElement (globalProperties->getXml (false));
    // An empty "glob" is discarded by the unique_ptr and null is returned, so getXml leaves it
    // out.
    return globals->getNumChildElements() > 0 ? globals.release() : nullptr;
}

juce::XmlElement* VekModule::getProgramsXml()
{
    auto programs = std::make_unique<juce::XmlElement> ("pgms");
    // Programs whose sets have no parameters are skipped; with none left, null is returned.
    for (int p = 0; p < numPrograms; ++p)
        if (auto* program = getProgramXml (p))
            programs->addChildElement (program);
    return programs->getNumChildElements() > 0 ? programs.release() : nullptr;
}

juce::XmlElement* VekModule::getProgramXml (int programIndex)
{
    // An index out of range, such as 128, or a program set without parameters gives null.
    if (! isProgramIndex (programIndex) || programSets[(size_t) programIndex]->getParameters().empty())
        return nullptr;
    auto* program = new juce::XmlElement ("pgm");
    program->setAttribute ("i", programIndex);
    program->addChildElement (programSets[(size_t) programIndex]->getXml());
    return program;
}

juce::XmlElement* VekModule::getExtendedXml (bool, int) { return nullptr; }
void VekModule::setFromExtendedXml (const juce::XmlElement*, bool, int, bool) {}

// Reads the same children that getXml writes; any child that is missing is simply skipped.
void VekModule::setFromXml (const juce::XmlElement* element, bool programOnly, int programIndex, bool notify)
{
    if (element == nullptr)
        return;

    if (auto* extended = firstChildNamed (element, "ext"))
        setFromExtendedXml (extended, programOnly, programIndex, notify);

    if (programOnly)
    {
        // The given programIndex is used, not the "i" attribute of the stored program, so a
        // program can be loaded into any slot.
        if (auto* program = firstChildNamed (element, "pgm"))
            setProgramFromXml (programIndex, program, notify);
    }
    else
    {
        if (auto* globals = firstChildNamed (element, "glob"))
            setGlobalsFromXml (globals, notify);
        if (auto* programs = firstChildNamed (element, "pgms"))
            setProgramsFromXml (programs, notify);
    }

    // Children are found by their "i" attribute through the container's module map, not by
    // position. An id that no module registered is skipped.
    if (auto* children = firstChildNamed (element, "cm"))
        for (auto* mod : children->getChildWithTagNameIterator ("mod"))
            if (auto* module = container->getModule (mod->getIntAttribute ("i", -99999)))
                module->setFromXml (mod, programOnly, programIndex, notify);
}

void VekModule::setGlobalsFromXml (const juce::XmlElement* element, bool notify)
{
    globalSet->setFromXml (firstChildNamed (element, "ps"), notify);
    globalProperties->setFromXml (firstChildNamed (element, "prs"));
}

void VekModule::setProgramsFromXml (const juce::XmlElement* element, bool notify)
{
    if (element == nullptr)
        return;
    for (auto* program : element->getChildWithTagNameIterator ("pgm"))
        setProgramFromXml (program, notify);
}

void VekModule::setProgramFromXml (const juce::XmlElement* element, bool notify)
{
    // Uses the program's own "i" attribute; a missing one becomes -99999 and is then refused.
    if (element != nullptr)
        setProgramFromXml (element->getIntAttribute ("i", -99999), element, notify);
}

void VekModule::setProgramFromXml (int programIndex, const juce::XmlElement* element, bool notify)
{
    if (isProgramIndex (programIndex))
        programSets[(size_t) programIndex]->setFromXml (firstChildNamed (element, "ps"), notify);
}

std::shared_ptr<juce::XmlElement> VekModule::convertXmlFrom (std::shared_ptr<juce::XmlElement> document, const juce::String& kind)
{
    const auto info = VekConversion::getPluginInfo (document.get());
    const auto theirs = VekConversion::getVersionInfo (info.version);
    // Accepted only when the name and kind match and this module's major version is not below the
    // document's. For example, module major 2 takes a 1.x or 2.x document and refuses a 3.x one.
    const bool accepted = info.name == getName() && versionMajor >= theirs.major && info.kind == kind;
    return accepted ? document : nullptr;
}

void VekModule::getBankData (juce::MemoryBlock& block)
{
    juce::XmlElement document ("fxb");
    // A bank is an "fxb" document wrapping this module's full element; program index 0 reaches
    // only getExtendedXml and the children.
    document.addChildElement (getXml (false, 0));
    VekConversion::copyXmlToBinary (document, block);
}

void VekModule::getProgramData (int programIndex, juce::MemoryBlock& block)
{
    juce::XmlElement document ("fxp");
    document.addChildElement (getXml (true, programIndex));
    VekConversion::copyXmlToBinary (document, block);
}

void VekModule::setBankData (const void* data, int size)
{
    applyBankData (data, size);
}

bool VekModule::applyBankData (const void* data, int size)
{
    return applyBankDocument (VekConversion::getXmlFromBinary (data, size));
}

bool VekModule::applyBankDocument (std::shared_ptr<juce::XmlElement> document)
{
    // Unreadable bytes or a refused document return false before anything is changed.
    if (document == nullptr || (document = convertXmlFrom (document, "fxb")) == nullptr)
        return false;
    applyAcceptedBank (*document);
    return true;
}

void VekModule::applyAcceptedBank (const juce::XmlElement& document)
{
    // The first child of the bank is this module's "mod" element. It is applied without
    // notification, and then domains, links and parameters of the tree are refreshed, in that
    // order.
    setFromXml (document.getFirstChildElement(), false, 0, false);
    refreshDomains();
    refreshLinks();
    refreshParameters();
}

void VekModule::setProgramData (int programIndex, const void* data, int size)
{
    applyProgramData (programIndex, data, size);
}

bool VekModule::applyProgramData (int programIndex, const void* data, int size)
{
    // The index is checked before any bytes are parsed, so an invalid slot leaves everything
    // unchanged.
    if (! isProgramIndex (programIndex))
        return false;
    std::shared_ptr<juce::XmlElement> document = VekConversion::getXmlFromBinary (data, size);
    if (document == nullptr || (document = convertXmlFrom (document, "fxp")) == nullptr)
        return false;
    setFromXml (document->getFirstChildElement(), true, programIndex, false);
    refreshDomains();
    refreshLinks();
    refreshParameters();
    return true;
}

bool VekModule::saveBank (const juce::File& file)
{
    juce::MemoryBlock chunk, bytes;
    getBankData (chunk);
    // The chunk is wrapped with this module's fx id and format version 1.
    VekConversion::copyChunkToFxb (chunk, getFxId(), 1, bytes);
    return file.replaceWithData (bytes.getData(), bytes.getSize());
}

bool VekModule::saveProgram (int programIndex, const juce::File& file)
{
    juce::MemoryBlock chunk, bytes;
    getProgramData (programIndex, chunk);
    VekConversion::copyChunkToFxp (chunk, getFxId(), 1, getProgramName (programIndex), bytes);
    return file.replaceWithData (bytes.getData(), bytes.getSize());
}

bool VekModule::loadBank (const juce::File& file)
{
    juce::MemoryBlock bytes, chunk;
    if (! file.loadFileAsData (bytes))
        return false;
    int fxId = 0, fxVersion = 0;
    // A file that holds no bank, or a bank the tree refuses, is a failed load (the bank stays).
    return VekConversion::getChunkFromFxb (bytes.getData(), bytes.getSize(), chunk, fxId, fxVersion) && chunk.getSize() > 0
        && applyBankData (chunk.getData(), (int) chunk.getSize());
}

bool VekModule::loadProgram (int programIndex, const juce::File& file)
{
    juce::MemoryBlock bytes, chunk;
    if (! file.loadFileAsData (bytes))
        return false;
    int fxId = 0, fxVersion = 0;
    // As with banks, an empty or refused program chunk fails the load and leaves the program as it
    // was.
    return VekConversion::getChunkFromFxp (bytes.getData(), bytes.getSize(), chunk, fxId, fxVersion) && chunk.getSize() > 0
        && applyProgramData (programIndex, chunk.getData(), (int) chunk.getSize());
}
