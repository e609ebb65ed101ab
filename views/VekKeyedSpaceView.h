#pragma once
// What the grid and the piano views share beyond the space view: they follow the space
// module's scale and key, and count a cell as enabled only when its note is in that scale and
// key (cells outside are painted dimmed). They also build on the module's live space.
//
// Threads: message thread; the cached values are replaced under the live space's lock.

#include "VekSpaceView.h"

class VekKeyValue;
class VekNoteInfo;
class VekParameter;
class VekScaleValue;
class VekValue;

class VekKeyedSpaceView : public VekSpaceView
{
public:
    ~VekKeyedSpaceView() override;

    void handleMessage (void* source, int context, int timeStamp) override;
    bool isCellEnabled (VekCell* cell) override;

protected:
    /** Takes the live space (under its lock), reads the parameter values and subscribes to the
        space module; a view without a space module or live space stays empty. */
    VekKeyedSpaceView (VekEditor* editor, int viewId, VekLiveSpace* (VekSpaceModule::*liveSpaceOf) () const);

    /** Re-reads the followed values; the caller holds the live space's lock. */
    virtual void readParameterValues();
    /** Whether a message from this source changes what readParameterValues reads. */
    virtual bool isFollowedParameter (void* source) const;
    /** The parameter's value, read under the parameter's lock. */
    static VekValue* currentValueOf (VekParameter* parameter);

    VekScaleValue* scaleValue = nullptr;
    VekKeyValue* keyValue = nullptr;
    const VekNoteInfo* noteInfo = nullptr;
};
