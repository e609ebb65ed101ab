/*
 * Fills the gain domain: silence first, then 77 levels stored as amplitudes with their decibels
 * shown.
 */
#include "VekSynthDomainSet.h"
#include <cmath>

VekGainDomain::VekGainDomain (VekDomainSet* set) : VekRealDomain (set)
{
    addValue (new VekValue (this, 0, 0.0f, 0.0, L"-oo dB", L"", L""));
    for (int index = 1; index <= 77; ++index)
    {
        // Index 1 gives -38 dB and 77 gives 0 dB; -6 dB becomes an amplitude of about 0.501.
        const double level = -38.0 + 0.5 * (index - 1);
        auto* value = new VekValue (this, 0, 0.0f, std::pow (10.0, level / 20.0), L"", L"", L"");
        value->setNumericDisplayValue (level, 0, "%3.1f dB", false);
        addValue (value);
    }
    numberValues();
    setDefault (values[69]);
}
