/*
 * Declares the cell trigger, on-click and voice leading domains, each with an enum naming its
 * values' indices. Also declares the domain set, whose getters return its domains by position,
 * cast to their concrete types.
 */
#pragma once
// The eleven domains of the space module's parameters, in parameter order of the domain set.

#include "params/VekDomainSet.h"
#include "VekPitchDomains.h"
#include "VekChordDomains.h"
#include "VekSpaceDomain.h"

class VekCellTriggerDomain : public VekRealDomain
{
public:
    // Positions follow the order in which the constructor gives addPlainValues its entries,
    // starting at 0.
    enum Position { MouseClick = 0, MidiTriggersClicked, MidiTriggersHovered, MidiTriggersNote, MidiTriggersNoteModulated };

    explicit VekCellTriggerDomain (VekDomainSet* set);
    std::wstring getName() const override { return L"Trigger"; }
    std::wstring getLongName() const override { return L"Cell Trigger"; }
    std::wstring getToolTip() const override;
    // There is no range check, so position must be one of the enumerators, each of which has a
    // value.
    VekValue* getTrigger (Position position) const { return values[(size_t) position]; }
};

class VekOnClickDomain : public VekRealDomain
{
public:
    enum Position { TriggerCell = 0, TriggerAndHoldCell };

    explicit VekOnClickDomain (VekDomainSet* set);
    std::wstring getName() const override { return L"On Click"; }
    std::wstring getLongName() const override { return L"Mouse Click Mode"; }
    std::wstring getToolTip() const override { return L"The On Click parameter controls how harmovia reacts when clicking/dragging the mouse"; }
    // The same rule as getTrigger applies: position must be TriggerCell or TriggerAndHoldCell.
    VekValue* getOnClick (Position position) const { return values[(size_t) position]; }
};

class VekVoiceLeadingDomain : public VekRealDomain
{
public:
    enum Position { Off = 0, On };

    explicit VekVoiceLeadingDomain (VekDomainSet* set);
    std::wstring getName() const override { return L"Lead"; }
    std::wstring getLongName() const override { return L"Voice leading"; }
    std::wstring getToolTip() const override;
    // Shown as a toggle, and the domain has exactly two values, Off and On.
    int getControlType() const override { return ControlToggle; }
    VekValue* getSetting (Position position) const { return values[(size_t) position]; }
};

class VekSpaceDomainSet : public VekDomainSet
{
public:
    // Each enumerator is the index of the domain pushed at that place by the constructor: Space is
    // 0 and VoiceLeading is 10.
    enum Position { Space = 0, CellLabel, Key, Scale, ChordFilter, Chord, ChordAssist, Voicing, CellTrigger, OnClick, VoiceLeading };

    VekSpaceDomainSet();

    // An unchecked static_cast, correct only while domains keeps the constructor's order.
    VekSpaceDomain* getSpaceDomain() const { return static_cast<VekSpaceDomain*> (domains[Space]); }
    VekCellLabelDomain* getCellLabelDomain() const { return static_cast<VekCellLabelDomain*> (domains[CellLabel]); }
    VekKeyDomain* getKeyDomain() const { return static_cast<VekKeyDomain*> (domains[Key]); }
    VekScaleDomain* getScaleDomain() const { return static_cast<VekScaleDomain*> (domains[Scale]); }
    VekChordFilterDomain* getChordFilterDomain() const { return static_cast<VekChordFilterDomain*> (domains[ChordFilter]); }
    VekChordDomain* getChordDomain() const { return static_cast<VekChordDomain*> (domains[Chord]); }
    VekChordAssistDomain* getChordAssistDomain() const { return static_cast<VekChordAssistDomain*> (domains[ChordAssist]); }
    VekVoicingDomain* getVoicingDomain() const { return static_cast<VekVoicingDomain*> (domains[Voicing]); }
    VekCellTriggerDomain* getCellTriggerDomain() const { return static_cast<VekCellTriggerDomain*> (domains[CellTrigger]); }
    VekOnClickDomain* getOnClickDomain() const { return static_cast<VekOnClickDomain*> (domains[OnClick]); }
    VekVoiceLeadingDomain* getVoiceLeadingDomain() const { return static_cast<VekVoiceLeadingDomain*> (domains[VoiceLeading]); }
};
