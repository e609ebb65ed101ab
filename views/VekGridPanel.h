#pragma once
// The grid panel: the tone-space grid in a viewport that fills the panel (it scrolls when the
// space is larger), and the piano panel: the keyboard centred in its panel.
//
// Threads: message thread only.

#include "ui/VekPanel.h"

class VekGridView;
class VekPianoView;

class VekGridPanel : public VekPanel
{
public:
    explicit VekGridPanel (VekEditor* editor);
    ~VekGridPanel() override;
    VekGridView* getGridView() const { return gridView.get(); }

private:
    std::unique_ptr<VekGridView> gridView;
};

class VekPianoPanel : public VekPanel
{
public:
    explicit VekPianoPanel (VekEditor* editor);
    ~VekPianoPanel() override;
    VekPianoView* getPianoView() const { return pianoView.get(); }

private:
    std::unique_ptr<VekPianoView> pianoView;
};
