/*
 * Builds the domain set once per suite in SetUpTestSuite, initialises a VekNoteInfo from its scale
 * and key domains, and frees both in TearDownTestSuite. The static helpers find scale, key, space
 * and chord values by their display text.
 */
#pragma once
// One space domain set (with its 50 generated spaces) shared by the tests of a suite.

#include "space/VekSpaceDomainSet.h"
#include "space/VekNoteInfo.h"
#include <gtest/gtest.h>
#include <memory>

class SpaceDomainsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        domains = std::make_unique<VekSpaceDomainSet>();
        noteInfo = std::make_unique<VekNoteInfo>();
        noteInfo->initializeLookupTables (domains->getScaleDomain(), domains->getKeyDomain());
    }
    static void TearDownTestSuite()
    {
        // The note info is released before the domain set it was initialised from.
        noteInfo.reset();
        domains.reset();
    }

    static VekScaleValue* scale (const wchar_t* shortName)
    {
        return static_cast<VekScaleValue*> (domains->getScaleDomain()->getByDisplayValue (shortName));
    }
    static VekKeyValue* key (const wchar_t* name)
    {
        return static_cast<VekKeyValue*> (domains->getKeyDomain()->getByDisplayValue (name));
    }
    static VekSpace* space (const wchar_t* shortName)
    {
        auto* value = static_cast<VekSpaceValue*> (domains->getSpaceDomain()->getByDisplayValue (shortName));
        // An unknown space name gives nullptr instead of dereferencing the missing value.
        return value != nullptr ? value->getSpace() : nullptr;
    }
    static VekChordValue* chord (const wchar_t* longName)
    {
        // Chords are matched by long name because short labels repeat; two chords show "M6". The
        // first match wins, and no match gives nullptr.
        for (auto* v : domains->getChordDomain()->getValues())
            if (v->getLongDisplayValue() == longName)
                return static_cast<VekChordValue*> (v);
        return nullptr;
    }

    static inline std::unique_ptr<VekSpaceDomainSet> domains;
    static inline std::unique_ptr<VekNoteInfo> noteInfo;
};
