#pragma once
// Owns a list of domains; concrete sets fill it in their constructor and other objects reach
// a domain by its position.

#include "VekDomain.h"
#include <vector>

class VekDomainSet
{
public:
    VekDomainSet() = default;
    virtual ~VekDomainSet()
    {
        for (auto it = domains.rbegin(); it != domains.rend(); ++it)
            delete *it;
    }

    const std::vector<VekDomain*>& getDomainSet() const { return domains; }
    VekDomain* getDomain (size_t position) const { return position < domains.size() ? domains[position] : nullptr; }

protected:
    std::vector<VekDomain*> domains;

    JUCE_DECLARE_NON_COPYABLE (VekDomainSet)
};
