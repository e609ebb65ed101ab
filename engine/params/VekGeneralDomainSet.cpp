/*
 * Builds the fixed general domains. Each named domain adds its values through add, picks a default
 * and calls numberValues to number them. The range domains get their values from the
 * VekRangeDomain constructor and only set their texts here, some also their default.
 * VekGeneralDomainSet creates them in the order of its Position enum, so a position reaches the
 * intended domain.
 */
#include "VekGeneralDomainSet.h"

VekValue* VekNamedDomain::add (const std::wstring& display, const std::wstring& longDisplay, const std::wstring& tip, double plug)
{
    // Values are created with zero for the two numeric fields and then numbered by numberValues;
    // the domain keeps them for its lifetime.
    auto* value = new VekValue (this, 0, 0.0f, plug, display, longDisplay, tip);
    addValue (value);
    return value;
}

VekNullDomain::VekNullDomain (VekDomainSet* set) : VekNamedDomain (set, L"null", L"null", L"")
{
    // One empty value, which is also the default.
    setDefault (add (L"", L"", L"", 0.0));
    numberValues();
}

VekHarmonicDomain::VekHarmonicDomain (VekDomainSet* set) : VekNamedDomain (set, L"Harmonic", L"Harmonic", L"Harmonic number")
{
    // Adds 1/32 up to 1/2, then 1 up to 32, which makes 63 values in ascending plug order. The
    // value for 1 sits at position 31 and is the default.
    for (int k = 32; k >= 2; --k)
        add (L"", L"", L"", 1.0 / k)->setNumericDisplayValue (k, 0, "1/%1.0f", false);
    for (int k = 1; k <= 32; ++k)
    {
        auto* value = add (L"", L"", L"", k);
        value->setNumericDisplayValue (k, 0, "%1.0f", false);
        if (k == 1)
            setDefault (value);
    }
    numberValues();
}

VekPercentageDomain::VekPercentageDomain (VekDomainSet* set)
    : VekNamedDomain (set, L"%", L"Percentage", L"Percentage range from 0..100%")
{
    // 101 values with plug i/100, shown for example as "50 %"; the default is 0 %.
    for (int i = 0; i <= 100; ++i)
        add (L"", L"", L"", i / 100.0)->setNumericDisplayValue (i, 0, "%1.0f %%", false);
    setDefault (values.front());
    numberValues();
}

VekOnOffSwitchDomain::VekOnOffSwitchDomain (VekDomainSet* set) : VekNamedDomain (set, L"On/Off", L"On/Off switch", L"On/Off switch")
{
    // Off (plug 0) is the default; On has plug 1.
    setDefault (add (L"Off", L"Off", L"Switched off", 0.0));
    add (L"On", L"On", L"Switched on", 1.0);
    numberValues();
}

VekModulationSourceDomain::VekModulationSourceDomain (VekDomainSet* set)
    : VekNamedDomain (set, L"ModSrc", L"Modulation source", L"Modulation source used to control values of other parameters")
{
    // Plug values 0, 1 and 2 match the value positions; None is the default.
    setDefault (add (L"None", L"None", L"No modulation", 0.0));
    add (L"LFO1", L"LFO1", L"Modulated by LFO 1", 1.0);
    add (L"LFO2", L"LFO2", L"Modulated by LFO 2", 2.0);
    numberValues();
}

VekUnitScaleDomain::VekUnitScaleDomain (VekDomainSet* set) : VekRangeDomain (set, 0.0, 1.0, 0.01, 0.0)
{
    name = L"0..1";
    longName = L"Scale 0..1";
    toolTip = L"Unit scale from 0.0 to 1.0";
}

VekSUnitScaleDomain::VekSUnitScaleDomain (VekDomainSet* set) : VekRangeDomain (set, -1.0, 1.0, 0.02, 0.0)
{
    name = L"-1..1";
    longName = L"Scale -1..1";
    toolTip = L"Signed unit scale from -1.0 to 1.0";
    // -1 + 50 * 0.02 is not exactly 0.0 in binary, so pick the middle value explicitly.
    setDefault (values[50]);
}

VekProbabilityDomain::VekProbabilityDomain (VekDomainSet* set) : VekUnitScaleDomain (set)
{
    name = L"Probability";
    longName = L"Probability";
    toolTip = L"Probability of occurrence";
    // Unlike the unit scale it extends, the default here is the last value, the top of the scale.
    setDefault (values.back());
}

VekGeneralDomainSet::VekGeneralDomainSet()
{
    // The push order must match the Position enum, because other code reaches a domain by that
    // position.
    domains.push_back (new VekNullDomain (this));
    domains.push_back (new VekHarmonicDomain (this));
    domains.push_back (new VekUnitScaleDomain (this));
    domains.push_back (new VekSUnitScaleDomain (this));
    domains.push_back (new VekPercentageDomain (this));
    domains.push_back (new VekProbabilityDomain (this));
    domains.push_back (new VekOnOffSwitchDomain (this));
    domains.push_back (new VekModulationSourceDomain (this));
}
