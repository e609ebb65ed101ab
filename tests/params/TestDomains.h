#pragma once
// Small domains for the parameter and domain tests.

#include "params/VekGeneralDomainSet.h"
#include "params/VekFilteredLinkDomain.h"

/** A discrete domain built from (label, member-of-set) pairs. */
class ListDomain : public VekNamedDomain
{
public:
    ListDomain (std::initializer_list<std::pair<const wchar_t*, int>> entries, bool byDisplayValue = false)
        : VekNamedDomain (nullptr, L"List", L"List domain", L"A list"), displayValueDomain (byDisplayValue)
    {
        for (const auto& [label, set] : entries)
        {
            std::vector<int> sets;
            if (set != 0)
                sets.push_back (set);
            addValue (new VekValue (this, 0, 0.0f, 0.0, label, L"", L"", &sets));
        }
        setDefault (values.front());
        numberValues();
        initializePlugValues();
    }

    bool getValueIsIndex() const override { return ! displayValueDomain; }
    bool getValueIsDisplayValue() const override { return displayValueDomain; }

    /** Replaces the values by new labels and announces it, like a device list that changed. */
    void rebuild (std::initializer_list<const wchar_t*> labels)
    {
        {
            const juce::ScopedLock sl (getLock());
            clearValues();
            for (auto* label : labels)
                addValue (new VekValue (this, 0, 0.0f, 0.0, label, L"", L""));
            setDefault (values.front());
            numberValues();
        }
        sendMessage (static_cast<VekDomain*> (this), VekMessage::buildContext (FromDomain, DomainValuesChanged));
    }

private:
    bool displayValueDomain;
};

/** A continuous domain like a tempo: valid between 20 and 300, default 120. */
class TempoLikeDomain : public VekNamedDomain
{
public:
    TempoLikeDomain() : VekNamedDomain (nullptr, L"BPM", L"Tempo", L"Tempo in beats per minute")
    {
        setDefault (add (L"", L"", L"", 120.0));
    }
    bool getValueIsIndex() const override { return false; }
    bool isValidFloatValue (float v) const override { return v >= 20.0f && v <= 300.0f; }
    int getControlType() const override { return ControlCustom; }
};
