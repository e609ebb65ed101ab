/*
 * Shows the module's live piano space without path boundaries, colouring each enabled key black or
 * ivory by its note.
 */
#include "VekPianoView.h"
#include "space/VekCell.h"
#include "space/VekSpaceModule.h"

VekPianoView::VekPianoView (VekEditor* e) : VekKeyedSpaceView (e, 9, &VekSpaceModule::getLivePianoSpace)
{
    setDisplayPathBoundaries (false);
}

juce::Colour VekPianoView::getColourForNormalCell (VekCell* cell)
{
    return VekNoteInfo::getIsBlackKey (cell->getNote()) ? blackKeyColour : whiteKeyColour;
}
