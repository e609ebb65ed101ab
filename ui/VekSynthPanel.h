#pragma once
// The synth panel of the editor's right-hand column: the built-in synth's gain knob, which
// follows the current program.
//
// Threads: message thread only.

#include "VekParamPanel.h"

class VekSynthPanel : public VekParamPanel
{
public:
    VekSynthPanel (VekEditor* editor, int preferredWidth);
};
