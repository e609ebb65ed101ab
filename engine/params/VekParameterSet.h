#pragma once
// Parameter sets (a module's global set, its 128 program sets, its signal set), link sets
// that stand for the current program, and the host parameter map.
//
// Threads: sets and the map are filled on the message thread while the module tree is built and
// are fixed afterwards, so lookups by id or host index run on any thread without a lock. A link
// set is repointed at another program by the program switch, which holds the processor's
// callback lock; the audio thread reads through link sets under that same lock.

#include "VekParameter.h"
#include <map>
#include <vector>

class VekParameterSet
{
public:
    explicit VekParameterSet (VekDomainSet* domainSet = nullptr);
    virtual ~VekParameterSet();

    virtual const std::vector<VekParameter*>& getParameters() const { return parameters; }
    virtual const std::vector<VekParameterSet*>& getChildSets() const { return childSets; }
    virtual void addMessageSinkDeep (VekMessageSink* sink);
    virtual void removeMessageSinkDeep (VekMessageSink* sink);
    virtual void refreshParameters();
    virtual juce::XmlElement* getXml() const;
    virtual void setFromXml (const juce::XmlElement* element, bool notify);
    virtual std::wstring getName() const { return name; }
    virtual void setName (const std::wstring& text) { name = text; }
    virtual VekParameter* getParameterByHostId (int hostId) const;
    virtual VekParameter* getParameterById (int id) const;
    virtual std::wstring getPrefix() const { return prefix; }
    virtual void setPrefix (const std::wstring& text);
    virtual std::wstring getSuffix() const { return suffix; }
    virtual void setSuffix (const std::wstring& text);
    virtual void setId (int newId) { id = newId; }
    virtual int getId() const { return id; }
    virtual VekParameterSet* getChildSetById (int childId) const;
    virtual void initializeIdToIndexMap();

    /** Takes ownership. */
    void addParameter (VekParameter* parameter) { parameters.push_back (parameter); }
    void addChildSet (VekParameterSet* set) { childSets.push_back (set); }

protected:
    std::vector<VekParameter*> parameters;
    std::vector<VekParameterSet*> childSets;
    std::vector<VekParameter*> idMap;
    std::wstring name, prefix, suffix;
    int id = 0;

    JUCE_DECLARE_NON_COPYABLE (VekParameterSet)
};

class VekLinkParameterSet : public VekParameterSet
{
public:
    explicit VekLinkParameterSet (VekParameterSet* target);

    std::wstring getName() const override { return name; }
    /** Points link n at parameter n of the new target, recursively for child sets. */
    virtual void updateLinks (VekParameterSet* target);
};

class VekParameterMap
{
public:
    virtual ~VekParameterMap() = default;

    virtual VekParameter* getParameter (int hostId) const;
    virtual int getHostParameterCount() const { return hostParameterCount; }
    virtual int getParameterCount() const { return (int) parameters.size(); }
    virtual void addParameterSet (VekParameterSet* set);

private:
    std::map<int, VekParameter*> parameters;
    int hostParameterCount = 0;
};
