#include "VekGridView.h"
#include "core/VekUtilities.h"
#include "space/VekCellStates.h"
#include "space/VekSpaceDomainSet.h"
#include "space/VekSpaceModule.h"

namespace
{
    constexpr float lastHue = 0.6888889f; // 248 / 360: from red at note 127 to blue at note 0

    /** A note's index into the colour ranges: high notes take the low hues. */
    int colourIndex (const VekCell* cell) { return 127 - juce::jlimit (0, 127, cell->getNote()); }
}

VekGridView::VekGridView (VekEditor* e)
    : VekKeyedSpaceView (e, 10, &VekSpaceModule::getLiveGridSpace),
      normalColours (GetColourRange (0.0f, lastHue, 0.7f, 0.7f, 128)),
      disabledColours (GetColourRange (0.0f, lastHue, 0.3f, 0.27f, 128))
{
    setZoom (100.0);
    if (auto* live = getLiveSpace())
    {
        const juce::ScopedLock sl (live->getLock());
        readParameterValues();
    }
}

void VekGridView::readParameterValues()
{
    VekKeyedSpaceView::readParameterValues();
    if (auto* module = getSpaceModule())
        cellLabelValue = dynamic_cast<VekCellLabelValue*> (currentValueOf (module->getCellLabelParameter()));
}

bool VekGridView::isFollowedParameter (void* source) const
{
    auto* module = getSpaceModule();
    return VekKeyedSpaceView::isFollowedParameter (source)
        || (module != nullptr && source == module->getCellLabelParameter()->asSource());
}

juce::Colour VekGridView::getColourForNormalCell (VekCell* cell)
{
    return normalColours[(size_t) colourIndex (cell)];
}

juce::Colour VekGridView::getColourForDisabledCell (VekCell* cell)
{
    return disabledColours[(size_t) colourIndex (cell)];
}

std::wstring VekGridView::labelText (VekCell* cell, int type, bool enabled)
{
    const int note = cell->getNote();
    switch (type)
    {
        case LabelNoteName:    return enabled && noteInfo != nullptr ? noteInfo->getNoteName (note, scaleValue, keyValue, true) : std::wstring();
        case LabelMidiNote:    return std::to_wstring (note);
        case LabelScaleDegree: return enabled ? VekNoteInfo::getScaleDegreeName (note, scaleValue, keyValue) : std::wstring();
        case LabelPitchClass:  return std::to_wstring (VekNoteInfo::getPitchClass (note));
        default:               return {};
    }
}

std::wstring VekGridView::getCellMainLabel (VekCell* cell, bool enabled)
{
    if (cell == nullptr || cellLabelValue == nullptr)
        return {};
    return labelText (cell, cellLabelValue->getMainLabelType(), enabled);
}

std::wstring VekGridView::getCellSubLabel (VekCell* cell, bool enabled)
{
    if (cell == nullptr || cellLabelValue == nullptr)
        return {};
    return labelText (cell, cellLabelValue->getSubLabelType(), enabled);
}
