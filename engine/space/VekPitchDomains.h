/*
 * Declares the scale and key values and their domains. The domains fill themselves in their
 * constructors and hand out values by position.
 */
#pragma once
// The 21 scales and the 18 keys the user chooses from.

#include "params/VekRealDomain.h"
#include <vector>

class VekScaleValue : public VekValue
{
public:
    VekScaleValue (VekDomain* domain, const std::wstring& shortName, const std::wstring& longName, std::vector<int> intervals);
    const std::vector<int>& getIntervals() const { return intervals; }

private:
    std::vector<int> intervals;
};

class VekScaleDomain : public VekRealDomain
{
public:
    explicit VekScaleDomain (VekDomainSet* set);
    std::wstring getName() const override { return L"Scale"; }
    std::wstring getToolTip() const override { return L"A scale defines a subset of the 12 tones and their relative intervals"; }

    // Assumes Major sits at position 1 and reads it without a bounds check; getScale instead
    // answers null past the end.
    VekScaleValue* getMajorScale() const { return static_cast<VekScaleValue*> (values[1]); }
    VekScaleValue* getScale (size_t position) const { return position < values.size() ? static_cast<VekScaleValue*> (values[position]) : nullptr; }
};

class VekKeyValue : public VekValue
{
public:
    VekKeyValue (VekDomain* domain, const std::wstring& name, int naturalPitchClass, int accidental);
    int getNaturalPitchClass() const { return naturalPitchClass; }
    int getAccidental() const { return accidental; }
    // Adding 12 keeps the result in 0..11 when a flat lowers natural 0, which gives 11.
    int getPitchClass() const { return (naturalPitchClass + accidental + 12) % 12; }

private:
    // Pitch class of the key's letter without its accidental.
    int naturalPitchClass;
    // -1 flat, 0 natural, +1 sharp, as the key rows use it.
    int accidental;
};

class VekKeyDomain : public VekRealDomain
{
public:
    explicit VekKeyDomain (VekDomainSet* set);
    std::wstring getName() const override { return L"Key"; }
    std::wstring getToolTip() const override { return L"The key defines the first tone at which a scale will start"; }

    // Position 0 is read without a check.
    VekKeyValue* getCKey() const { return static_cast<VekKeyValue*> (values[0]); }
    VekKeyValue* getKey (size_t position) const { return position < values.size() ? static_cast<VekKeyValue*> (values[position]) : nullptr; }
};
