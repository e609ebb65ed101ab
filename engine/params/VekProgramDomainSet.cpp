/*
 * Fills the selector with 128 placeholder-named values, makes the first the default and numbers
 * them.
 */
#include "VekProgramDomainSet.h"

VekProgramDomain::VekProgramDomain (VekDomainSet* set) : VekRealDomain (set)
{
    for (int i = 0; i < 128; ++i)
        addValue (new VekProgramValue (this, i, 0.0f, 0.0, L"Untitled " + std::to_wstring (i), L"", L""));
    setDefault (values.front());
    numberValues();
}
