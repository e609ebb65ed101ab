#pragma once
// The space panel at the top of the right-hand column: the space and its labels, key and scale,
// the chord display, chord filter, chord, voicing and voice leading, and how cells are triggered (trigger, on
// click, assist). Its controls follow the current program's parameters.
//
// Threads: message thread only.

#include "ui/VekParamPanel.h"

class VekChordView;
class VekSpaceModule;

class VekSpacePanel : public VekParamPanel
{
public:
    explicit VekSpacePanel (VekEditor* editor);

    VekSpaceModule* getSpaceModule() const;
    VekChordView* getChordView() const { return chordView; }

private:
    VekChordView* chordView = nullptr;
};
