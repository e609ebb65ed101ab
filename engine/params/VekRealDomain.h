#pragma once
// The base of every concrete domain: an owned list of values, a default, a lock and commands.
// Concrete domains fill the list in their constructor and number it with the initialize...
// operations.

#include "VekDomain.h"
#include <memory>

class VekRealDomain : public VekDomain
{
public:
    explicit VekRealDomain (VekDomainSet* domainSet);
    ~VekRealDomain() override;

    VekDomainSet* getDomainSet() const override { return domainSet; }
    std::wstring getLongName() const override { return getName(); }
    std::wstring getToolTip() const override { return getLongName(); }
    const std::vector<VekValue*>& getValues() const override { return values; }
    bool getValueIsIndex() const override { return true; }
    bool getValueIsDisplayValue() const override { return false; }
    void initializeHostValues (float start, float step) override;
    void initializeHostValues() override;
    void initializePlugValues() override;
    void initializeIndexes() override;
    void initializeIds() override;
    VekValue* getSuccessor (VekValue* value, int k) const override;
    VekValue* getPredecessor (VekValue* value, int k) const override;
    VekValue* getById (int id) const override;
    VekValue* getByHostValue (float hostValue) const override;
    VekValue* getByPlugValue (double plugValue) const override;
    VekValue* getByDisplayValue (const std::wstring& text) const override;
    VekValue* getByNumericDisplayValue (double number) const override;
    VekValue* getDefault() const override { return defaultValue; }
    juce::CriticalSection& getLock() const override { return lock; }
    VekDomainCommand* getCommand (VekReason reason) const override;
    void executeCommand (VekDomainCommand* command) override;
    int getControlType() const override { return ControlCombo; }
    bool isValidFloatValue (float) const override { return true; }
    void clearValues() override;
    void clearCommands() override;
    juce::XmlElement* getXml() const override;
    void setFromXml (const juce::XmlElement* element, bool notify) override;
    const std::vector<VekDomainCommand*>& getCommands() const override { return commands; }
    int getValueIndex (VekValue* value, bool useSource) const override;
    float getHostValue (VekValue* value, bool useSource) const override;

    // Shared list helpers, also used by the filtered link domain over its own list.
    static VekValue* successorIn (const std::vector<VekValue*>& list, VekValue* value, int k);

protected:
    void addValue (VekValue* value) { values.push_back (value); }

    struct ValueTexts
    {
        const wchar_t* shortName;
        const wchar_t* longName;
        const wchar_t* toolTip;
    };
    /** Appends plain values with these texts and numbers the whole list (ids, indexes, host values). */
    void addPlainValues (std::initializer_list<ValueTexts> texts);
    /** Rebuilds a device list under the lock: the fixed entries, then one value per device name
        (named after the device in every text), numbered, with the default at defaultIndex; then
        announces DomainValuesChanged so parameters re-select their value by name. */
    void rebuildDeviceValues (const std::vector<ValueTexts>& fixed, const std::vector<std::wstring>& deviceNames, size_t defaultIndex);
    void setDefault (VekValue* value) { defaultValue = value; }
    void addCommand (VekDomainCommand* command) { commands.push_back (command); }
    /** Numbers a freshly filled list: host values i/n, ids and indexes i. */
    void numberValues();
    /** Empties the list for a rebuild, under the lock. The values stay alive until the domain
        goes: a rebuild may run on a host's thread (restoring a state) while the message thread
        (a combo, the mouse wheel) or the audio thread (a parameter not yet re-selected) still
        holds one. A rebuild holds a few values, and rebuilds come with loads and device
        changes, so what is kept stays small. */
    void retireValues();

    VekDomainSet* domainSet;
    std::vector<VekValue*> values;
    VekValue* defaultValue = nullptr;
    mutable juce::CriticalSection lock;
    std::vector<VekDomainCommand*> commands;
    std::vector<std::unique_ptr<VekValue>> retiredValues;
};

/** A domain of evenly spaced numbers shown with two decimals. */
class VekRangeDomain : public VekRealDomain
{
public:
    VekRangeDomain (VekDomainSet* domainSet, double minimum, double maximum, double step, double defaultValue);

    std::wstring getName() const override { return name; }
    std::wstring getLongName() const override { return longName; }
    std::wstring getToolTip() const override { return toolTip; }
    int getControlType() const override { return ControlRotary; }

protected:
    std::wstring name, longName, toolTip;
};
