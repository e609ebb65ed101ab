/*
 * Declares a domain that forwards almost every call to its source and overrides only the calls
 * that depend on order or membership: the value list, neighbours, the host, display and numeric
 * lookups, the default, positions and host values. Lock, XML, commands, ids, plug-value lookups
 * and initialization always go to the source. A filtered view therefore shares its source's lock,
 * and getById or getByPlugValue can return a value that lies outside the filter.
 */
#pragma once
// Shows the subset of another domain whose values belong to one numbered set (e.g. the chords
// a chord filter lets through). The value objects stay the source's; only positions and host
// values are re-numbered over the filtered list.

#include "VekDomain.h"

class VekFilteredLinkDomain : public VekDomain, public VekMessageSink
{
public:
    explicit VekFilteredLinkDomain (VekDomain* source);
    ~VekFilteredLinkDomain() override;

    VekDomainSet* getDomainSet() const override { return source->getDomainSet(); }
    std::wstring getName() const override { return source->getName(); }
    std::wstring getLongName() const override { return source->getLongName(); }
    std::wstring getToolTip() const override { return source->getToolTip(); }
    const std::vector<VekValue*>& getValues() const override;
    bool getValueIsIndex() const override { return source->getValueIsIndex(); }
    bool getValueIsDisplayValue() const override { return source->getValueIsDisplayValue(); }
    // The initialize calls renumber the source's values; the filtered host values are set only by
    // setValueFilter.
    void initializeHostValues (float start, float step) override { source->initializeHostValues (start, step); }
    void initializeHostValues() override { source->initializeHostValues(); }
    void initializePlugValues() override { source->initializePlugValues(); }
    void initializeIndexes() override { source->initializeIndexes(); }
    void initializeIds() override { source->initializeIds(); }
    VekValue* getSuccessor (VekValue* value, int k) const override;
    VekValue* getPredecessor (VekValue* value, int k) const override;
    VekValue* getById (int id) const override { return source->getById (id); }
    VekValue* getByHostValue (float hostValue) const override;
    VekValue* getByPlugValue (double plugValue) const override { return source->getByPlugValue (plugValue); }
    VekValue* getByDisplayValue (const std::wstring& text) const override;
    VekValue* getByNumericDisplayValue (double number) const override;
    VekValue* getDefault() const override;
    // Sharing the source's lock lets setValueFilter and source readers exclude each other with one
    // lock.
    juce::CriticalSection& getLock() const override { return source->getLock(); }
    VekDomainCommand* getCommand (VekReason reason) const override { return source->getCommand (reason); }
    void executeCommand (VekDomainCommand* command) override { source->executeCommand (command); }
    int getControlType() const override { return source->getControlType(); }
    bool isValidFloatValue (float value) const override { return source->isValidFloatValue (value); }
    void clearValues() override { source->clearValues(); }
    void clearCommands() override { source->clearCommands(); }
    juce::XmlElement* getXml() const override { return source->getXml(); }
    void setFromXml (const juce::XmlElement* element, bool notify) override { source->setFromXml (element, notify); }
    const std::vector<VekDomainCommand*>& getCommands() const override { return source->getCommands(); }
    // With useSource true, the answer is the position in the source, whatever the filter.
    int getValueIndex (VekValue* value, bool useSource) const override;
    float getHostValue (VekValue* value, bool useSource) const override;

    virtual void setValueFilter (int filter);
    virtual int getValueFilter() const { return valueFilter; }
    void messageSinkCallback (void* source, int context, int timeStamp) override;
    virtual bool isFiltered() const { return valueFilter != 0; }

    VekDomain* getSourceDomain() const { return source; }

private:
    // Not deleted by this class; the destructor only stops listening to it.
    VekDomain* source;
    // Pointers into the source's values, in source order; empty when unfiltered.
    std::vector<VekValue*> filteredValues;
    // 0 means no filter; any other number is the set tested with isMemberOfSet.
    int valueFilter = 0;
    // The first filtered value, or null when the filter lets nothing through.
    VekValue* filteredDefault = nullptr;
    // Kept parallel to filteredValues: entry i is the host value of filteredValues[i].
    std::vector<float> filteredHostValues;

    int filteredPosition (VekValue* value) const;
};
