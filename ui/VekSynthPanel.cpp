/*
 * Builds the synth panel: a gain knob between two spacers of 10 and 13 pixels. The knob is added
 * only when the container's root is the Harmovia module and its synth module is a VekSynthModule;
 * otherwise only the spacers remain.
 */
#include "VekSynthPanel.h"
#include "VekCachedDrawables.h"
#include "VekEditor.h"
#include "instrument/VekHarmoviaModule.h"
#include "modules/VekModuleContainer.h"
#include "synth/VekSynthModule.h"
#include "VekResourcesSynth.h"

VekSynthPanel::VekSynthPanel (VekEditor* e, int width)
    : VekParamPanel (e, L"Synth", getDrawableResource (VekResourcesSynth::synth_zip, VekResourcesSynth::synth_zipSize, "synth.svg"), width, 65)
{
    addPanel (new VekSpacer (300, 10, true));
    auto* container = getContainer();
    // Any step of this chain may give null, and the chain stops there.
    auto* root = container != nullptr ? dynamic_cast<VekHarmoviaModule*> (container->getRootModule()) : nullptr;
    if (auto* synth = root != nullptr ? dynamic_cast<VekSynthModule*> (root->getSynthModule()) : nullptr)
        addParameter (synth->getGainParameter(), 0, 0);
    addPanel (new VekSpacer (300, 13, true));
}
