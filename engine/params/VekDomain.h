#pragma once
// The values a parameter can take. Discrete domains hold VekValue objects; continuous domains
// hold none and only test floats. A domain's lock is the lock of every parameter over it.
//
// Threads: lookups (getBy*, getSuccessor, getValueIndex, getHostValue) run on any thread, the
// audio thread included, and take the lock. The value list itself changes only on the message
// thread (device lists, filtered views, clearValues), under the lock, so a reader holding the
// lock sees a whole list; value objects of fixed domains live as long as the domain.

#include "base/VekMessage.h"
#include "VekValue.h"
#include <vector>

class VekDomainSet;

enum VekControlType
{
    ControlCombo = 0,
    ControlRotary = 1,
    ControlCustom = 2,
    ControlRadio = 3,
    ControlToggle = 4
};

/** A command offered with a domain's values, e.g. "Configure..." under a device list. */
struct VekDomainCommand
{
    VekDomainCommand (VekReason r, const std::wstring& l) : reason (r), label (l) {}
    VekReason reason;
    std::wstring label;
};

class VekDomain : public VekMessageSource
{
public:
    ~VekDomain() override = default;

    virtual VekDomainSet* getDomainSet() const = 0;
    virtual std::wstring getName() const = 0;
    virtual std::wstring getLongName() const = 0;
    virtual std::wstring getToolTip() const = 0;
    /** Any thread, holding getLock() for as long as the list is used. */
    virtual const std::vector<VekValue*>& getValues() const = 0;
    virtual bool getValueIsIndex() const = 0;
    virtual bool getValueIsDisplayValue() const = 0;
    virtual void initializeHostValues (float start, float step) = 0;
    virtual void initializeHostValues() = 0;
    virtual void initializePlugValues() = 0;
    virtual void initializeIndexes() = 0;
    virtual void initializeIds() = 0;
    virtual VekValue* getSuccessor (VekValue* value, int k) const = 0;
    virtual VekValue* getPredecessor (VekValue* value, int k) const = 0;
    virtual VekValue* getById (int id) const = 0;
    virtual VekValue* getByHostValue (float hostValue) const = 0;
    virtual VekValue* getByPlugValue (double plugValue) const = 0;
    virtual VekValue* getByDisplayValue (const std::wstring& text) const = 0;
    virtual VekValue* getByNumericDisplayValue (double number) const = 0;
    virtual VekValue* getDefault() const = 0;
    virtual juce::CriticalSection& getLock() const = 0;
    virtual VekDomainCommand* getCommand (VekReason reason) const = 0;
    virtual void executeCommand (VekDomainCommand* command) = 0;
    virtual int getControlType() const = 0;
    virtual bool isValidFloatValue (float value) const = 0;
    /** Message thread, under the lock. */
    virtual void clearValues() = 0;
    virtual void clearCommands() = 0;
    virtual juce::XmlElement* getXml() const = 0;
    virtual void setFromXml (const juce::XmlElement* element, bool notify) = 0;
    virtual const std::vector<VekDomainCommand*>& getCommands() const = 0;
    /** Position of the value; with useSource true a filtered domain answers for its source. */
    virtual int getValueIndex (VekValue* value, bool useSource) const = 0;
    virtual float getHostValue (VekValue* value, bool useSource) const = 0;
};
