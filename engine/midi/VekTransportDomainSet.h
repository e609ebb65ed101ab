/*
 * Tempo and time signature are number domains that only check a float against an inclusive range;
 * time unit and transport state are lists of named values. The set puts them in a fixed order that
 * its Position enum indexes, and code that uses the set looks domains up by those positions.
 */
#pragma once
// Tempo, time signature, time unit and transport state domains.

#include "params/VekDomainSet.h"
#include "params/VekRealDomain.h"

/** A continuous domain: one value for its default, floats tested against a range. */
class VekNumberDomain : public VekRealDomain
{
public:
    VekNumberDomain (VekDomainSet* set, const wchar_t* name, const wchar_t* longName, const wchar_t* toolTip,
                     const wchar_t* defaultText, double defaultValue, float minimum, float maximum);

    std::wstring getName() const override { return name; }
    std::wstring getLongName() const override { return longName; }
    std::wstring getToolTip() const override { return toolTip; }
    bool getValueIsIndex() const override { return false; }
    int getControlType() const override { return ControlCustom; }
    // Both ends count: the tempo domain accepts 20 and 999 and refuses 19.99.
    bool isValidFloatValue (float v) const override { return v >= minimum && v <= maximum; }
    float getMinimum() const { return minimum; }
    float getMaximum() const { return maximum; }

private:
    std::wstring name, longName, toolTip;
    // The transport module clamps host numbers to these bounds before it sets a parameter.
    float minimum, maximum;
};

class VekBpmDomain : public VekNumberDomain
{
public:
    explicit VekBpmDomain (VekDomainSet* set)
        : VekNumberDomain (set, L"Bpm", L"Beats per minute", L"Tempo in beats per minute", L"120.00", 120.0, 20.0f, 999.0f) {}
};

class VekTimeSigNumeratorDomain : public VekNumberDomain
{
public:
    explicit VekTimeSigNumeratorDomain (VekDomainSet* set)
        : VekNumberDomain (set, L"../4", L"TS Numerator", L"Time signature numerator", L"4", 4.0, 1.0f, 99.0f) {}
};

class VekTimeSigDenominatorDomain : public VekNumberDomain
{
public:
    explicit VekTimeSigDenominatorDomain (VekDomainSet* set)
        : VekNumberDomain (set, L"4/..", L"TS Denominator", L"Time signature denominator", L"4", 4.0, 1.0f, 16.0f) {}
};

class VekTimeUnitDomain : public VekRealDomain
{
public:
    explicit VekTimeUnitDomain (VekDomainSet* set);
    std::wstring getName() const override { return L"Unit"; }
    std::wstring getLongName() const override { return L"Time Unit"; }
    std::wstring getToolTip() const override { return L"Time Unit"; }
};

class VekTransportStateDomain : public VekRealDomain
{
public:
    explicit VekTransportStateDomain (VekDomainSet* set);
    std::wstring getName() const override { return L"Transport"; }
    std::wstring getLongName() const override { return L"Transport state"; }
    std::wstring getToolTip() const override { return L"Transport state: stopped, armed or playing"; }

    // Relies on the constructor's order: Stopped, Armed, Playing.
    VekValue* getStopped() const { return values[0]; }
    VekValue* getArmed() const { return values[1]; }
    VekValue* getPlaying() const { return values[2]; }
};

class VekTransportDomainSet : public VekDomainSet
{
public:
    // Must match the order in which the constructor pushes the domains; the first three are the
    // number domains.
    enum Position { Bpm = 0, TimeSigNumerator, TimeSigDenominator, TimeUnit, TransportState };
    VekTransportDomainSet();
};
