#pragma once
// The synth's one domain: the output gain, from silence through -38 dB to 0 dB in half-decibel steps.

#include "params/VekDomainSet.h"
#include "params/VekRealDomain.h"

class VekGainDomain : public VekRealDomain
{
public:
    explicit VekGainDomain (VekDomainSet* set);
    std::wstring getName() const override { return L"Gain"; }
    std::wstring getLongName() const override { return L"Synth Gain"; }
    std::wstring getToolTip() const override { return L"Output volume level of built-in test synth"; }
    int getControlType() const override { return ControlRotary; }
};

class VekSynthDomainSet : public VekDomainSet
{
public:
    VekSynthDomainSet() { domains.push_back (new VekGainDomain (this)); }
    VekGainDomain* getGainDomain() const { return static_cast<VekGainDomain*> (domains.front()); }
};
