/*
 * Builds the transport's domains: each number domain holds one value that carries its default, and
 * the time unit and transport state domains hold fixed lists of named values.
 */
#include "VekTransportDomainSet.h"

VekNumberDomain::VekNumberDomain (VekDomainSet* set, const wchar_t* n, const wchar_t* ln, const wchar_t* tip,
                                  const wchar_t* defaultText, double defaultNumber, float lo, float hi)
    : VekRealDomain (set), name (n), longName (ln), toolTip (tip), minimum (lo), maximum (hi)
{
    // The domain's only value, at index 0, carries both the default number and its text.
    auto* value = new VekValue (this, 0, 0.0f, defaultNumber, defaultText, L"", L"");
    addValue (value);
    setDefault (value);
}

VekTimeUnitDomain::VekTimeUnitDomain (VekDomainSet* set) : VekRealDomain (set)
{
    // Bar comes first, so Bar is the default unit.
    addPlainValues ({ { L"Bar", L"Bar", L"Bar time unit" }, { L"Beat", L"Beat", L"Beat time unit" }, { L"1/4", L"1/4", L"1/4 note duration" } });
    initializePlugValues();
    setDefault (values.front());
}

VekTransportStateDomain::VekTransportStateDomain (VekDomainSet* set) : VekRealDomain (set)
{
    // The accessors read values[0], [1] and [2], so this order decides which value means stopped,
    // armed and playing.
    addPlainValues ({ { L"Stopped", L"Stopped", L"Transport is stopped" },
                      { L"Armed", L"Armed", L"Transport is armed" },
                      { L"Playing", L"Playing", L"Transport is playing" } });
    setDefault (values.front());
}

VekTransportDomainSet::VekTransportDomainSet()
{
    // Pushed in the order of the Position enum, so Position::TransportState finds the state
    // domain.
    domains.push_back (new VekBpmDomain (this));
    domains.push_back (new VekTimeSigNumeratorDomain (this));
    domains.push_back (new VekTimeSigDenominatorDomain (this));
    domains.push_back (new VekTimeUnitDomain (this));
    domains.push_back (new VekTransportStateDomain (this));
}
