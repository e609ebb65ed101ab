/*
 * Declares the fixed-text domains, built on VekRealDomain, and the numeric scales, built on
 * VekRangeDomain; each is configured entirely in its constructor. The percentage domain shows as a
 * rotary control and the on/off switch as a toggle, while the others keep the control type they
 * inherit.
 */
#pragma once
// The general domains every module may use. Position 0 (the null domain) backs the command
// signals and the container's general signal.

#include "VekDomainSet.h"
#include "VekRealDomain.h"

/** A discrete domain with fixed texts, filled by the subclass and numbered 0..n-1. */
class VekNamedDomain : public VekRealDomain
{
public:
    VekNamedDomain (VekDomainSet* set, std::wstring domainName, std::wstring domainLongName, std::wstring domainToolTip)
        : VekRealDomain (set), name (std::move (domainName)), longName (std::move (domainLongName)), toolTip (std::move (domainToolTip)) {}

    std::wstring getName() const override { return name; }
    std::wstring getLongName() const override { return longName; }
    std::wstring getToolTip() const override { return toolTip; }

protected:
    // Returns the new value so a constructor can make it the default or give it a numeric display.
    VekValue* add (const std::wstring& display, const std::wstring& longDisplay, const std::wstring& tip, double plug);

private:
    std::wstring name, longName, toolTip;
};

class VekNullDomain : public VekNamedDomain { public: explicit VekNullDomain (VekDomainSet*); };
class VekHarmonicDomain : public VekNamedDomain { public: explicit VekHarmonicDomain (VekDomainSet*); };
class VekPercentageDomain : public VekNamedDomain
{
public:
    explicit VekPercentageDomain (VekDomainSet*);
    // Overrides the inherited control type so the percentage shows as a rotary control.
    int getControlType() const override { return ControlRotary; }
};
class VekOnOffSwitchDomain : public VekNamedDomain
{
public:
    explicit VekOnOffSwitchDomain (VekDomainSet*);
    int getControlType() const override { return ControlToggle; }
};
class VekModulationSourceDomain : public VekNamedDomain { public: explicit VekModulationSourceDomain (VekDomainSet*); };

class VekUnitScaleDomain : public VekRangeDomain
{
public:
    explicit VekUnitScaleDomain (VekDomainSet*);
};
class VekSUnitScaleDomain : public VekRangeDomain
{
public:
    explicit VekSUnitScaleDomain (VekDomainSet*);
};
class VekProbabilityDomain : public VekUnitScaleDomain
{
public:
    explicit VekProbabilityDomain (VekDomainSet*);
};

class VekGeneralDomainSet : public VekDomainSet
{
public:
    // Eight positions, 0 through 7. getDomain returns null for anything past the last domain
    // pushed.
    enum Position { Null = 0, Harmonic, UnitScale, SUnitScale, Percentage, Probability, OnOffSwitch, ModulationSource };
    VekGeneralDomainSet();
};
