#pragma once
// One value of a discrete domain: id, position, host value (0..1), plug value (what modules
// compute with), short and long display texts, tooltip and the numbered sets it belongs to.

#include <juce_core/juce_core.h>
#include <string>
#include <vector>

class VekDomain;

class VekValue
{
public:
    VekValue (VekDomain* domain, int id, float hostValue, double plugValue,
              const std::wstring& displayValue, const std::wstring& longDisplayValue,
              const std::wstring& toolTip, const std::vector<int>* memberOfSets = nullptr, int definesSet = 0);
    virtual ~VekValue() = default;

    virtual int getId() const;
    virtual VekDomain* getDomain() const;
    /** The short label, or the host value with six decimals when the label is empty. */
    virtual std::wstring getDisplayValue() const;
    /** Whether the short label is this text; compares without copying (for the audio thread). */
    bool hasDisplayValue (const std::wstring& text) const;
    /** Puts the short label into out, reusing out's room: no allocation when it fits. */
    void copyDisplayValueTo (std::wstring& out) const;
    /** The length of getDisplayValue(), without making the text. */
    size_t getDisplayValueLength() const;
    virtual double getNumericDisplayValue() const;
    virtual std::wstring getLongDisplayValue() const;
    virtual std::wstring getToolTip() const;
    virtual void setDisplayValue (const std::wstring& text, int context, bool notify);
    virtual void setLongDisplayValue (const std::wstring& text, int context, bool notify);
    virtual void setNumericDisplayValue (double number, int context, const char* format, bool notify);
    virtual void setToolTip (const std::wstring& text);
    virtual double getPluginValue() const;
    virtual void setPlugValue (double value);
    virtual juce::XmlElement* getXml() const;
    virtual void setFromXml (const juce::XmlElement* element, bool notify);
    virtual bool isMemberOfSet (int set) const;
    virtual int getDefinesSet() const;
    virtual int getIndex() const;
    virtual void setIndex (int index);
    virtual float getHostValue() const;
    virtual void setHostValue (float value);
    virtual void setId (int id);

private:
    int id;
    float hostValue;
    double plugValue;
    std::wstring displayValue, longDisplayValue, toolTip;
    VekDomain* domain;
    std::vector<int> memberOfSets;
    int definesSet;
    int index = 0;

    void announce (int context, bool notify);
};

/** Reads the leading number of a text; 0 when there is none. */
double vekLeadingNumber (const std::wstring& text);
