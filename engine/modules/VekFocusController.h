#pragma once
// Keeps at most one parameter in mouse-wheel focus: when a parameter gains it, the one that
// held it is told to let go.

#include "base/VekMessage.h"

class VekParameter;

class VekFocusController : public VekMessageSink
{
public:
    void messageSinkCallback (void* source, int context, int timeStamp) override;
    VekParameter* getFocusParameter() const { return focus; }

private:
    VekParameter* focus = nullptr;
};
