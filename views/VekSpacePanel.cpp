/*
 * Builds the space panel's controls: the space, its labels, key and scale, the chord view, the
 * chord and voicing choices, voice leading, and how cells are triggered. Every control is bound to
 * a parameter of the container's space module, so the panel shows nothing but its frame when no
 * such module is found. The spacers and fixed sizes passed to each control set where the rows
 * break.
 */
#include "VekSpacePanel.h"
#include "VekChordView.h"
#include "ui/VekCachedDrawables.h"
#include "instrument/VekHarmoviaModule.h"
#include "modules/VekModuleContainer.h"
#include "space/VekSpaceModule.h"
#include "VekResourcesSpace.h"

VekSpacePanel::VekSpacePanel (VekEditor* e)
    : VekParamPanel (e, L"Space", getDrawableResource (VekResourcesSpace::space_zip, VekResourcesSpace::space_zipSize, "space.svg"), 290, 253)
{
    auto* space = getSpaceModule();
    const auto spacer = [this] (int w, int h, bool endsRow) { addPanel (new VekSpacer (w, h, endsRow)); };
    const auto combo = [this] (VekParameter* p) { addParameter (p, 45, 140); };
    // Returning here leaves the panel without controls and chordView null, so getChordView()
    // callers must allow for null.
    if (space == nullptr)
        return;

    spacer (250, 10, true);
    combo (space->getSpaceParameter());
    combo (space->getCellLabelParameter());
    spacer (250, 10, true);
    combo (space->getKeyParameter());
    combo (space->getScaleParameter());
    spacer (15, 19, false);
    chordView = new VekChordView (e);
    addPanel (chordView);
    spacer (250, 10, true);
    combo (space->getChordFilterParameter());
    combo (space->getChordParameter());
    combo (space->getVoicingParameter());
    // Voice leading under the voicing it stands in for, in the combos' column.
    spacer (52, 15, false);
    addParameter (space->getVoiceLeadingParameter(), 60);
    spacer (15, 19, false);
    combo (space->getCellTriggerParameter());
    combo (space->getOnClickParameter());
    combo (space->getChordAssistParameter());
}

VekSpaceModule* VekSpacePanel::getSpaceModule() const
{
    auto* container = getContainer();
    // Null both when there is no container and when the module under the space module's id is not
    // a VekSpaceModule.
    return container != nullptr ? dynamic_cast<VekSpaceModule*> (container->getModule (VekHarmoviaModule::SpaceModuleId)) : nullptr;
}
