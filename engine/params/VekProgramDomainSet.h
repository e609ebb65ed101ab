/*
 * Declares the program selector's domain with a fixed name and tooltip, and a domain set whose
 * constructor adds that one domain.
 */
#pragma once
// The program selector's domain: 128 values whose display texts are the program names.

#include "VekDomainSet.h"
#include "VekRealDomain.h"

class VekProgramValue : public VekValue
{
public:
    using VekValue::VekValue;
};

class VekProgramDomain : public VekRealDomain
{
public:
    explicit VekProgramDomain (VekDomainSet* set);
    std::wstring getName() const override { return L"Preset"; }
    std::wstring getToolTip() const override { return L"Current preset program selected within this bank"; }
};

class VekProgramDomainSet : public VekDomainSet
{
public:
    VekProgramDomainSet() { domains.push_back (new VekProgramDomain (this)); }
    // Relies on the program domain being the first entry, as the constructor adds it.
    VekProgramDomain* getProgramDomain() const { return static_cast<VekProgramDomain*> (domains.front()); }
};
