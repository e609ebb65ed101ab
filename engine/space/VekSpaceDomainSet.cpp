/*
 * Defines three option domains of the space module and builds the module's domain set. Each option
 * domain adds its values, as short name, long name and tip, in a single list and takes the first
 * one as its default. The header's Position enums find values by the index that this list order
 * gives them. The set constructor creates all eleven domains in the order that its own Position
 * enum names them.
 */
#include "VekSpaceDomainSet.h"

VekCellTriggerDomain::VekCellTriggerDomain (VekDomainSet* set) : VekRealDomain (set)
{
    // The order is MouseClick, MidiTriggersClicked, MidiTriggersHovered, MidiTriggersNote,
    // MidiTriggersNoteModulated. getTrigger indexes by that enum, so inserting or moving an entry
    // here changes what each position means.
    addPlainValues ({
        { L"Mouse Cl", L"Mouse click triggers cell", L"Cells are triggered by clicking the mouse and/or pressing the space bar. Incoming midi notes are rendered in the grid (green cells) and then passed through to midi output unaltered.  You can use this to analyze and vizualize existing midi parts." },
        { L"Midi Clk", L"Midi triggers clicked cell", L"Incoming midi notes trigger a chord, using the currently clicked cell as the root pitch of the chord. You can use this to get the rhythm or beat from a monophonic midi input, while at the same time controlling the pitch of the chord yourself interactively with the mouse. Pressing space bar acts like a mouse click." },
        { L"Midi Hvr", L"Midi triggers hovered cell", L"Incoming midi notes trigger a chord, using the currently hovered-over cell as the root pitch of the chord. You can use this to get the rhythm or beat from a monophonic midi input, while at the same time controlling the pitch of the chord yourself interactively with the mouse. Mouse clicks do not have effect in this mode." },
        { L"Midi Nte", L"Midi triggers note", L"Incoming midi notes trigger a chord, using a cell containing the incoming midi note as the root pitch of the chord. You can use this to convert monophonic midi input to chords. If there are multiple candidate cells for the same midi note, the one closest to the mouse pointer will be selected." },
        { L"Midi Mod", L"Midi triggers note (mod.)", L"Like 'Midi triggers note', but the note is first modulated/transposed from the C-Major scale/key into the currently selected scale/key. This allows you to play just the white keys and still be in key." },
    });
    // Mouse click triggering is the default.
    setDefault (values.front());
}

std::wstring VekCellTriggerDomain::getToolTip() const
{
    return L"The Cell Trigger parameter controls what happens to cells when harmovia receives mouse clicks, space bar presses and/or incoming midi notes)";
}

VekOnClickDomain::VekOnClickDomain (VekDomainSet* set) : VekRealDomain (set)
{
    // TriggerCell is at index 0 and TriggerAndHoldCell at 1, as getOnClick expects.
    addPlainValues ({
        { L"Tr Click", L"Trigger cell",
          L"Trigger chord that has the currently clicked cell as root note. When dragging the mouse to another cell, harmovia triggers the newly visited cells. Also applies to triggering by space bar." },
        { L"Tr & Hold", L"Trigger & hold cell",
          L"Trigger chord that has the currently clicked cell as root note and keep playing it until until the user clicks again on a new cell.  Also applies to triggering by space bar." },
    });
    setDefault (values.front());
}

VekVoiceLeadingDomain::VekVoiceLeadingDomain (VekDomainSet* set) : VekRealDomain (set)
{
    // Off must stay at index 0 and On at 1 for getSetting and the toggle control.
    addPlainValues ({
        { L"Off", L"Off", L"Each chord takes the voicing chosen in VOICING." },
        { L"On", L"On", L"Each chord takes the closed inversion, or the same an octave lower, that moves least from the chord played before it. VOICING applies again after a panic, a program change, or when no such inversion fits." },
    });
    // Voice leading starts off.
    setDefault (values.front());
}

std::wstring VekVoiceLeadingDomain::getToolTip() const
{
    return L"Voice leading moves as little as possible from one chord to the next, as a pianist would, instead of voicing every chord the same way";
}

VekSpaceDomainSet::VekSpaceDomainSet()
{
    // The push order is the Position order of VekSpaceDomainSet, because each getter casts
    // domains[position] to its type. Pushing in another order would hand out a domain cast to the
    // wrong class.
    domains.push_back (new VekSpaceDomain (this));
    domains.push_back (new VekCellLabelDomain (this));
    domains.push_back (new VekKeyDomain (this));
    domains.push_back (new VekScaleDomain (this));
    domains.push_back (new VekChordFilterDomain (this));
    domains.push_back (new VekChordDomain (this));
    domains.push_back (new VekChordAssistDomain (this));
    domains.push_back (new VekVoicingDomain (this));
    domains.push_back (new VekCellTriggerDomain (this));
    domains.push_back (new VekOnClickDomain (this));
    domains.push_back (new VekVoiceLeadingDomain (this));
}
