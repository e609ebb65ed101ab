/*
 * Builds a space view that follows the space module's scale and key. The constructor takes a live
 * space picked through a member-function pointer and subscribes to the module. Scale and key
 * messages refresh the cached values under the live space's lock and repaint. isCellEnabled tests
 * each cell's note against those values. All other messages go on to the space view.
 */
#include "VekKeyedSpaceView.h"
#include "space/VekCellStates.h"
#include "space/VekSpaceModule.h"

VekKeyedSpaceView::VekKeyedSpaceView (VekEditor* e, int viewId, VekLiveSpace* (VekSpaceModule::*liveSpaceOf) () const)
    : VekSpaceView (e)
{
    setSpaceViewId (viewId);
    auto* module = getSpaceModule();
    if (module == nullptr)
        return;
    noteInfo = module->getNoteInfo();
    // liveSpaceOf picks which of the module's live spaces this view shows. A null result leaves
    // the view with no live space and skips the first read, but the view still subscribes.
    if (auto* live = (module->*liveSpaceOf)())
    {
        const juce::ScopedLock sl (live->getLock());
        setLiveSpace (live);
        // Called here, a virtual reaches only this class's reading; subclasses read theirs too.
        VekKeyedSpaceView::readParameterValues();
    }
    module->addMessageSinkDeep (this, false);
    updateFocusOnEnter(); // a program may start with a mode that holds chords
}

VekKeyedSpaceView::~VekKeyedSpaceView()
{
    if (auto* module = getSpaceModule())
        module->removeMessageSinkDeep (this, false);
}

VekValue* VekKeyedSpaceView::currentValueOf (VekParameter* parameter)
{
    if (parameter == nullptr)
        return nullptr;
    const juce::ScopedLock sl (parameter->getLock());
    return parameter->getValue();
}

void VekKeyedSpaceView::readParameterValues()
{
    if (auto* module = getSpaceModule())
    {
        scaleValue = dynamic_cast<VekScaleValue*> (currentValueOf (module->getScaleParameter()));
        keyValue = dynamic_cast<VekKeyValue*> (currentValueOf (module->getKeyParameter()));
    }
}

bool VekKeyedSpaceView::isFollowedParameter (void* source) const
{
    auto* module = getSpaceModule();
    return module != nullptr && (source == module->getScaleParameter()->asSource() || source == module->getKeyParameter()->asSource());
}

void VekKeyedSpaceView::handleMessage (void* source, int context, int timeStamp)
{
    auto* live = getLiveSpace();
    // Scale and key changes are handled here alone and never passed on. Without a live space there
    // is no lock to take, so they fall through to the base handler.
    if (live != nullptr && isFollowedParameter (source))
    {
        {
            const juce::ScopedLock sl (live->getLock());
            readParameterValues();
        }
        repaint();
        return;
    }
    VekSpaceView::handleMessage (source, context, timeStamp);
}

bool VekKeyedSpaceView::isCellEnabled (VekCell* cell)
{
    // Disabled whenever noteInfo was never set, which happens when the constructor found no space
    // module.
    return cell != nullptr && cell->getIsEnabled() && noteInfo != nullptr
        && noteInfo->isInScaleKey (cell->getNote(), scaleValue, keyValue);
}
